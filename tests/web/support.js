// What the browser tests share: a lanesmith-server on a free port serving the web build,
// headless Chromium at a phone's size with touch, the desktop game for comparison, and a
// second player talking to the server as the game does. tests/web/run sets the paths.
"use strict";
const { spawn, spawnSync } = require("node:child_process");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(name + " is not set (run the tests through tests/web/run)");
  return value;
};

function tempDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), "lanesmith-web-" + name + "-"));
}

// lanesmith-server with --web on 127.0.0.1:0; resolves once its start line names the port.
function startServer() {
  const data = tempDir("server");
  const child = spawn(env("LANESMITH_SERVER"), [
    "--listen", "127.0.0.1:0", "--store", "sqlite:" + path.join(data, "server.db"),
    "--web", env("LANESMITH_WEB"), "--password-cost", "minimum", "--threads", "2",
  ], { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  child.stderr.on("data", (chunk) => (log += chunk));
  return new Promise((resolve, reject) => {
    let out = "";
    const timer = setTimeout(() => reject(new Error("lanesmith-server did not start:\n" + log)), 20000);
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const found = /listening on (http:\/\/[^ ]+)/.exec(out);
      if (!found) return;
      clearTimeout(timer);
      resolve({
        url: found[1],
        log: () => log,
        stop: () => new Promise((done) => {
          child.once("exit", done);
          child.kill("SIGTERM");
        }),
      });
    });
    child.once("exit", (code) => reject(new Error("lanesmith-server exited (" + code + "):\n" + log)));
  });
}

function launchBrowser() {
  const asRoot = typeof process.getuid === "function" && process.getuid() === 0;
  return puppeteer.launch({
    executablePath: env("LANESMITH_CHROMIUM"),
    headless: true,
    userDataDir: tempDir("profile"),
    args: [
      "--use-gl=swiftshader", "--enable-unsafe-swiftshader", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      // Chromium refuses to start as root with its sandbox on.
      ...(asRoot ? ["--no-sandbox"] : []),
    ],
  });
}

const kPhone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

// A page in a context of its own (its own storage), at a phone's size, with what the game
// printed kept in `lines` and page errors in `errors`.
async function openPhonePage(browser, { beforeLoad } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(kPhone);
  const lines = [];
  const errors = [];
  page.on("console", (message) => lines.push(message.text()));
  page.on("pageerror", (error) => errors.push(error.message));
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  return { context, page, lines, errors };
}

async function waitForFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.lanesmithFirstFrameAt, { timeout });
}

async function waitForGameEnd(page, timeout = 600000) {
  await page.waitForFunction(() => window.Module && Module.lanesmithEnded, { timeout, polling: 250 });
}

// Until every save the game made has reached the browser's storage.
async function waitForStoredSaves(page) {
  await page.waitForFunction(() => {
    const s = window.Module && Module.lanesmithStorage;
    return s && !s.busy;
  }, { timeout: 20000 });
}

function runLines(lines) {
  return lines.filter((line) => /^(run \d+:|summary:)/.test(line));
}

// The desktop game's run lines for `args`, headless, with its saves in `dataDir`.
function desktopRunLines(args, dataDir) {
  const run = spawnSync(env("LANESMITH_GAME"), ["--headless", "--data-dir", dataDir, ...args],
    { encoding: "utf8", timeout: 300000 });
  if (run.status !== 0) throw new Error("the desktop game failed: " + run.stderr);
  return runLines(run.stdout.split("\n"));
}

// Where a point of the game's 720 x 1280 layout lands in the viewport, letterboxed as the
// game does it.
function layoutToViewport([x, y]) {
  const scale = Math.min(kPhone.width / 720, kPhone.height / 1280);
  const left = (kPhone.width - 720 * scale) / 2;
  const top = (kPhone.height - 1280 * scale) / 2;
  return [left + x * scale, top + y * scale];
}

async function tapLayout(page, x, y) {
  const [left, top] = layoutToViewport([x, y]);
  await page.touchscreen.tap(left, top);
}

// A screenshot read in the page: the colour, as [r, g, b], at each of `points` (viewport
// pixels), and how many colours it shows (a blank page has one).
async function readScreenshot(page, points) {
  const png = await page.screenshot({ encoding: "base64" });
  return page.evaluate(async (data, at) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const canvas = document.createElement("canvas");
    canvas.width = image.width;
    canvas.height = image.height;
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const ratio = image.width / window.innerWidth;
    const colours = at.map(([x, y]) => {
      const pixel = context.getImageData(Math.round(x * ratio), Math.round(y * ratio), 1, 1).data;
      return [pixel[0], pixel[1], pixel[2]];
    });
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const seen = new Set();
    for (let i = 0; i < pixels.length && seen.size < 1000; i += 16)
      seen.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
    return { colours, distinct: seen.size };
  }, png, points);
}

// The colour a screenshot shows at each of some points of the layout.
async function layoutColours(page, points) {
  return (await readScreenshot(page, points.map(layoutToViewport))).colours;
}

// How many colours a screenshot shows.
async function distinctColours(page) {
  return (await readScreenshot(page, [])).distinct;
}

// Another player, through the server's API as the game speaks it.
class SecondPlayer {
  constructor(url) {
    this.url = url;
  }
  async form(route, fields) {
    const reply = await fetch(this.url + route, {
      method: "POST",
      headers: { "Content-Type": "application/x-www-form-urlencoded" },
      body: new URLSearchParams(fields).toString(),
    });
    return reply.json();
  }
  async signUp(name, password) {
    const registered = await this.form("/orvo/register",
      { username: name, password, email: name + "@example.org" });
    if (registered.state !== 1) throw new Error("register failed: " + JSON.stringify(registered));
    const signedIn = await this.form("/auth/signin", { id_token: registered.msg });
    this.uid = signedIn.uid;
    this.dbToken = signedIn.db_token;
  }
  async write(field, value) {
    const reply = await fetch(this.url + "/db/qf_lb/" + this.uid + "/" + field, {
      method: "PUT",
      headers: { "Content-Type": "application/json", Authorization: "Bearer " + this.dbToken },
      body: JSON.stringify(value),
    });
    if (reply.status !== 200) throw new Error("write failed: HTTP " + reply.status);
  }
  async board(field) {
    const reply = await fetch(this.url + "/db/qf_lb?orderBy=" + field + "&limitToLast=10");
    return reply.text();
  }
}

// Screenshots for looking at, kept under build/web-test-shots.
function shotPath(name) {
  const dir = path.join(env("LANESMITH_SHOTS"));
  fs.mkdirSync(dir, { recursive: true });
  return path.join(dir, name + ".png");
}

module.exports = {
  startServer, launchBrowser, openPhonePage, waitForFirstFrame, waitForGameEnd,
  waitForStoredSaves, runLines, desktopRunLines, tapLayout, distinctColours, layoutColours,
  SecondPlayer,
  shotPath, tempDir,
};
