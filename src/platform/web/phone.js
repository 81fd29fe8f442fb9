// The page as a phone game: the game upright on the whole screen (inside the safe areas),
// every touch kept for the game, a quiet hint to turn a phone held sideways, a full-screen
// button for a plain browser tab, sound from the first tap and none while the tab is
// hidden, the phone's own keyboard for the game's text fields, and the browser's back
// gesture as the game's back key. Loaded by the page before the game; the game reaches it
// as window.LanesmithPhone, and it reaches the game through the functions the game exports.
(function () {
  "use strict";

  var LAYOUT_WIDTH = 720;
  var LAYOUT_HEIGHT = 1280;
  var phone = (window.LanesmithPhone = {});
  var byId = function (id) {
    return document.getElementById(id);
  };

  // Calls a function the game exports, once the game runs.
  var game = function (name, types, args) {
    if (typeof Module === "undefined" || !Module.calledRun || !Module["_" + name]) return;
    Module.ccall(name, null, types || [], args || []);
  };

  // Where the game's 720 x 1280 layout sits on the page (CSS pixels): the canvas fills its
  // stage and the game letterboxes the layout in its middle.
  phone.layoutBox = function () {
    var canvas = byId("canvas");
    var r = canvas.getBoundingClientRect();
    var scale = Math.min(r.width / LAYOUT_WIDTH, r.height / LAYOUT_HEIGHT);
    var width = LAYOUT_WIDTH * scale;
    var height = LAYOUT_HEIGHT * scale;
    return {
      left: r.left + (r.width - width) / 2,
      top: r.top + (r.height - height) / 2,
      width: width,
      height: height,
      scale: scale,
    };
  };

  // --- Touches belong to the game -----------------------------------------------------
  // No scrolling, zooming, pull-to-refresh, text selection or long-press menu over the
  // page (the style sheet says touch-action: none; some browsers want the events held
  // back as well). The page's own buttons still take their taps.
  var ownControl = function (target) {
    return !!(target && target.closest && target.closest("button, input"));
  };
  ["touchstart", "touchmove", "touchend"].forEach(function (type) {
    document.addEventListener(
      type,
      function (e) {
        if (!ownControl(e.target)) e.preventDefault();
      },
      { passive: false }
    );
  });
  ["contextmenu", "selectstart", "dragstart", "gesturestart"].forEach(function (type) {
    document.addEventListener(type, function (e) {
      e.preventDefault();
    });
  });

  // --- The picture upright --------------------------------------------------------------
  // Held sideways on a touch screen, the game stays upright between two bars, and the left
  // bar says once, quietly, that turning the phone gives a bigger picture.
  var coarse = window.matchMedia ? window.matchMedia("(pointer: coarse)") : null;
  var placeHint = function () {
    var hint = byId("rotate-hint");
    if (!hint) return;
    var box = phone.layoutBox();
    var sideways = window.innerWidth > window.innerHeight && !!(coarse && coarse.matches);
    var room = box.left;
    var show = sideways && room >= 72;
    hint.hidden = !show;
    if (show) hint.style.width = Math.floor(room - 16) + "px";
  };

  // --- Full screen ------------------------------------------------------------------------
  // A plain browser tab gets a small button in a bar beside the picture (or in its corner
  // when there is no bar); a game started from the home screen, or already full screen,
  // needs none.
  var fullscreenElement = function () {
    return document.fullscreenElement || document.webkitFullscreenElement || null;
  };
  var canFullscreen = function () {
    var root = document.documentElement;
    return !!(root.requestFullscreen || root.webkitRequestFullscreen);
  };
  var standalone = function () {
    if (!window.matchMedia) return false;
    return (
      window.matchMedia("(display-mode: fullscreen)").matches ||
      window.matchMedia("(display-mode: standalone)").matches ||
      navigator.standalone === true
    );
  };
  var placeFullscreenButton = function () {
    var button = byId("fullscreen");
    if (!button) return;
    var show = canFullscreen() && !fullscreenElement() && !standalone();
    button.hidden = !show;
    if (!show) return;
    var box = phone.layoutBox();
    var size = 40;
    var stage = byId("stage").getBoundingClientRect();
    // Above the picture when the bar there has room, else right of it, else over its corner.
    if (box.top - stage.top >= size + 8) {
      button.style.left = box.left + box.width - size - 4 + "px";
      button.style.top = (box.top - stage.top - size) / 2 + stage.top + "px";
    } else if (stage.right - (box.left + box.width) >= size + 8) {
      button.style.left = box.left + box.width + (stage.right - box.left - box.width - size) / 2 + "px";
      button.style.top = box.top + 4 + "px";
    } else {
      button.style.left = box.left + 4 + "px";
      button.style.top = box.top + box.height - size - 4 + "px";
    }
  };
  var goFullscreen = function () {
    var root = document.documentElement;
    var request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    var done = request.call(root, { navigationUI: "hide" });
    var lockUpright = function () {
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock("portrait").catch(function () {});
    };
    if (done && done.then) done.then(lockUpright, function () {});
    else lockUpright();
  };

  // --- Sound ------------------------------------------------------------------------------
  // Browsers keep sound off until the player has touched the page; the first tap (or key)
  // starts it, and it stops whenever the tab is hidden.
  var audioContext = function () {
    return typeof Module !== "undefined" && Module.SDL2 ? Module.SDL2.audioContext : null;
  };
  var startSound = function () {
    var context = audioContext();
    if (context && context.state === "suspended" && !document.hidden)
      context.resume().catch(function () {});
  };
  ["touchend", "pointerup", "mouseup", "keydown"].forEach(function (type) {
    window.addEventListener(type, startSound, true);
  });
  document.addEventListener("visibilitychange", function () {
    var context = audioContext();
    if (!context) return;
    if (document.hidden) context.suspend().catch(function () {});
    else startSound();
  });

  // --- Back ---------------------------------------------------------------------------------
  // While the game has a popup open, one history entry of the page's own stands guard: the
  // back gesture takes it, which closes the popup on top, and the guard goes up again for
  // the next. With no popup open, back leaves the page as it would any other.
  var back = { inUse: false, guarded: false };
  phone.setBackInUse = function (inUse) {
    back.inUse = !!inUse;
    if (back.inUse && !back.guarded) {
      history.pushState({ lanesmithBack: true }, "");
      back.guarded = true;
    }
  };
  window.addEventListener("popstate", function () {
    if (!back.guarded) return;
    back.guarded = false;
    if (!back.inUse) {
      history.back(); // the guard was left from a popup closed by a tap: go on back
      return;
    }
    game("lanesmith_back");
    history.pushState({ lanesmithBack: true }, "");
    back.guarded = true;
  });

  // --- Text entry -------------------------------------------------------------------------
  // The game's focused field is mirrored by a hidden input element over it: focusing that
  // opens the phone's keyboard, and every edit there (typing, a word from the suggestions,
  // a deletion) goes to the game as the keys and text that make the same edit. The game's
  // field stays the one shown; what it refuses (beyond its limit) is taken back from the
  // input.
  var field = null; // the game's report: text, caret (in characters), kind, limit, rect
  var known = { text: "", caret: 0 }; // what the game's field holds once our edits landed
  var chars = function (s) {
    return Array.from(s);
  };
  var caretInChars = function (input) {
    var at = input.selectionStart;
    if (typeof at !== "number") return chars(input.value).length;
    return chars(input.value.slice(0, at)).length;
  };
  var key = function (name, times) {
    for (var i = 0; i < (times === undefined ? 1 : times); ++i)
      game("lanesmith_key", ["string"], [name]);
  };
  var sendEdits = function () {
    var input = byId("keyboard");
    var now = chars(input.value);
    var before = chars(known.text);
    var prefix = 0;
    while (prefix < now.length && prefix < before.length && now[prefix] === before[prefix])
      ++prefix;
    var suffix = 0;
    while (
      suffix < now.length - prefix &&
      suffix < before.length - prefix &&
      now[now.length - 1 - suffix] === before[before.length - 1 - suffix]
    )
      ++suffix;
    var removed = before.length - prefix - suffix;
    var inserted = now.slice(prefix, now.length - suffix).join("");
    var caret = known.caret;
    if (removed > 0 || inserted) {
      // From the end of the text: back over what stays after the edit, then the edit.
      key("End");
      key("Left", suffix);
      key("Backspace", removed);
      if (inserted) game("lanesmith_text", ["string"], [inserted]);
      caret = prefix + chars(inserted).length;
    }
    var wanted = caretInChars(input);
    if (wanted < caret) key("Left", caret - wanted);
    else if (wanted > caret) key("Right", wanted - caret);
    known = { text: input.value, caret: wanted };
  };

  // Keeps the field in sight above the phone's keyboard: the page slides up as far as the
  // field's bottom edge needs, never so far that its top goes out of sight.
  phone.visibleArea = function () {
    var view = window.visualViewport;
    if (!view) return { top: 0, bottom: window.innerHeight };
    return { top: view.offsetTop, bottom: view.offsetTop + view.height };
  };
  var followField = function () {
    var stage = byId("stage");
    var input = byId("keyboard");
    if (!field) {
      stage.style.transform = "";
      return;
    }
    stage.style.transform = "";
    var box = phone.layoutBox();
    var left = box.left + field.x * box.scale;
    var top = box.top + field.y * box.scale;
    var height = field.height * box.scale;
    input.style.left = left + "px";
    input.style.top = top + "px";
    input.style.width = field.width * box.scale + "px";
    input.style.height = height + "px";
    var visible = phone.visibleArea();
    var margin = 12;
    var shift = Math.max(0, top + height + margin - visible.bottom);
    shift = Math.min(shift, Math.max(0, top - margin - visible.top));
    if (shift > 0) stage.style.transform = "translateY(" + -shift + "px)";
    phone.fieldShift = shift;
  };
  phone.fieldShift = 0;

  // From the game: a field took the focus or changed (text, caret as a byte offset, kind,
  // limit, rectangle on the layout), or the focus went (active false).
  phone.textInput = function (active, text, caretBytes, kind, limit, x, y, width, height) {
    var input = byId("keyboard");
    if (!input) return;
    if (!active) {
      field = null;
      if (document.activeElement === input) input.blur();
      input.hidden = true;
      followField();
      return;
    }
    var bytes = new TextEncoder().encode(text).slice(0, caretBytes);
    var caret = chars(new TextDecoder().decode(bytes)).length;
    var changedField = !field || field.kind !== kind || field.y !== y || field.x !== x;
    field = { kind: kind, x: x, y: y, width: width, height: height };
    input.hidden = false;
    if (changedField) {
      input.type = kind === "password" ? "password" : "text";
      input.inputMode = kind === "email" ? "email" : "text";
      input.autocomplete = kind === "password" ? "current-password" : kind === "email" ? "email" : "username";
    }
    if (limit > 0) input.maxLength = limit;
    else input.removeAttribute("maxlength");
    // The game's field is the truth once our edits have landed (every report comes after).
    if (input.value !== text) input.value = text;
    if (caretInChars(input) !== caret) {
      var at = chars(text).slice(0, caret).join("").length;
      try {
        input.setSelectionRange(at, at);
      } catch (e) {}
    }
    known = { text: text, caret: caret };
    if (document.activeElement !== input) input.focus({ preventScroll: true });
    followField();
  };

  var setUpKeyboard = function () {
    var input = byId("keyboard");
    input.addEventListener("input", sendEdits);
    input.addEventListener("keyup", sendEdits);
    input.addEventListener("select", sendEdits);
    // The keys stay with the input: the game hears its edits, never the raw keys twice.
    // Shift still reaches the game, which reads it for Shift+Tab, and so does every key's
    // release: a key pressed before the input took the focus is let go in the game too,
    // or the game would take its next press for one held down.
    ["keydown", "keypress"].forEach(function (type) {
      input.addEventListener(type, function (e) {
        if (e.key !== "Shift") e.stopPropagation();
      });
    });
    input.addEventListener("keydown", function (e) {
      var named = { Enter: "Enter", Tab: "Tab" }[e.key];
      if (named) {
        e.preventDefault();
        sendEdits();
        key(named);
      } else if (e.key === "Escape") {
        e.preventDefault();
        game("lanesmith_back");
      }
    });
    // With the input's focus taken (a click elsewhere on a computer) the keys go to the
    // game as they are, and there a keypad key gives no character: while a field is open,
    // the keypad's characters go to it as typed text instead.
    window.addEventListener(
      "keydown",
      function (e) {
        if (!field || e.target === input || e.location !== KeyboardEvent.DOM_KEY_LOCATION_NUMPAD)
          return;
        if (e.key.length !== 1 || e.ctrlKey || e.altKey || e.metaKey) return;
        e.preventDefault();
        e.stopPropagation();
        game("lanesmith_text", ["string"], [e.key]);
      },
      true
    );
    // The keyboard closed by the phone (its own back key, a tap on "done"): the field
    // keeps the focus, and a tap on it opens the keyboard again.
    if (window.visualViewport) {
      window.visualViewport.addEventListener("resize", followField);
      window.visualViewport.addEventListener("scroll", followField);
    }
  };

  // --- Tests -----------------------------------------------------------------------------
  // Asked for in the address (?testhook), the page lets a test read the game's state: what
  // is open, where the run's swords are, what is on record (the game's lanesmith_test_state).
  if (new URLSearchParams(location.search).has("testhook")) {
    window.lanesmithTest = {
      state: function () {
        return JSON.parse(Module.ccall("lanesmith_test_state", "string", [], []));
      },
    };
  }

  // --- Layout of the page's own parts -------------------------------------------------
  var relayout = function () {
    placeHint();
    placeFullscreenButton();
    followField();
  };
  phone.relayout = relayout;

  document.addEventListener("DOMContentLoaded", function () {
    setUpKeyboard();
    var button = byId("fullscreen");
    if (button) button.addEventListener("click", goFullscreen);
    window.addEventListener("resize", relayout);
    window.addEventListener("orientationchange", relayout);
    document.addEventListener("fullscreenchange", relayout);
    document.addEventListener("webkitfullscreenchange", relayout);
    relayout();
  });
})();
