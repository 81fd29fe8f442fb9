// The web build in headless Chromium at a phone's size: it loads and draws, its bot plays the
// desktop's runs and keeps them across a reload, a refused storage is told and play goes on,
// and sign-in by typing and a live board work against the server that served the page.
"use strict";
const assert = require("node:assert/strict");
const { after, before, describe, test } = require("node:test");
const support = require("./support.js");

let server;
let browser;

before(async () => {
  server = await support.startServer();
  browser = await support.launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function waitForLine(lines, pattern, timeout = 60000) {
  const deadline = Date.now() + timeout;
  while (!lines.some((line) => pattern.test(line))) {
    if (Date.now() > deadline) throw new Error("no line like " + pattern + " in:\n" + lines.join("\n"));
    await sleep(100);
  }
}

describe("the page", () => {
  test("loads its files typed and compressed, and draws its first frame", async () => {
    const { context, page, errors } = await support.openPhonePage(browser);
    const replies = new Map();
    page.on("response", (reply) => replies.set(new URL(reply.url()).pathname, reply.headers()));
    await page.goto(server.url + "/");
    await support.waitForFirstFrame(page);
    const types = {
      "/": "text/html; charset=utf-8",
      "/lanesmith.js": "text/javascript; charset=utf-8",
      "/lanesmith.wasm": "application/wasm",
      "/lanesmith.data": "application/octet-stream",
    };
    for (const [file, type] of Object.entries(types)) {
      const headers = replies.get(file);
      assert.ok(headers, file + " was not loaded");
      assert.equal(headers["content-type"], type, file);
      assert.equal(headers["content-encoding"], "gzip", file);
    }
    await sleep(4000);  // the loading curtain lifts
    assert.ok(await support.distinctColours(page) > 20, "the page shows no picture");
    await page.screenshot({ path: support.shotPath("menu") });
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe("the bot", () => {
  test("plays the desktop's runs, and a reload keeps what they earned", async () => {
    const desktopDir = support.tempDir("desktop");
    const desktop = support.desktopRunLines(["--autoplay", "3", "--seed", "1"], desktopDir);
    assert.equal(desktop.length, 4);

    const { context, page, lines, errors } = await support.openPhonePage(browser);
    await page.goto(server.url + "/?autoplay=3&seed=1");
    await support.waitForGameEnd(page);
    assert.deepEqual(support.runLines(lines), desktop);
    await page.screenshot({ path: support.shotPath("after-bot-runs") });
    await support.waitForStoredSaves(page);

    // One more run on both, each from what the three before saved: the same line only if
    // the browser kept the save across the reload.
    const desktopNext = support.desktopRunLines(["--autoplay", "1", "--seed", "2"], desktopDir);
    lines.length = 0;
    await page.goto(server.url + "/?autoplay=1&seed=2");
    await support.waitForGameEnd(page);
    assert.deepEqual(support.runLines(lines), desktopNext);
    await support.waitForStoredSaves(page);

    await page.goto(server.url + "/");
    await support.waitForFirstFrame(page);
    await sleep(5000);
    await page.screenshot({ path: support.shotPath("menu-after-runs") });
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe("a browser that keeps no data", () => {
  const refuseStorage = () => {
    Object.defineProperty(window, "indexedDB", {
      get() {
        throw new DOMException("storage is turned off", "SecurityError");
      },
    });
  };

  test("is told so, and the game plays on", async () => {
    const { context, page, lines } = await support.openPhonePage(browser, { beforeLoad: refuseStorage });
    await page.goto(server.url + "/");
    await support.waitForFirstFrame(page);
    await waitForLine(lines, /saving is off for this session: the browser keeps no data for this page \(storage is turned off\)/);
    await sleep(5000);
    await page.screenshot({ path: support.shotPath("storage-refused") });

    lines.length = 0;
    await page.goto(server.url + "/?autoplay=1&seed=1");
    await support.waitForGameEnd(page);
    const played = support.runLines(lines);
    assert.equal(played.length, 2, lines.join("\n"));
    assert.match(played[0], /^run 1: /);
    await context.close();
  });
});

describe("the leaderboards", () => {
  test("sign in by typing, and show another player's score as it comes", async () => {
    const ann = new support.SecondPlayer(server.url);
    await ann.signUp("ann", "secret-1");

    const { context, page, lines, errors } = await support.openPhonePage(browser);
    // What the page's live queries receive, counted from their start.
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    const streams = new Set();
    let streamed = 0;
    cdp.on("Network.responseReceived", (event) => {
      if (event.response.url.includes("/db/qf_lb?") && event.response.mimeType === "text/event-stream")
        streams.add(event.requestId);
    });
    cdp.on("Network.dataReceived", (event) => {
      if (streams.has(event.requestId)) streamed += event.dataLength;
    });
    await page.goto(server.url + "/");
    await support.waitForFirstFrame(page);
    await waitForLine(lines, /^scene 1 loaded/);
    await sleep(3000);  // the curtain lifts and the tutorial's page opens
    await support.tapLayout(page, 360, 1064);  // the tutorial's "Got it!"
    await sleep(1500);
    await support.tapLayout(page, 603, 835);  // the crown: the boards
    await sleep(2000);
    await page.screenshot({ path: support.shotPath("boards") });
    await support.tapLayout(page, 360, 1028);  // "Sign in"
    await sleep(1500);
    // As on a phone: a tap on each field, then its text, at a person's pace.
    await support.tapLayout(page, 360, 427);  // the name field
    await sleep(300);
    await page.keyboard.type("ann", { delay: 60 });
    await support.tapLayout(page, 360, 562);  // the password field
    await sleep(300);
    // The hyphen from the main keys ("Minus"), as a phone's or laptop's keyboard sends it.
    await page.keyboard.type("secret", { delay: 60 });
    await page.keyboard.press("Minus");
    await page.keyboard.type("1", { delay: 60 });
    await sleep(300);
    await page.screenshot({ path: support.shotPath("sign-in-typed") });
    // The fields are a plain colour: light, as on the desktop, right of their text.
    const fields = await support.layoutColours(page, [[560, 427], [560, 700]]);
    for (const colour of fields)
      assert.ok(colour.every((channel) => channel > 200), "a field drawn " + colour.join(","));
    await page.keyboard.press("Enter");

    // Signed in, the game posts its record at once, on its own account.
    const deadline = Date.now() + 30000;
    while (!(await ann.board("max_dps")).includes(ann.uid)) {
      assert.ok(Date.now() < deadline, "the page never wrote ann's record");
      await sleep(250);
    }
    await sleep(1500);
    await page.screenshot({ path: support.shotPath("board-signed-in") });

    // The board's live queries stream: what bob writes reaches the page as it happens.
    assert.ok(streams.size > 0, "the boards opened no live query");
    const before = streamed;
    const bob = new support.SecondPlayer(server.url);
    await bob.signUp("bob", "secret-2");
    await bob.write("name", "bob");
    await bob.write("max_dps", 987654321);
    const streamDeadline = Date.now() + 20000;
    while (streamed === before) {
      assert.ok(Date.now() < streamDeadline, "no update reached the page's live query");
      await sleep(100);
    }
    await sleep(1500);
    await page.screenshot({ path: support.shotPath("board-live-update") });
    assert.deepEqual(errors, []);
    await context.close();
  });
});
