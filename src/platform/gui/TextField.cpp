#include "platform/gui/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/Image.h"
#include "platform/gui/PointerListener.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"

namespace lanesmith::engine {

TextField* TextField::focused_ = nullptr;

namespace {

// Every live field, in creation order: the order Tab walks.
std::vector<TextField*>& Fields() {
    static std::vector<TextField*> fields;
    return fields;
}

bool IsContinuation(char c) {
    // UTF-8 continuation bytes have the top bits 10. A bullet is E2 80 A2: the first byte starts
    // the character, the other two match here.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::size_t CountCharacters(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuation(c); }));
}

// Byte offset of character `index` (clamped to the end).
std::size_t OffsetOfCharacter(std::string_view text, std::size_t index) {
    // Steps over a lead byte and then its continuation bytes. In "a•b", index 2 gives byte 4: one
    // for the "a" and three for the bullet.
    std::size_t at = 0;
    for (std::size_t n = 0; at < text.size() && n < index; ++n) {
        ++at;
        while (at < text.size() && IsContinuation(text[at])) ++at;
    }
    return at;
}

// One line of text a field may hold: up to the first line break, without control
// characters.
std::string Clean(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\n' || c == '\r') break;
        // Without the cast, bytes from 0x80 up could be negative where char is signed, and
        // accented letters would be dropped as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F) continue;
        out += c;
    }
    return out;
}

}  // namespace

void TextField::Awake() {
    Fields().push_back(this);
    auto* touch = gameObject().GetComponent<PointerListener>();
    if (!touch) touch = gameObject().AddComponent<PointerListener>();
    touch->AddPointerDownListener([this](Vector2) {
        if (interactable) Focus();
    });
}

void TextField::OnDisable() {
    Blur();
}

void TextField::OnDestroy() {
    // The focus must go before the object does, or focused_ would point at a destroyed field.
    Blur();
    std::erase(Fields(), this);
}

void TextField::SetFocus(TextField* field) {
    if (focused_ == field) return;
    focused_ = field;
    // With no current engine the focus still changes, but there is no backend to tell.
    if (Engine::HasCurrent()) Engine::Current().backend().SetTextInputActive(field != nullptr);
}

void TextField::Focus() {
    // Only activity is tested here; the tap listener and FocusNeighbour check interactable
    // themselves before calling. Focusing a field that already has the focus still sends its caret
    // to the end.
    if (!isActiveAndEnabled()) return;
    SetFocus(this);
    caret_ = text_.size();
    lastEdit_ = Time::unscaledTime();
}

void TextField::Blur() {
    if (isFocused()) SetFocus(nullptr);
}

void TextField::SetText(std::string_view text) {
    std::string cleaned = Clean(text);
    if (characterLimit > 0 && CountCharacters(cleaned) > characterLimit)
        cleaned.resize(OffsetOfCharacter(cleaned, characterLimit));
    // The caret and scroll are reset even when the text turns out the same; only the listeners
    // depend on a real change.
    caret_ = cleaned.size();
    scroll_ = 0;
    if (cleaned == text_) return;
    text_ = std::move(cleaned);
    Changed();
}

std::string TextField::DisplayText() const {
    if (contentType != ContentType::Password) return text_;
    std::string masked;
    for (std::size_t n = CountCharacters(text_); n > 0; --n) masked += kMaskCharacter;
    return masked;
}

bool TextField::AcceptsInput() const {
    return isFocused() && interactable && isActiveAndEnabled() && EventSystem::IsInputEnabled();
}

void TextField::Update(float /*dt*/) {
    // The focused field hands the whole frame out; a field Tab moved the focus to during
    // that walk has had its share already.
    const int frame = Time::frameCount();
    if (isFocused() && handledFrame_ != frame) DispatchFrame(frame);
}

