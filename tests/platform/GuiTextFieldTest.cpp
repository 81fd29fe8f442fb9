/*
 * Drives editable text fields with injected key, text and pointer events and checks the text,
 * caret, focus and label that result, along with what the backend is told for an on-screen
 * keyboard. The fixture builds a field from its label, placeholder and caret objects and offers
 * helpers that queue input. Queued input has no effect until the harness steps a frame, so a test
 * injects, steps, then checks. The fields share one focus, held at TextField::focused(), and typed
 * text goes to the field that has it.
 */
#include "platform/gui/TextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

struct GuiTextFieldTest : ::testing::Test {
    // Members initialise in the order they are declared, so the harness must stay above `events`,
    // whose initialiser already creates an object.
    EngineHarness h;
    EventSystem* events = Object::Create("EventSystem")->AddComponent<EventSystem>();

    // Fields start at x 100 and are 80 tall, which the tap points and the expected positions rely
    // on. The label is inset by 10 on both sides: a width of 200 leaves it 180.
    TextField* MakeField(const std::string& name, float y, float width = 400) {
        Object* o = Object::Create(name);
        o->AddComponent<RectTransform>()->Place(100, y, width, 80);
        o->AddComponent<Image>();
        auto* field = o->AddComponent<TextField>();
        Object* label = Object::Create("Text", o);
        label->AddComponent<RectTransform>()->Place(10, 0, width - 20, 80);
        field->textComponent = label->AddComponent<Text>();
        Object* hint = Object::Create("Placeholder", o);
        hint->AddComponent<RectTransform>()->Stretch();
        field->placeholder = hint->AddComponent<Text>();
        Object* caret = Object::Create("Caret", o);
        caret->AddComponent<RectTransform>();
        field->caret = caret->AddComponent<Image>();
        return field;
    }
    // Press and release land in the same frame. The parameter's type is spelled engine::Key
    // because this method's own name hides the enum inside the fixture.
    void Key(engine::Key key) {
        Input::Inject({InputEventType::KeyDown, key});
        Input::Inject({InputEventType::KeyUp, key});
    }
    void Type(const std::string& text) { Input::InjectText(text); }
    void Tap(Vector2 p) {
        Input::Inject({InputEventType::PointerDown, engine::Key::Unknown, p});
        Input::Inject({InputEventType::PointerUp, engine::Key::Unknown, p});
    }
};

TEST_F(GuiTextFieldTest, EditingKeysActAtTheCaret) {
    // Each case types into an empty focused field, then presses the keys, in one frame.
    struct Case {
        const char* typed;
        std::vector<engine::Key> keys;
        const char* then;  // typed after the keys
        const char* expected;
        std::size_t caret;
    };
    using K = engine::Key;
    // Carets are byte offsets, not character counts: Home and Right before a two-byte character
    // end at 2. With "abc", Home and Right put the caret at 1, X goes in there, and the caret ends
    // after it at 2. The literal with \x7F is split because the hex escape would otherwise take
    // the c as another digit.
    const Case cases[] = {
        {"abc", {}, "", "abc", 3},
        {"abc", {K::Backspace}, "", "ab", 2},
        {"abc", {K::Left, K::Backspace}, "", "ac", 1},
        {"abc", {K::Home, K::Delete}, "", "bc", 0},
        {"abc", {K::Home, K::Right}, "X", "aXbc", 2},
        {"abc", {K::Left, K::Left, K::End}, "d", "abcd", 4},
        {"", {K::Backspace, K::Delete, K::Left}, "", "", 0},
        {"abc", {K::Delete}, "", "abc", 3},
        // A two-byte character goes as one.
        {"a\xC3\xA9", {K::Backspace}, "", "a", 1},
        {"\xC3\xA9z", {K::Home, K::Right}, "", "\xC3\xA9z", 2},
        {"\xC3\xA9z", {K::Home, K::Delete}, "", "z", 0},
        // Control characters never get in; a line break ends what is taken.
        {"a\tb\x7F"
         "c",
         {},
         "",
         "abc",
         3},
    };
    TextField* field = MakeField("Field", 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        field->SetText("");
        field->Focus();
        Type(c.typed);
        // Text and keys share one frame, so they must be applied in the order they were queued:
        // were the keys handled first, the Backspace of the second case would find an empty field
        // and "abc" would stay.
        for (engine::Key k : c.keys) Key(k);
        Type(c.then);
        h.Step();
        EXPECT_EQ(field->text(), c.expected);
        EXPECT_EQ(field->caretPosition(), c.caret);
    }
}

