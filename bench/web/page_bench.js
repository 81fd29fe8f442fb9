// The web build's figures, measured in headless Chromium (SwiftShader) at a phone's size:
// the bytes the page loads (as sent, compressed), the time from opening the page to its
// first drawn frame, the heaviest play frame of a bot's run at the display's pace (frames
// of the run itself, past its first second), and the heap's peak over the bot's three runs
// (the allocator's high-water mark; the WebAssembly memory's size beside it).
// Prints one JSON object. bench/web/run starts the server and compares with the desktop.
"use strict";
const support = require("../../tests/web/support.js");

(async () => {
  const server = await support.startServer();
  const browser = await support.launchBrowser();
  const figures = {};
  try {
    {
      const { context, page, lines } = await support.openPhonePage(browser);
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      let bytes = 0;
      cdp.on("Network.loadingFinished", (event) => (bytes += event.encodedDataLength));
      await page.goto(server.url + "/");
      await support.waitForFirstFrame(page);
      figures.firstFrameMs = await page.evaluate(() => Module.lanesmithFirstFrameAt);
      // Where the time goes: each file's fetch (start and end, ms from opening), and whether
      // the WebAssembly was compiled as it streamed in (the page logs it when it was not).
      figures.fetches = await page.evaluate(() =>
        performance.getEntriesByType("resource").map((entry) => ({
          file: entry.name.replace(/^.*\//, ""),
          startMs: Math.round(entry.startTime),
          endMs: Math.round(entry.responseEnd),
        })));
      figures.streamingCompile = !lines.some((line) => /streaming compile failed/.test(line));
      await new Promise((resolve) => setTimeout(resolve, 3000));
      figures.pageBytes = bytes;
      await context.close();
    }
    {
      const { context, page } = await support.openPhonePage(browser);
      await page.goto(server.url + "/?autoplay=1&seed=1&paced=1&testhook");
      await support.waitForFirstFrame(page);
      // Every frame is timed; a frame is in play when the run takes taps (the test hook,
      // read after the timing stops), and the first second of each run is its warm-up, as
      // on the desktop side.
      await page.evaluate(() => {
        window.frameTimes = [];
        window.playTimes = [];
        let start = 0;
        let inPlay = 0;
        Module.preMainLoop = () => { start = performance.now(); };
        Module.postMainLoop = () => {
          const ms = performance.now() - start;
          window.frameTimes.push(ms);
          if (window.lanesmithTest.state().swords.length === 0) inPlay = 0;
          else if (++inPlay > 60) window.playTimes.push(ms);
        };
      });
      // Past the menus, into the run and out: 40 s at the display's pace.
      await new Promise((resolve) => setTimeout(resolve, 40000));
      const [all, play] = await page.evaluate(() => [window.frameTimes, window.playTimes]);
      const sorted = (times) => times.slice().sort((a, b) => a - b);
      const allSorted = sorted(all);
      const playSorted = sorted(play);
      figures.frames = allSorted.length;
      figures.heaviestAnyFrameMs = allSorted[allSorted.length - 1];
      figures.playFrames = playSorted.length;
      figures.heaviestFrameMs = playSorted[playSorted.length - 1];
      figures.frameP99Ms = playSorted[Math.floor(playSorted.length * 0.99)];
      // The drawing buffer's size in pixels: the desktop's side plays in a window as large.
      [figures.canvasWidth, figures.canvasHeight] = await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        return [canvas.width, canvas.height];
      });
      await context.close();
    }
    {
      const { context, page } = await support.openPhonePage(browser);
      await page.goto(server.url + "/?autoplay=3&seed=1");
      await support.waitForGameEnd(page);
      [figures.heapPeakBytes, figures.wasmMemoryBytes] = await page.evaluate(() => [
        Module.ccall("lanesmith_heap_peak", "number", [], []),
        (typeof HEAP8 !== "undefined" ? HEAP8 : Module.HEAP8).length,
      ]);
      await context.close();
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(JSON.stringify(figures));
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