void TextField::DispatchFrame(int frame) {
    // By index, and the focus read again for every event: Tab moves it mid-frame, and a
    // listener may inject input (which lands in a later frame).
    const std::vector<InputEvent>& events = Engine::Current().input().frameEvents;
    for (std::size_t i = 0; i < events.size(); ++i) {
        TextField* field = focused_;
        if (!field) return;
        field->handledFrame_ = frame;
        if (!field->AcceptsInput()) return;
        const InputEvent event = events[i];
        if (event.type == InputEventType::Text)
            field->Insert(event.typed());
        else if (event.type == InputEventType::KeyDown)
            field->HandleKey(static_cast<int>(event.key));
    }
    // A Tab as the frame's last event (its key still down) must not be handed out again by
    // the field it moved the focus to.
    if (focused_) focused_->handledFrame_ = frame;
}

void TextField::HandleKey(int key) {
    switch (static_cast<Key>(key)) {
        case Key::Backspace:
            EraseBefore();
            break;
        case Key::Delete:
            EraseAfter();
            break;
        case Key::Left:
            // The decrement sits in the condition, so the caret moves back at least one byte and
            // on to a lead byte: after "a•" it goes from 4 to 1.
            while (caret_ > 0 && IsContinuation(text_[--caret_])) {
            }
            break;
        case Key::Right:
            if (caret_ < text_.size())
                while (++caret_ < text_.size() && IsContinuation(text_[caret_])) {
                }
            break;
        case Key::Home:
            caret_ = 0;
            break;
        case Key::End:
            caret_ = text_.size();
            break;
        case Key::Tab:
            FocusNeighbour(Input::GetKey(Key::Shift));
            return;
        case Key::Paste:
            Insert(Clean(Engine::Current().backend().ClipboardText()));
            break;
        case Key::Enter: {
            // A copy: a listener may add listeners, or close the screen the field is on.
            const std::vector<Listener> listeners = submit_;
            for (const Listener& listener : listeners) listener();
            return;
        }
        default:
            return;
    }
    // Restarts the blink, so the caret is lit right after a key. Tab and Enter return earlier and
    // do not reach this.
    lastEdit_ = Time::unscaledTime();
}

void TextField::Insert(std::string_view typed) {
    std::string piece = Clean(typed);
    if (characterLimit > 0) {
        const std::size_t have = CountCharacters(text_);
        // The limit may have been lowered below the present length, and the unsigned subtraction
        // would then wrap. With a limit of 10 and 8 characters held, a paste of 5 keeps its first
        // 2.
        const std::size_t room = have >= characterLimit ? 0 : characterLimit - have;
        piece.resize(OffsetOfCharacter(piece, room));
    }
    if (piece.empty()) return;
    text_.insert(caret_, piece);
    caret_ += piece.size();
    lastEdit_ = Time::unscaledTime();
    Changed();
}

void TextField::EraseBefore() {
    if (caret_ == 0) return;
    std::size_t start = caret_ - 1;
    while (start > 0 && IsContinuation(text_[start])) --start;
    text_.erase(start, caret_ - start);
    // Moved before Changed runs, as a listener may read the caret or call SetText.
    caret_ = start;
    Changed();
}

void TextField::EraseAfter() {
    if (caret_ >= text_.size()) return;
    std::size_t end = caret_ + 1;
    while (end < text_.size() && IsContinuation(text_[end])) ++end;
    text_.erase(caret_, end - caret_);
    Changed();
}

void TextField::Changed() {
    // Iterates over a copy so that a listener can add another without invalidating the loop; the
    // new one first runs at the next change.
    const std::vector<Listener> listeners = changed_;
    for (const Listener& listener : listeners) listener();
}

void TextField::FocusNeighbour(bool backwards) {
    const std::vector<TextField*>& fields = Fields();
    const auto self = std::find(fields.begin(), fields.end(), this);
    if (self == fields.end()) return;
    const std::size_t count = fields.size();
    const auto at = static_cast<std::size_t>(self - fields.begin());
    for (std::size_t step = 1; step < count; ++step) {
        // Adding count before subtracting keeps the unsigned value from wrapping: with three
        // fields, going back from index 0 gives (0 + 3 - 1) % 3 = 2. The step never reaches count,
        // so the field does not pick itself.
        const std::size_t i = backwards ? (at + count - step) % count : (at + step) % count;
        TextField* next = fields[i];
        if (next->interactable && next->isActiveAndEnabled()) {
            next->Focus();
            return;
        }
    }
}

