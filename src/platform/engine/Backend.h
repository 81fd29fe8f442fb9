#pragma once
// What the frame loop needs of a platform: a clock that honours the target frame rate,
// the platform's input events, and drawing. `sdl/` draws into a window (or an offscreen
// surface for screenshots); `headless/` draws nothing and steps a fixed delta.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/AudioDevice.h"
#include "platform/engine/Input.h"

namespace lanesmith::engine {

class World;

struct TextInputField {
    enum class Kind : std::uint8_t { Text, Password, Email };
    std::string text;       // UTF-8
    std::size_t caret = 0;  // a byte offset into `text`, between whole characters
    std::size_t limit = 0;  // the most characters it takes; 0: no limit
    Kind kind = Kind::Text;
    Vector2 position, size;  // the field's rectangle on the layout: top-left corner, size
    friend bool operator==(const TextInputField&, const TextInputField&) = default;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool IsHeadless() const = 0;
    // Waits as needed to honour `targetFrameRate` and returns the real duration of the frame
    // that begins, in seconds.
    virtual double BeginFrame(int targetFrameRate) = 0;
    // Appends the events the platform reported since the last call.
    virtual void PollEvents(std::vector<InputEvent>& events) = 0;
    // Step 6 of the frame: world sprites by sorting order, then the GUI in hierarchy order.
    virtual void Render(World& world) = 0;
    // After the frame has ended (screenshots are taken here).
    virtual void EndFrame(int /*frameCount*/) {}
    // Calls `frame` once a frame until it returns false. A desktop loops here; a browser page
    // must not block, so there the browser calls `frame` from its animation frames and this
    // never returns to its caller, whose locals stay in place for the page's lifetime.
    virtual void RunFrames(std::function<bool()> frame) {
        while (frame()) {
        }
    }
    // Where audio sources play; silent unless the platform has a sound device.
    virtual AudioDevice& audio() { return AudioDevice::Silent(); }
    // Opens a web address in the system's browser or store; a backend without a desktop
    // writes the address to the log instead. Whether it was handed on.
    virtual bool OpenURL(const std::string& url);

    // Text entry: while active the platform reports Text events (and may show its input
    // method or an on-screen keyboard). Off by default.
    virtual void SetTextInputActive(bool active) {
        textInputActive_ = active;
        if (!active) textInputField_ = {};  // a field focused again is reported again
    }
    bool textInputActive() const { return textInputActive_; }
    // The focused text field as the player sees it, reported whenever it changes while text
    // input is active: where the platform's input method belongs, and, for a platform that
    // edits text in a control of its own (a browser's on-screen keyboard), what to start
    // that control from. The edits come back as Text and key events.
    virtual void SetTextInputField(const TextInputField& field) { textInputField_ = field; }
    const TextInputField& textInputField() const { return textInputField_; }
    // Whether the back key has something to close now (a popup is open), told by the game
    // every frame. A platform whose back gesture would otherwise leave the game (a browser
    // page) holds that gesture back only while it does.
    virtual void SetBackKeyInUse(bool inUse) { backKeyInUse_ = inUse; }
    bool backKeyInUse() const { return backKeyInUse_; }
    // The system clipboard's text; a backend without one keeps its own.
    virtual std::string ClipboardText() { return clipboard_; }
    virtual void SetClipboardText(std::string text) { clipboard_ = std::move(text); }
    // The width in layout units of one line of `utf8` at `fontSize`, as the GUI draws it.
    // A backend that draws nothing estimates it from the number of characters.
    virtual float MeasureText(std::string_view utf8, int fontSize, bool bold);

private:
    std::string clipboard_;
    TextInputField textInputField_;
    bool textInputActive_ = false;
    bool backKeyInUse_ = false;
};

}  // namespace lanesmith::engine
