#pragma once
// A one-line text entry: a tap focuses it, typed text goes in at the caret, Backspace and
// Delete remove a character, Left, Right, Home and End move the caret, Tab (Shift+Tab)
// moves the focus to the next (previous) field, Enter confirms, and the paste gesture
// inserts the clipboard's first line. One field has the focus at a time; while one has it
// the backend reports typed text (Backend::SetTextInputActive).
//
// Looks: `textComponent` shows the text (as it is written: never as rich text), bullets
// for a password; `placeholder` shows while the text is empty; `caret` is a thin image
// that blinks at the caret while the field has the focus. The three are children of the
// field's object, placed by the screen that builds it; a text wider than its label scrolls
// so that the caret stays in sight. The field's object needs a rectangle and an image that
// takes touches (its background). The focused field's text, caret, kind and rectangle go to
// the backend whenever they change (Backend::SetTextInputField), for an on-screen keyboard.
//
// Keys reach the focused field only while GUI input is on (EventSystem) and the field is
// active, enabled and interactable. Everything runs in the field's Update, in step 3 of
// the frame, over the frame's input events in the order they came.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"

namespace lanesmith::engine {

class Image;
class Text;

class TextField : public Component {
public:
    // Password shows bullets; Email shows the text but asks an on-screen keyboard for its
    // address layout.
    enum class ContentType { Standard, Password, Email };
    using Listener = std::function<void()>;

    static constexpr const char* kMaskCharacter = "\u2022";

    Text* textComponent = nullptr;
    Text* placeholder = nullptr;
    Image* caret = nullptr;
    ContentType contentType = ContentType::Standard;
    std::size_t characterLimit = 0;  // in characters; 0: none
    bool interactable = true;
    float caretBlinkSeconds = 0.53f;  // on, then off, for this long each

    const std::string& text() const { return text_; }
    // Replaces the text (control characters dropped, cut at the limit) and puts the caret at
    // its end. Value-changed listeners run when the text changes.
    void SetText(std::string_view text);
    // The caret as a byte offset into text(), always between whole characters.
    std::size_t caretPosition() const { return caret_; }

    bool isFocused() const { return focused_ == this; }
    // Takes the focus (the caret goes to the end of the text).
    void Focus();
    // Gives the focus up, if this field has it.
    void Blur();
    // The field with the focus, or null.
    static TextField* focused() { return focused_; }

    // Enter on the focused field.
    void AddSubmitListener(Listener listener) { submit_.push_back(std::move(listener)); }
    void AddValueChangedListener(Listener listener) { changed_.push_back(std::move(listener)); }

    // What the field shows for its text: the text itself, or one bullet per character.
    std::string DisplayText() const;

protected:
    void Awake() override;
    void Update(float dt) override;
    void LateUpdate(float dt) override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Hands this frame's key and text events to the focused field, in order.
    static void DispatchFrame(int frame);
    void HandleKey(int key);
    void Insert(std::string_view typed);
    void EraseBefore();
    void EraseAfter();
    void Changed();
    void FocusNeighbour(bool backwards);
    bool AcceptsInput() const;
    void Refresh();
    void Layout(float boxWidth);
    // Tells the backend what the player sees of the focused field, when that changed.
    void ReportToBackend();
    static void SetFocus(TextField* field);

    std::string text_;
    std::size_t caret_ = 0;
    std::size_t scroll_ = 0;  // first shown character of DisplayText(), in characters
    double lastEdit_ = 0;
    // What the label shows was laid out for these.
    struct LaidOut {
        std::string text;
        std::size_t caret = 0;
        float width = -1;
        ContentType type = ContentType::Standard;
        float caretX = 0;  // from the label's left edge
    } laidOut_;
    std::vector<Listener> submit_;
    std::vector<Listener> changed_;

    int handledFrame_ = -1;  // the last frame whose events this field was handed

    static TextField* focused_;
};

}  // namespace lanesmith::engine