TEST_F(GuiTextFieldTest, TabMovesTheFocusOnAndBackAndSkipsHiddenFields) {
    TextField* name = MakeField("Name", 100);
    TextField* hidden = MakeField("Hidden", 200);
    TextField* password = MakeField("Password", 300);
    // Created between the other two and placed between them, so Tab has to pass over it whichever
    // order it follows.
    hidden->gameObject().SetActive(false);
    h.Step();
    name->Focus();
    Type("ann");
    Key(engine::Key::Tab);
    Type("secret");  // the rest of the frame goes to the field Tab moved to
    h.Step();
    EXPECT_EQ(name->text(), "ann");
    EXPECT_EQ(password->text(), "secret");
    EXPECT_TRUE(password->isFocused());

    Key(engine::Key::Tab);  // wraps around
    h.Step();
    EXPECT_TRUE(name->isFocused());
    Input::Inject({InputEventType::KeyDown, engine::Key::Shift});
    Key(engine::Key::Tab);
    Input::Inject({InputEventType::KeyUp, engine::Key::Shift});
    h.Step();
    EXPECT_TRUE(password->isFocused());
    EXPECT_EQ(hidden->text(), "");
}

// A real key is down for a frame or more: its press arrives alone, its release later.
TEST_F(GuiTextFieldTest, ATabHeldOverFramesMovesTheFocusOneFieldEachWay) {
    TextField* fields[] = {MakeField("Name", 100), MakeField("Password", 200),
                           MakeField("Email", 300)};
    h.Step();
    fields[0]->Focus();
    struct Case {
        bool shift;
        int focused;  // after the press
    };
    // With three fields, a step on and a step back from the same field end in different places.
    // From index 0 the focus goes to 1, to 2, wraps to 0, then goes back past the start to 2, and
    // back to 1.
    const Case cases[] = {{false, 1}, {false, 2}, {false, 0}, {true, 2}, {true, 1}};
    for (const Case& c : cases) {
        if (c.shift) Input::Inject({InputEventType::KeyDown, engine::Key::Shift});
        h.Step();
        // The press and the release are stepped apart: a focus moved by both would be one field
        // too far at the second check.
        Input::Inject({InputEventType::KeyDown, engine::Key::Tab});
        h.Step();
        EXPECT_TRUE(fields[c.focused]->isFocused()) << c.focused << (c.shift ? " back" : "");
        Input::Inject({InputEventType::KeyUp, engine::Key::Tab});
        if (c.shift) Input::Inject({InputEventType::KeyUp, engine::Key::Shift});
        h.Step();
        EXPECT_TRUE(fields[c.focused]->isFocused()) << "the release moves nothing";
    }
}

// What an on-screen keyboard starts from: the focused field's text, caret, kind, limit and
// place, sent again whenever one of them changes.
TEST_F(GuiTextFieldTest, TheFocusedFieldIsReportedToTheBackendAsItChanges) {
    using Kind = TextInputField::Kind;
    TextField* name = MakeField("Name", 100);
    // Width, kind and limit differ from Name's, so a report left over from that field can't pass
    // for this one.
    TextField* mail = MakeField("Mail", 300, 500);
    TextField* secret = MakeField("Secret", 500);
    mail->contentType = TextField::ContentType::Email;
    mail->characterLimit = 254;
    secret->contentType = TextField::ContentType::Password;
    name->SetText("ann");
    const Backend& backend = h.engine().backend();
    h.Step();
    struct Expected {
        std::string text;
        std::size_t caret;
        Kind kind;
        float y, width;
        std::size_t limit = 0;
    };
    const auto expect = [&](const Expected& e) {
        const TextInputField& field = backend.textInputField();
        EXPECT_EQ(field.text, e.text);
        EXPECT_EQ(field.caret, e.caret);
        EXPECT_EQ(field.kind, e.kind);
        EXPECT_EQ(field.limit, e.limit);
        EXPECT_EQ(field.position, (Vector2{100, e.y}));
        EXPECT_EQ(field.size, (Vector2{e.width, 80}));
    };
    // Inside Name, which spans x 100 to 500 and y 100 to 180. The caret is expected at 3, the end
    // of "ann".
    Tap({150, 140});
    h.Step();
    expect({"ann", 3, Kind::Text, 100, 400});
    // From caret 3, Left gives 2; the two-byte character goes in there and moves the caret to 4,
    // before the last n.
    Key(engine::Key::Left);
    Type("\xC3\xA9");
    h.Step();
    expect({"an\xC3\xA9n", 4, Kind::Text, 100, 400});
    Key(engine::Key::Tab);
    h.Step();
    expect({"", 0, Kind::Email, 300, 500, 254});
    EXPECT_EQ(mail->DisplayText(), "") << "an address shows as it is typed";
    Type("a@b");
    h.Step();
    EXPECT_EQ(mail->DisplayText(), "a@b");
    Key(engine::Key::Tab);
    Type("pw");
    h.Step();
    // The report carries the password as typed; the mask is for the label.
    expect({"pw", 2, Kind::Password, 500, 400});
}