void TextField::LateUpdate(float /*dt*/) {
    Refresh();
    if (isFocused()) ReportToBackend();
}

void TextField::ReportToBackend() {
    using Kind = TextInputField::Kind;
    const Rect rect = GuiLayout::RectOf(gameObject());
    TextInputField field{text_,
                         caret_,
                         characterLimit,
                         contentType == ContentType::Password ? Kind::Password
                         : contentType == ContentType::Email  ? Kind::Email
                                                              : Kind::Text,
                         {rect.x, rect.y},
                         {rect.width, rect.height}};
    Backend& backend = Engine::Current().backend();
    if (!(field == backend.textInputField())) backend.SetTextInputField(field);
}

// Shows the part of the text around the caret that fits the label, and the caret.
void TextField::Refresh() {
    if (placeholder) placeholder->gameObject().SetActive(text_.empty());
    if (!textComponent) return;
    const Rect box = GuiLayout::RectOf(textComponent->gameObject());
    if (text_ != laidOut_.text || caret_ != laidOut_.caret || box.width != laidOut_.width ||
        contentType != laidOut_.type)
        Layout(box.width);

    if (!caret) return;
    const double sinceEdit = Time::unscaledTime() - lastEdit_;
    // A full cycle is on plus off, 1.06 seconds by default, with the first half lit. The floor
    // keeps fmod from dividing by zero when the blink time is 0.
    const double period = std::max(0.05, 2.0 * caretBlinkSeconds);
    const bool lit = isFocused() && std::fmod(sinceEdit, period) < period / 2;
    caret->gameObject().SetActive(lit);
    if (!lit) return;
    auto* caretRect = caret->gameObject().GetComponent<RectTransform>();
    if (!caretRect) return;
    const Rect field = GuiLayout::RectOf(gameObject());
    // Subtracting the field's corner turns the label's position into one relative to the caret's
    // parent. The caret is centred: in a label 40 high it starts 6 down and is 28 tall.
    caretRect->Place(box.x - field.x + laidOut_.caretX, box.y - field.y + box.height * 0.15f, 3,
                     box.height * 0.7f);
}

void TextField::Layout(float boxWidth) {
    laidOut_ = {text_, caret_, boxWidth, contentType, 0};
    const std::string display = DisplayText();
    // Counted in the real text, because byte offsets differ in the mask: caret byte 2 in "ab" is
    // byte 6 in two bullets.
    const std::size_t caretChar = CountCharacters(std::string_view(text_).substr(0, caret_));
    textComponent->SetRichText(false);
    textComponent->SetWrap(false);

    Backend& backend = Engine::Current().backend();
    const int size = textComponent->fontSize();
    const bool bold = textComponent->bold();
    auto width = [&](std::size_t from, std::size_t to) {
        const std::size_t a = OffsetOfCharacter(display, from);
        const std::size_t b = OffsetOfCharacter(display, to);
        return backend.MeasureText(std::string_view(display).substr(a, b - a), size, bold);
    };
    const float room = std::max(1.0f, boxWidth - 4);
    // First scrolls back if the caret has moved left of the shown part, then forward until the
    // stretch up to the caret fits. With 10-unit characters, room for 96 and the caret at 15,
    // scroll_ ends at 6, since nine characters take 90.
    scroll_ = std::min(scroll_, caretChar);
    while (scroll_ < caretChar && width(scroll_, caretChar) > room) ++scroll_;
    const std::size_t total = CountCharacters(display);
    // Starts at the caret, so text after it only fills the room left over.
    std::size_t end = caretChar;
    while (end < total && width(scroll_, end + 1) <= room) ++end;
    const std::size_t a = OffsetOfCharacter(display, scroll_);
    textComponent->SetText(display.substr(a, OffsetOfCharacter(display, end) - a));
    laidOut_.caretX = width(scroll_, caretChar);
}

}  // namespace lanesmith::engine
