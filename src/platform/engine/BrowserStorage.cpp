#include "platform/engine/BrowserStorage.h"

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// The page (src/platform/web/page.js) keeps the storage state on Module.lanesmithStorage:
// `refused` from the start, `error` of the last copy, and whether a copy is under way.
// Copies never overlap: one asked for during another runs when that one ends.

EM_JS(void, lanesmith_storage_persist, (), {
    var s = Module.lanesmithStorage;
    if (!s || s.refused) return;
    if (s.busy) {
        s.again = true;
        return;
    }
    s.busy = true;
    var copy = function() {
        FS.syncfs(false, function(err) {
            s.error = err ? String((err && (err.message || err.name)) || err) : "";
            if (s.again) {
                s.again = false;
                copy();
                return;
            }
            s.busy = false;
        });
    };
    copy();
});

// Copies one of the state's texts into `buffer`; returns its length in bytes (0: none).
EM_JS(int, lanesmith_storage_text, (int which, char* buffer, int size), {
    var s = Module.lanesmithStorage;
    var text = !s ? "the page did not set up its storage" : which == 0 ? s.refused : s.error;
    if (!text) return 0;
    stringToUTF8(text, buffer, size);
    return lengthBytesUTF8(text);
});
#endif

namespace lanesmith::engine::BrowserStorage {

#ifdef __EMSCRIPTEN__
namespace {

std::string StateText(int which) {
    char buffer[512];
    const int length = lanesmith_storage_text(which, buffer, sizeof buffer);
    return std::string(buffer, static_cast<std::size_t>(
                                   std::clamp(length, 0, static_cast<int>(sizeof buffer) - 1)));
}

}  // namespace
#endif

std::string RefusedReason() {
#ifdef __EMSCRIPTEN__
    return StateText(0);
#else
    return {};
#endif
}

bool Persist(std::string& why) {
#ifdef __EMSCRIPTEN__
    why = StateText(1);
    lanesmith_storage_persist();
    return why.empty();
#else
    why.clear();
    return true;
#endif
}

}  // namespace lanesmith::engine::BrowserStorage
