/*
 * Carries text entry and the back key between the engine and the web page around it. Outgoing
 * calls go through small JavaScript functions to window.LanesmithPhone and do nothing where the
 * page has no such object; incoming ones are exported C functions that inject input events.
 * Outside Emscripten the outgoing functions are empty, so callers need no platform check.
 */
#include "platform/backend/sdl/SdlPageInput.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"

namespace {

// clang-format off
EM_JS(void, PageShowTextInput, (const char* text, int caret, const char* kind, int limit,
                                float x, float y, float width, float height), {
    if (window.LanesmithPhone)
        window.LanesmithPhone.textInput(true, UTF8ToString(text), caret, UTF8ToString(kind),
                                        limit, x, y, width, height);
});
EM_JS(void, PageHideTextInput, (), {
    if (window.LanesmithPhone) window.LanesmithPhone.textInput(false);
});
// JavaScript receives the flag as a number, and the double negation makes it a real boolean.
EM_JS(void, PageSetBackKeyInUse, (int inUse), {
    if (window.LanesmithPhone) window.LanesmithPhone.setBackInUse(!!inUse);
});
// clang-format on

const char* KindName(lanesmith::engine::TextInputField::Kind kind) {
    using Kind = lanesmith::engine::TextInputField::Kind;
    return kind == Kind::Password ? "password" : kind == Kind::Email ? "email" : "text";
}

}  // namespace

namespace lanesmith::engine::pageinput {

void ShowTextInput(const TextInputField& field) {
    // The text is passed as a pointer into `field`, and UTF8ToString copies it into a JavaScript
    // string before the call returns.
    PageShowTextInput(field.text.c_str(), static_cast<int>(field.caret), KindName(field.kind),
                      static_cast<int>(field.limit), field.position.x, field.position.y,
                      field.size.x, field.size.y);
}

void HideTextInput() {
    PageHideTextInput();
}

void SetBackKeyInUse(bool inUse) {
    PageSetBackKeyInUse(inUse ? 1 : 0);
}

}  // namespace lanesmith::engine::pageinput

// The page's way in: the browser's back gesture, and the edits of the phone's keyboard as
// the keys and text that make them. Each lands in the next frame.
extern "C" {

// The page may call in while no engine exists, so each entry point checks for one before
// injecting.
EMSCRIPTEN_KEEPALIVE void lanesmith_back() {
    using namespace lanesmith::engine;
    if (Engine::HasCurrent()) Input::Inject({InputEventType::Back});
}

EMSCRIPTEN_KEEPALIVE void lanesmith_key(const char* name) {
    using namespace lanesmith::engine;
    if (!Engine::HasCurrent() || !name) return;
    const auto key = KeyFromName(name);
    // A name that KeyFromName does not know is dropped without an event.
    if (!key) return;
    Input::Inject({InputEventType::KeyDown, *key});
    // The release follows at once, so a key sent by the page is never left held down.
    Input::Inject({InputEventType::KeyUp, *key});
}

EMSCRIPTEN_KEEPALIVE void lanesmith_text(const char* utf8) {
    using namespace lanesmith::engine;
    if (Engine::HasCurrent() && utf8) Input::InjectText(utf8);
}

}  // extern "C"

#else

namespace lanesmith::engine::pageinput {

void ShowTextInput(const TextInputField&) {}
void HideTextInput() {}
void SetBackKeyInUse(bool) {}

}  // namespace lanesmith::engine::pageinput

#endif
