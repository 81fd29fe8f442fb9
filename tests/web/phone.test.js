// The web page on a phone: headless Chromium at 390 x 844, device scale 3, with touch,
// against a lanesmith-server that serves the built page (tests/web/run). Every tap, drag and
// two-thumb tap is a real touch event; the game's state is read through the page's test
// hook, which the page hands out only when its address asks for it (?testhook).
"use strict";
const assert = require("node:assert/strict");
const { after, before, describe, test } = require("node:test");
const support = require("./support.js");

// A phone held upright: 390 x 844 CSS pixels at three device pixels each, with touch.
const kPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// Where the main scene's controls are, in layout units (720 x 1280).
const GOT_IT = [360, 1064];
const PLAY = [360, 955];
const LEFT_LANE = [180, 1000];
const RIGHT_LANE = [540, 1000];
const NAV_FORGE = [271, 1207];
const NAV_TROPHIES = [449, 1207];
const BOARDS = [603, 835];
const BOARD_NEXT = [602, 235];
const SIGN_IN = [360, 1028];
const USER_NAME = [360, 280];

let server, browser;

before(async () => {
  server = await support.startServer();
  browser = await support.launchBrowser();
});

after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

// A page of its own (its own storage, so every test starts as a new player).
async function openGame(query = "") {
  const { context, page, errors } = await support.openPhonePage(browser);
  await page.setViewport(kPhone);
  await page.goto(`${server.url}/?testhook${query}`);
  await support.waitForFirstFrame(page);
  const client = await page.createCDPSession();
  const game = {
    page,
    errors,
    state: () => page.evaluate(() => window.lanesmithTest.state()),
    frames: (n = 1) =>
      page.evaluate((n) => new Promise((done) => {
        let left = n;
        const next = () => (--left <= 0 ? done() : requestAnimationFrame(next));
        requestAnimationFrame(next);
      }), n),
    // Layout units to the page's CSS pixels.
    at: ([x, y]) => page.evaluate(([x, y]) => {
      const box = window.LanesmithPhone.layoutBox();
      return { x: box.left + x * box.scale, y: box.top + y * box.scale };
    }, [x, y]),
    // Fingers on the screen in one touch event; each lifts in the next.
    async touch(...points) {
      await game.until((s) => s.input, "the game to take input");
      const touchPoints = [];
      for (const [i, p] of points.entries()) touchPoints.push({ ...(await game.at(p)), id: i + 1 });
      await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints });
      await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await game.frames(2);
    },
    // One finger down at `from`, moved in `steps` frames to `to`, lifted.
    async drag(from, to, steps, { holdFrames = 0 } = {}) {
      const a = await game.at(from), b = await game.at(to);
      await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...a, id: 1 }] });
      await game.frames(1);
      for (let i = 1; i <= steps; ++i) {
        const p = { x: a.x + ((b.x - a.x) * i) / steps, y: a.y + ((b.y - a.y) * i) / steps, id: 1 };
        await client.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [p] });
        await game.frames(1);
      }
      if (holdFrames) await game.frames(holdFrames);
      await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await game.frames(2);
    },
    async until(check, what, frames = 600) {
      for (let i = 0; i < frames; ++i) {
        const state = await game.state();
        if (check(state)) return state;
        await game.frames(1);
      }
      assert.fail(`gave up waiting for ${what}: ${JSON.stringify(await game.state())}`);
    },
    shot: (name) => page.screenshot({ path: support.shotPath("phone-" + name) }),
    close: () => context.close(),
  };
  return game;
}

// A popup open (and the game taking input again, its opening over).
const open = (name) => (state) => state.input && state.popups.includes(name);
const closed = (name) => (state) => !state.popups.includes(name);

// The menu of a new player, the first tutorial page closed by a tap.
async function menu(game) {
  await game.until(open("PopupTutorial"), "the first tutorial page");
  await game.shot("menu-tutorial");
  await game.touch(GOT_IT);
  await game.until(closed("PopupTutorial"), "the tutorial page to close by a tap");
}

// From a new player's menu to the sign-in popup over the boards, its name field focused.
async function signInNameField(game) {
  await menu(game);
  await game.touch(BOARDS);
  await game.until(open("PopupLeaderboard"), "the boards");
  await game.touch(SIGN_IN);
  await game.until(open("PopupSignIn"), "the sign-in");
  await game.touch(USER_NAME);
  await game.until((s) => s.field !== undefined, "the name field to take the focus");
}

