/*
 * Checks how marked-up text is split into coloured spans and line breaks, and how colour values
 * are read. Pieces runs the parser and turns its spans, which are offsets into the source, into
 * text and colour pairs that can be compared and printed. A table of cases drives most of the
 * checks; the separate tests cover rich text switched off, deep nesting, tag removal and single
 * colours.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gui/RichText.h"

namespace lanesmith::engine {
namespace {

// A grey that no tag in the cases asks for, so a span left in the base colour can't be mistaken
// for a tagged one.
constexpr Color kBase{0.5f, 0.5f, 0.5f, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 1, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// A span as the test reads it: its text (or "\n" for a break) and its colour.
struct Piece {
    std::string text;
    Color color;
    friend bool operator==(const Piece&, const Piece&) = default;
};

// Lets GoogleTest print readable pieces when a comparison fails; it is found because it shares a
// namespace with Piece.
std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "{\"" << p.text << "\" " << p.color.r << "," << p.color.g << "," << p.color.b
               << "," << p.color.a << "}";
}

// The span offsets are resolved into owned strings while the source text is still at hand. A break
// reads as "\n" whichever form it had in the source, so "\r\n" and "<br>" compare alike.
std::vector<Piece> Pieces(std::string_view text, bool rich = true) {
    std::vector<RichSpan> spans;
    RichText::Parse(text, kBase, rich, spans);
    std::vector<Piece> pieces;
    for (const RichSpan& s : spans)
        pieces.push_back(
            {s.lineBreak ? "\n" : std::string(text.substr(s.begin, s.length)), s.color});
    return pieces;
}

// Takes red from the top byte and alpha from the lowest: 0xF7C31580 gives an alpha of 128 / 255,
// about 0.5.
Color Hex(unsigned rgba) {
    return {static_cast<float>((rgba >> 24) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgba >> 8) & 0xff) / 255.0f,
            static_cast<float>(rgba & 0xff) / 255.0f};
}

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct Case {
    const char* name;
    const char* text;
    std::vector<Piece> expected;
};

class RichTextParse : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextParse, GivesTheSpansAndColours) {
    EXPECT_EQ(Pieces(GetParam().text), GetParam().expected);
}

// Some rules the table pins down: a short value doubles each digit, so F80 means FF8800; six
// digits imply full alpha; a closing tag returns to the colour outside it; a stray one vanishes
// but still splits the text in two; a tag that can't be read stays as text; and a break carries
// the colour in force at that point.
INSTANTIATE_TEST_SUITE_P(
    Tags, RichTextParse,
    ::testing::Values(
        Case{"plain", "plain", {{"plain", kBase}}},
        Case{"named", "a<color=red>b</color>c", {{"a", kBase}, {"b", kRed}, {"c", kBase}}},
        Case{"name_any_case", "<COLOR=Yellow>x</Color>", {{"x", kYellow}}},
        Case{"quoted", "<color=\"red\">x</color>", {{"x", kRed}}},
        Case{"hex6", "<color=#F7C315>x</color>", {{"x", Hex(0xF7C315FF)}}},
        Case{"hex8", "<color=#F7C31580>x</color>", {{"x", Hex(0xF7C31580)}}},
        Case{"short_form", "<#F7C315FF>gold</color>!", {{"gold", Hex(0xF7C315FF)}, {"!", kBase}}},
        Case{"short_digits", "<#F80>x", {{"x", Hex(0xFF8800FF)}}},
        Case{"nested",
             "<color=red>r<color=yellow>y</color>r</color>b",
             {{"r", kRed}, {"y", kYellow}, {"r", kRed}, {"b", kBase}}},
        Case{"unclosed_runs_to_the_end",
             "a<color=red>b\nc",
             {{"a", kBase}, {"b", kRed}, {"\n", kRed}, {"c", kRed}}},
        Case{"stray_close_is_dropped", "a</color>b", {{"a", kBase}, {"b", kBase}}},
        Case{"close_too_many", "<color=red>a</color></color>b", {{"a", kRed}, {"b", kBase}}},
        Case{"unknown_tag_is_literal", "<b>x</b>", {{"<b>x</b>", kBase}}},
        Case{"bad_colour_is_literal", "<color=nope>x", {{"<color=nope>x", kBase}}},
        Case{"bad_hex_is_literal", "<#12345>x", {{"<#12345>x", kBase}}},
        Case{"lone_bracket", "a < b", {{"a < b", kBase}}},
        Case{"open_bracket_at_end", "a <color=red", {{"a <color=red", kBase}}},
        Case{"line_breaks",
             "a\nb\r\nc<br>d",
             {{"a", kBase},
              {"\n", kBase},
              {"b", kBase},
              {"\n", kBase},
              {"c", kBase},
              {"\n", kBase},
              {"d", kBase}}},
        Case{"empty_lines", "\n\n", {{"\n", kBase}, {"\n", kBase}}},
        Case{"log_line",
             "<color=white>[now]text</color>\n<color=red>[now]boom - e : trace</color>\n",
             {{"[now]text", kWhite},
              {"\n", kBase},
              {"[now]boom - e : trace", kRed},
              {"\n", kBase}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the tags lose their meaning; a line break still splits the text.
TEST(RichText, TakesMarkupLiterallyWhenRichTextIsOff) {
    EXPECT_EQ(Pieces("<color=red>x</color>\ny", false),
              (std::vector<Piece>{{"<color=red>x</color>", kBase}, {"\n", kBase}, {"y", kBase}}));
}

// Tags with no text between them yield no spans, so 80 tags leave just two pieces. The colour must
// be back at the base after the last closing tag.
TEST(RichText, NestingDeeperThanTheStackKeepsWorking) {
    std::string text;
    for (int i = 0; i < 40; ++i) text += "<color=red>";
    text += "deep";
    for (int i = 0; i < 40; ++i) text += "</color>";
    text += "out";
    const auto pieces = Pieces(text);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0], (Piece{"deep", kRed}));
    EXPECT_EQ(pieces[1], (Piece{"out", kBase}));
}

// A break tag turns into a newline, while an unknown tag is kept because the parser treats it as
// text.
TEST(RichText, PlainTextDropsTheTags) {
    EXPECT_EQ(RichText::PlainText("<color=red>a</color><br>b <b>c</b>"), "a\nb <b>c</b>");
}

// A name has to match as a whole: "reddish" is refused although it starts with "red".
TEST(RichText, ParsesColourValues) {
    EXPECT_EQ(RichText::ParseColor("red"), kRed);
    EXPECT_EQ(RichText::ParseColor("#FFFFFF80"), Hex(0xFFFFFF80));
    EXPECT_EQ(RichText::ParseColor("#fff"), kWhite);
    EXPECT_FALSE(RichText::ParseColor("#GGGGGG"));
    EXPECT_FALSE(RichText::ParseColor(""));
    EXPECT_FALSE(RichText::ParseColor("reddish"));
}

}  // namespace
}  // namespace lanesmith::engine
