// The web build's figures, measured in headless Chromium (SwiftShader) at a phone's size:
// the bytes the page loads (as sent, compressed), the time from opening the page to its
// first drawn frame, the heaviest frame of a bot's run at the display's pace, and the
// WebAssembly memory at the end of the bot's three runs (it only grows: its peak).
// Prints one JSON object. bench/web/run starts the server and compares with the desktop.
"use strict";
const support = require("../../tests/web/support.js");

(async () => {
  const server = await support.startServer();
  const browser = await support.launchBrowser();
  const figures = {};
  try {
    {
      const { context, page } = await support.openPhonePage(browser);
      const cdp = await page.createCDPSession();
      await cdp.send("Network.enable");
      let bytes = 0;
      cdp.on("Network.loadingFinished", (event) => (bytes += event.encodedDataLength));
      await page.goto(server.url + "/");
      await support.waitForFirstFrame(page);
      figures.firstFrameMs = await page.evaluate(() => Module.lanesmithFirstFrameAt);
      await new Promise((resolve) => setTimeout(resolve, 3000));
      figures.pageBytes = bytes;
      await context.close();
    }
    {
      const { context, page } = await support.openPhonePage(browser);
      await page.goto(server.url + "/?autoplay=1&seed=1&paced=1");
      await support.waitForFirstFrame(page);
      await page.evaluate(() => {
        window.frameTimes = [];
        let start = 0;
        Module.preMainLoop = () => { start = performance.now(); };
        Module.postMainLoop = () => { window.frameTimes.push(performance.now() - start); };
      });
      // Past the menus, into the run: 40 s at the display's pace.
      await new Promise((resolve) => setTimeout(resolve, 40000));
      const times = await page.evaluate(() => window.frameTimes);
      times.sort((a, b) => a - b);
      figures.frames = times.length;
      figures.heaviestFrameMs = times[times.length - 1];
      figures.frameP99Ms = times[Math.floor(times.length * 0.99)];
      await context.close();
    }
    {
      const { context, page } = await support.openPhonePage(browser);
      await page.goto(server.url + "/?autoplay=3&seed=1");
      await support.waitForGameEnd(page);
      figures.wasmMemoryBytes = await page.evaluate(() =>
        (typeof HEAP8 !== "undefined" ? HEAP8 : Module.HEAP8).length);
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