// PLAY by a tap, then the run's own first tutorial page, if any.
async function startRun(game) {
  await game.touch(PLAY);
  let state = await game.until((s) => s.swords.length > 0 || s.popups.includes("PopupTutorial"),
    "the run to start");
  if (state.popups.includes("PopupTutorial")) {
    await game.touch(GOT_IT);
    state = await game.until((s) => s.swords.length > 0, "the run to take taps");
  }
  return state;
}

const lane = (side) => (side === "left" ? LEFT_LANE : RIGHT_LANE);

describe("the page on a phone", () => {
  test("fills the screen upright and sharp, and follows a turn of the phone", async () => {
    const game = await openGame();
    try {
      await game.until(open("PopupTutorial"), "the first menu");
      const size = await game.page.evaluate(() => {
        const c = document.getElementById("canvas");
        const r = c.getBoundingClientRect();
        return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height,
          hint: !document.getElementById("rotate-hint").hidden };
      });
      assert.deepEqual(size, { width: 390 * 3, height: 844 * 3, cssWidth: 390, cssHeight: 844, hint: false });
      await game.page.setViewport({ ...kPhone, width: 844, height: 390, isLandscape: true });
      await game.frames(5);
      const turned = await game.page.evaluate(() => {
        const c = document.getElementById("canvas");
        return { width: c.width, height: c.height, hint: !document.getElementById("rotate-hint").hidden,
          box: window.LanesmithPhone.layoutBox() };
      });
      assert.equal(turned.width, 844 * 3);
      assert.equal(turned.height, 390 * 3);
      assert.ok(turned.hint, "held sideways, the page says to turn the phone");
      assert.ok(Math.abs(turned.box.height - 390) < 1 && turned.box.width < 390 * 0.6,
        `the picture stays upright: ${JSON.stringify(turned.box)}`);
      await game.shot("landscape");
      const page = await game.page.evaluate(() => ({
        touchAction: getComputedStyle(document.body).touchAction,
        overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY,
        select: getComputedStyle(document.body).userSelect,
        viewport: document.querySelector('meta[name="viewport"]').content,
        manifest: document.querySelector('link[rel="manifest"]').href,
      }));
      assert.equal(page.touchAction, "none");
      assert.equal(page.overscroll, "none");
      assert.equal(page.select, "none");
      assert.match(page.viewport, /user-scalable=no/);
      assert.match(page.viewport, /viewport-fit=cover/);
      const manifest = await (await fetch(page.manifest)).json();
      assert.equal(manifest.display, "fullscreen");
      assert.equal(manifest.orientation, "portrait");
      for (const icon of manifest.icons) {
        const reply = await fetch(new URL(icon.src, page.manifest));
        assert.equal(reply.status, 200, icon.src);
      }
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test("a new player plays a run by tapping the lanes, two thumbs at once, and it is saved", async () => {
    const game = await openGame();
    try {
      await menu(game);
      let state = await startRun(game);
      await game.shot("run");
      // Single taps on the sword until the next two swords lie on different lanes, so that
      // only the order the thumbs landed in makes both of their taps swords.
      for (let i = 0; i < 40 && state.swords[0] === state.swords[1]; ++i) {
        await game.touch(lane(state.swords[0]));
        state = await game.state();
      }
      assert.notEqual(state.swords[0], state.swords[1]);
      assert.equal(state.hazards, 0);
      const before = state.runTaps;
      await game.touch(lane(state.swords[0]), lane(state.swords[1]));
      state = await game.state();
      assert.equal(state.runTaps, before + 2, "two thumbs in one touch event are two taps");
      assert.equal(state.hazards, 0, "in the order they landed");
      // No more taps: the countdown runs out, and the result is shown and written down.
      state = await game.until(open("PopupGameResult"), "the run's result", 3000);
      await game.shot("result");
      assert.equal(state.taps, before + 2);
      await game.page.reload();
      await support.waitForFirstFrame(game.page);
      state = await game.until((s) => s.taps !== undefined, "the record after a reload");
      assert.equal(state.taps, before + 2, "the record survives a reload");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test("one spot tapped again and again acts every time, and a finger drags the achievements", async () => {
    const game = await openGame();
    try {
      await menu(game);
      await game.touch(BOARDS);
      let state = await game.until(open("PopupLeaderboard"), "the boards");
      const headers = [state.board];
      for (let i = 0; i < 3; ++i) {
        await game.touch(BOARD_NEXT);
        await game.frames(30); // the finger rests; nothing moves between the taps
        headers.push((await game.state()).board);
      }
      assert.deepEqual(headers, ["Best DPS", "Best Combo", "Gold Earned", "Best DPS"]);
      await game.shot("boards");
      await game.page.goBack(); // the back gesture closes the boards
      state = await game.until(closed("PopupLeaderboard"), "the boards to close");

      await game.touch(NAV_TROPHIES);
      await game.frames(60);
      assert.equal((await game.state()).achievementsOffset, 0);
      await game.drag([360, 900], [360, 500], 20, { holdFrames: 20 });
      state = await game.state();
      assert.ok(Math.abs(state.achievementsOffset - 400) < 2, `dragged 400 up: ${state.achievementsOffset}`);
      // A flick glides on after the finger has gone.
      await game.drag([360, 900], [360, 700], 3);
      const lifted = (await game.state()).achievementsOffset;
      await game.frames(20);
      assert.ok((await game.state()).achievementsOffset > lifted + 20, "it glides on");
      await game.touch(NAV_FORGE);
      await game.frames(60);
      await game.shot("forge");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  test("sign-in text comes from the phone's keyboard, and back closes the popup on top", async () => {
    const game = await openGame();
    try {
      await signInNameField(game);
      const focused = await game.page.evaluate(() => document.activeElement && document.activeElement.id);
      assert.equal(focused, "keyboard", "the phone's keyboard types into the page's input");
      await game.page.keyboard.type("an");
      // A keyboard's suggestion replaces the word as a whole.
      await game.page.evaluate(() => {
        const input = document.getElementById("keyboard");
        input.value = "Ann";
        input.setSelectionRange(3, 3);
        input.dispatchEvent(new InputEvent("input", { inputType: "insertReplacementText" }));
      });
      await game.page.keyboard.type("é");
      let state = await game.until((s) => s.field === "Anné", "the typed name in the game's field", 60);
      await game.shot("signin-keyboard");
      await game.page.keyboard.press("Backspace");
      state = await game.until((s) => s.field === "Ann", "the deletion", 60);

      // Back: the sign-in goes first, then the boards, and the page stays the game's.
      const address = game.page.url();
      await game.page.goBack();
      state = await game.until(closed("PopupSignIn"), "the sign-in to close");
      assert.ok(state.popups.includes("PopupLeaderboard"), "the boards stay beneath");
      await game.page.goBack();
      state = await game.until(closed("PopupLeaderboard"), "the boards to close");
      assert.equal(game.page.url(), address);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });

  // A computer's keyboard on the same page, into the input or, once a click elsewhere took
  // the input's focus, into the game itself (the input's blur stands for that click).
  test("a computer's keyboard: keypad characters, and Tab and Shift+Tab between the fields", async () => {
    const game = await openGame();
    const keys = game.page.keyboard;
    const focusTaken = () => game.page.evaluate(() => document.getElementById("keyboard").blur());
    const field = (text, what) => game.until((s) => s.field === text, what, 60);
    try {
      await signInNameField(game);
      await keys.type("an");
      await keys.press("NumpadSubtract");
      await field("an-", "the keypad's minus typed into the input");
      await focusTaken();
      await keys.press("NumpadSubtract");
      await game.frames(2);
      await focusTaken();
      await keys.press("NumpadAdd");
      await field("an--+", "the keypad's characters with the focus taken");

      // Tab held for a few frames, with the focus taken: one field on, the password.
      await focusTaken();
      await keys.down("Tab");
      await game.frames(3);
      await keys.up("Tab");
      await keys.type("pw");
      await field("pw", "Tab to the password");
      await keys.down("Shift");
      await game.frames(2);
      await keys.press("Tab");
      await game.frames(2);
      await keys.up("Shift");
      await field("an--+", "Shift+Tab back to the name");
      // Tab's release above reached the game though the input had the focus by then, so
      // this press is a press of its own.
      await focusTaken();
      await keys.press("Tab");
      await field("pw", "Tab again with the focus taken");
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  });
});