TEST_F(GuiTextFieldTest, ATapFocusesAndTextInputFollowsTheFocus) {
    TextField* first = MakeField("First", 100);
    TextField* second = MakeField("Second", 300);
    Backend& backend = h.engine().backend();
    h.Step();
    EXPECT_FALSE(backend.textInputActive());
    Type("lost");  // nobody has the focus
    h.Step();
    Tap({200, 340});
    h.Step();
    EXPECT_TRUE(second->isFocused());
    EXPECT_TRUE(backend.textInputActive());
    Type("x");
    h.Step();
    EXPECT_EQ(second->text(), "x");
    EXPECT_EQ(first->text(), "");

    second->gameObject().SetActive(false);  // a closed screen gives the focus up
    // No Step comes in between: the focus and the backend's text input must end within SetActive
    // itself.
    EXPECT_EQ(TextField::focused(), nullptr);
    EXPECT_FALSE(backend.textInputActive());
}

TEST_F(GuiTextFieldTest, EnterConfirmsAndPasteTakesTheClipboardsFirstLine) {
    TextField* field = MakeField("Field", 100);
    int submitted = 0;
    field->AddSubmitListener([&] { ++submitted; });
    h.engine().backend().SetClipboardText("pa\tste\nsecond line");
    field->Focus();
    Type("<b>");
    Key(engine::Key::Paste);
    Key(engine::Key::Enter);
    h.Step();
    // The tab is dropped and the line break ends the paste, so "paste" follows "<b>", which stays
    // as typed. That line break does not submit; Enter does, once.
    EXPECT_EQ(field->text(), "<b>paste");
    EXPECT_EQ(submitted, 1);
}

TEST_F(GuiTextFieldTest, KeysDoNothingWhileInputIsOffOrTheFieldIsNotInteractable) {
    TextField* field = MakeField("Field", 100);
    field->Focus();
    events->SetEnabled(false);
    Type("a");
    h.Step();
    events->SetEnabled(true);
    field->interactable = false;
    Type("b");
    h.Step();
    field->interactable = true;
    Type("c");
    h.Step();
    // "a" and "b" are dropped, not kept for later: held back, they would turn up ahead of the "c".
    // The focus lasts through both switches, as "c" arrives with no second Focus().
    EXPECT_EQ(field->text(), "c");
}

TEST_F(GuiTextFieldTest, TheLimitCountsCharactersAndHoldsForTypingPasteAndSetText) {
    TextField* field = MakeField("Field", 100);
    field->characterLimit = 4;
    field->SetText("abcdef");
    EXPECT_EQ(field->text(), "abcd");
    field->SetText("ab");
    field->Focus();
    // Two places are left, and each of these characters takes two bytes. The first two fit and the
    // third is refused, which leaves four characters in six bytes; a limit on bytes would have
    // stopped after one.
    Type("\xC3\xA9\xC3\xA9\xC3\xA9");
    h.Step();
    EXPECT_EQ(field->text(), "ab\xC3\xA9\xC3\xA9");
}

TEST_F(GuiTextFieldTest, APasswordShowsBulletsAndLongTextScrollsToTheCaret) {
    TextField* field = MakeField("Field", 100, 200);
    field->contentType = TextField::ContentType::Password;
    field->Focus();
    // Five characters in six bytes, so five bullets are expected; masking by byte would show six.
    Type("h\xC3\xA9llo");
    h.Step();
    const std::string bullets = std::string(TextField::kMaskCharacter) + TextField::kMaskCharacter +
                                TextField::kMaskCharacter + TextField::kMaskCharacter +
                                TextField::kMaskCharacter;
    EXPECT_EQ(field->textComponent->text(), bullets);
    EXPECT_FALSE(field->placeholder->gameObject().activeSelf());
    EXPECT_FALSE(field->textComponent->richText());

    field->contentType = TextField::ContentType::Standard;
    field->SetText(std::string(40, 'w') + "END");
    h.Step();
    // The label shows the end, where the caret is, and only as much as fits its 180 units.
    const std::string shown = field->textComponent->text();
    EXPECT_LT(shown.size(), 43u);
    EXPECT_EQ(shown.substr(shown.size() - 3), "END");
    Backend& backend = h.engine().backend();
    EXPECT_LE(backend.MeasureText(shown, field->textComponent->fontSize(), false), 180.0f);
    // The field is still focused here: the placeholder comes back because the text is empty,
    // whatever the focus.
    field->SetText("");
    h.Step();
    EXPECT_TRUE(field->placeholder->gameObject().activeSelf());
}

TEST_F(GuiTextFieldTest, TheCaretBlinksOnlyInTheFocusedField) {
    TextField* field = MakeField("Field", 100);
    h.Step();
    EXPECT_FALSE(field->caret->gameObject().activeSelf());
    field->Focus();
    h.Step();
    EXPECT_TRUE(field->caret->gameObject().activeSelf());
    // Just past one blink interval, so the caret has turned off and not yet come back on.
    h.AdvanceSeconds(field->caretBlinkSeconds + 0.05);
    EXPECT_FALSE(field->caret->gameObject().activeSelf());
    Type("a");  // typing shows it at once
    // Unless typing restarted the blink, the caret would still be in its off part after this one
    // frame.
    h.Step();
    EXPECT_TRUE(field->caret->gameObject().activeSelf());
}

}  // namespace
}  // namespace lanesmith::engine
