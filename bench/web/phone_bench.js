// The page on a phone, as figures (headless Chromium, SwiftShader, 390 x 844 at device
// scale 3, real touch events):
//   - a tap's effect on screen: from the touch event to the end of the animation frame that
//     drew the tapped lane's result, in milliseconds and in frames (target: the next frame);
//   - the frame rate held through a run played by tapping the sword at a thumb's pace, from
//     the browser's animation frames (mean rate, 99th percentile and longest frame).
// Prints one JSON object. Run by bench/web/phone (or node, with tests/web/run's settings).
"use strict";
const support = require("../../tests/web/support.js");

const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const kTaps = 40;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

(async () => {
  const server = await support.startServer();
  const browser = await support.launchBrowser();
  const figures = { viewport: "390x844@3" };
  try {
    const { context, page } = await support.openPhonePage(browser);
    await page.setViewport(kPhone);
    await page.goto(server.url + "/?testhook");
    await support.waitForFirstFrame(page);
    const cdp = await page.createCDPSession();
    const state = () => page.evaluate(() => window.lanesmithTest.state());
    const until = async (check, what) => {
      const deadline = Date.now() + 120000;
      while (Date.now() < deadline) {
        const s = await state();
        if (check(s)) return s;
        await sleep(20);
      }
      throw new Error("gave up waiting for " + what + ": " + JSON.stringify(await state()));
    };
    const tap = async ([x, y]) => {
      const p = await page.evaluate(([x, y]) => {
        const box = window.LanesmithPhone.layoutBox();
        return { x: box.left + x * box.scale, y: box.top + y * box.scale };
      }, [x, y]);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...p, id: 1 }] });
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
    };
    const lane = (side) => (side === "left" ? [180, 1000] : [540, 1000]);

    // Into a run: the first menu's page, PLAY, the run's page if one shows.
    await until((s) => s.input && s.popups.includes("PopupTutorial"), "the first menu");
    await tap([360, 1064]);
    await until((s) => s.input && !s.popups.includes("PopupTutorial"), "the menu");
    await tap([360, 955]);
    let s = await until((s) => s.input && (s.swords.length > 0 || s.popups.includes("PopupTutorial")),
      "the run");
    if (s.popups.includes("PopupTutorial")) {
      await tap([360, 1064]);
      s = await until((s) => s.input && s.swords.length > 0 && !s.popups.includes("PopupTutorial"),
        "the run to take taps");
    }

    // The page counts the game's frames and notes, at the end of each, what it has tapped.
    await page.evaluate(() => {
      const probe = (window.tapProbe = { frames: [], touches: [] });
      window.addEventListener("touchstart", (e) => probe.touches.push(performance.now()), true);
      Module.postMainLoop = () =>
        probe.frames.push({ at: performance.now(), taps: window.lanesmithTest.state().runTaps });
      const times = (probe.rafs = []);
      const tick = (t) => {
        times.push(t);
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    // A thumb's pace: about six taps a second, on the sword, through the run.
    for (let i = 0; i < kTaps; ++i) {
      s = await state();
      if (!s.swords.length) break;
      await tap(lane(s.swords[0]));
      await sleep(160);
    }
    // Then the countdown runs out; the frames go on being counted until the result shows.
    await until((s) => s.popups.includes("PopupGameResult"), "the result");
    const probe = await page.evaluate(() => window.tapProbe);

    // Each touch against the first frame to end after it with one tap more on record.
    const latencies = [];
    const frameCounts = [];
    for (const touched of probe.touches) {
      const before = probe.frames.filter((f) => f.at < touched);
      const base = before.length ? before[before.length - 1].taps : 0;
      const index = probe.frames.findIndex((f) => f.at >= touched && f.taps > base);
      if (index < 0) continue;
      latencies.push(probe.frames[index].at - touched);
      frameCounts.push(index - before.length + 1);
    }
    const sorted = (list) => [...list].sort((a, b) => a - b);
    const pick = (list, q) => sorted(list)[Math.min(list.length - 1, Math.floor(list.length * q))];
    figures.taps = latencies.length;
    figures.tapToScreenMedianMs = +pick(latencies, 0.5).toFixed(1);
    figures.tapToScreenP95Ms = +pick(latencies, 0.95).toFixed(1);
    figures.tapsOnScreenInTheNextFrame = frameCounts.filter((n) => n === 1).length;

    const intervals = [];
    for (let i = 1; i < probe.rafs.length; ++i) intervals.push(probe.rafs[i] - probe.rafs[i - 1]);
    const span = probe.rafs[probe.rafs.length - 1] - probe.rafs[0];
    figures.runSeconds = +(span / 1000).toFixed(1);
    figures.framesPerSecond = +((intervals.length * 1000) / span).toFixed(1);
    figures.frameP99Ms = +pick(intervals, 0.99).toFixed(1);
    figures.longestFrameMs = +Math.max(...intervals).toFixed(1);
    await context.close();
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(JSON.stringify(figures));
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
