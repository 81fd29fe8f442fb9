// The page's part of the web build, run at the start of lanesmith.js (before the game):
// the game's command line from the page's address, the saves folder on the browser's
// storage, the game pointed at the server that served the page, and the page's status line.

// ?autoplay=RUNS&seed=S: the bot plays RUNS runs on fixed steps and prints its run lines,
// as the desktop's --headless --autoplay RUNS --seed S does.
Module.arguments = (function () {
  var args = ["--assets", "/assets", "--data-dir", "/data"];
  var query = new URLSearchParams(location.search);
  var number = function (name) {
    var value = query.get(name);
    if (value === null) return null;
    if (!/^[0-9]{1,19}$/.test(value)) {
      console.warn("lanesmith: ignoring " + name + "=" + value + " (not a whole number)");
      return null;
    }
    return value;
  };
  var runs = number("autoplay");
  var seed = number("seed");
  // &paced=1: the bot plays at the display's pace instead, one step a frame (for timing).
  var paced = query.get("paced") === "1";
  if (runs !== null && runs !== "0") args.push("--autoplay", runs);
  if (runs !== null && runs !== "0" && !paced) args.push("--fixed-steps");
  if (seed !== null) args.push("--seed", seed);
  return args;
})();

Module.lanesmithStatus = function (text, problem) {
  var status = document.getElementById("status");
  if (!status) return;
  status.textContent = text;
  status.classList.toggle("problem", !!problem);
};

Module.onFirstFrame = function () {
  Module.lanesmithFirstFrameAt = performance.now();
  Module.lanesmithStatus("");
};

Module.onGameEnded = function () {
  Module.lanesmithEnded = true;
};

Module.onAbort = function (what) {
  Module.lanesmithStatus("The game stopped: " + what, true);
};

// The saves folder /data lives in IndexedDB: it is filled from there before the game
// starts, and the game copies it back after every save (BrowserStorage.cpp). A browser
// that keeps nothing (a private window, storage turned off) leaves it in memory, and the
// game says that it will not be saved.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var storage = (Module.lanesmithStorage = { refused: "", error: "", busy: false, again: false });
  var describe = function (e) {
    return String((e && (e.message || e.name)) || e || "unknown error");
  };
  FS.mkdir("/data");
  try {
    if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("no IndexedDB");
    FS.mount(IDBFS, {}, "/data");
  } catch (e) {
    storage.refused = describe(e);
    return;
  }
  addRunDependency("lanesmith-saves");
  var answered = false;
  var done = function (why) {
    if (answered) return;
    answered = true;
    if (why) storage.refused = why;
    removeRunDependency("lanesmith-saves");
  };
  // A storage that never answers must not keep the game from starting.
  setTimeout(function () {
    done("the browser's storage did not answer");
  }, 10000);
  FS.syncfs(true, function (err) {
    done(err ? describe(err) : "");
  });
});

// The game talks to the server that served the page: the same origin for the page and the
// API, whichever address the player opened (a phone reaches it by the machine's address).
Module.onRuntimeInitialized = function () {
  if (location.protocol !== "http:" && location.protocol !== "https:") return;
  var rewrite = function (file, change) {
    try {
      var config = JSON.parse(FS.readFile(file, { encoding: "utf8" }));
      change(config);
      FS.writeFile(file, JSON.stringify(config, null, 2));
    } catch (e) {
      console.warn("lanesmith: " + file + " left as it is (" + e + ")");
    }
  };
  rewrite("/assets/orvo-configuration-release.json", function (config) {
    config.domainURL = location.origin;
  });
  rewrite("/assets/settings.json", function (config) {
    var fetchData = config.PanelMainMenu_FetchData;
    if (fetchData && fetchData.ip) fetchData.ip = location.origin + new URL(fetchData.ip).pathname;
  });
};
