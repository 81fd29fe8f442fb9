/*
 * Cuts text into coloured spans and line breaks in a single pass. Parse keeps a stack of open
 * colours and asks ReadTag about each '<' it meets in rich mode; whatever is not recognised as a
 * tag stays in the text as written. Spans hold byte offsets into the caller's string rather than
 * copies, so they mean something only together with that string. PlainText runs the same parser
 * and joins the pieces, so both agree on what is a tag.
 */
#include "platform/gui/RichText.h"

#include <array>
#include <cctype>
#include <utility>

namespace lanesmith::engine {
namespace {

struct NamedColor {
    std::string_view name;
    std::uint32_t rgb;
};

// Values are packed as red, green, blue from the high byte down, the order in which ParseColor
// unpacks them.
constexpr std::array<NamedColor, 23> kNamedColors{{
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for a negative char, which bytes above 127 can
    // be.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Color> ParseHex(std::string_view digits) {
    const std::size_t n = digits.size();
    if (n != 3 && n != 4 && n != 6 && n != 8) return std::nullopt;
    std::array<float, 4> channels{1, 1, 1, 1};
    // Three or four digits mean one per channel, six or eight mean two. With three or six the
    // fourth channel is not read and alpha stays 1.
    const std::size_t perChannel = n <= 4 ? 1 : 2;
    for (std::size_t c = 0; c < n / perChannel; ++c) {
        int value = 0;
        for (std::size_t k = 0; k < perChannel; ++k) {
            const int d = HexDigit(digits[c * perChannel + k]);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        // Multiplying by 17 repeats the digit: 15 becomes 255 and 8 becomes 136, which is 0x88.
        if (perChannel == 1) value *= 17;  // #F80 is #FF8800
        channels[c] = static_cast<float>(value) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

enum class TagKind { None, Open, Close, Break };

struct Tag {
    TagKind kind = TagKind::None;
    Color color;
    std::size_t length = 0;  // bytes from '<' to '>' inclusive
};

// Reads the tag that starts at text[at] == '<'; kind None when it is not one.
Tag ReadTag(std::string_view text, std::size_t at) {
    // Without a closing bracket, or with unknown content, the result has kind None and length 0,
    // so the caller has to check the kind before skipping. It then moves on by one byte, and a
    // real tag right after a stray '<' is still found.
    const std::size_t close = text.find('>', at + 1);
    if (close == std::string_view::npos) return {};
    const std::string_view inner = text.substr(at + 1, close - at - 1);
    const std::size_t length = close - at + 1;
    if (EqualsIgnoreCase(inner, "/color")) return {TagKind::Close, {}, length};
    if (EqualsIgnoreCase(inner, "br") || EqualsIgnoreCase(inner, "br/") ||
        EqualsIgnoreCase(inner, "br /"))
        return {TagKind::Break, {}, length};
    std::string_view value;
    // The '#' is kept in the value because ParseColor tells hex digits from a name by it.
    if (!inner.empty() && inner.front() == '#')
        value = inner;
    else if (inner.size() > 6 && EqualsIgnoreCase(inner.substr(0, 6), "color="))
        value = inner.substr(6);
    else
        return {};
    // The size check keeps a lone quote from matching as both ends, which would make the length
    // below wrap around.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (auto color = RichText::ParseColor(value)) return {TagKind::Open, *color, length};
    return {};
}

}  // namespace

std::optional<Color> RichText::ParseColor(std::string_view value) {
    if (value.empty()) return std::nullopt;
    if (value.front() == '#') return ParseHex(value.substr(1));
    for (const NamedColor& named : kNamedColors)
        if (EqualsIgnoreCase(named.name, value))
            return Color{static_cast<float>((named.rgb >> 16) & 0xff) / 255.0f,
                         static_cast<float>((named.rgb >> 8) & 0xff) / 255.0f,
                         static_cast<float>(named.rgb & 0xff) / 255.0f, 1};
    return std::nullopt;
}

// For a letter, a 6-byte colour tag, a letter, an 8-byte closing tag and a last letter, the text
// spans begin at 0, 7 and 16, each 1 long, and the third has the base colour again.
void RichText::Parse(std::string_view text, Color baseColor, bool rich,
                     std::vector<RichSpan>& out) {
    out.clear();
    // Colours of the open tags; the base colour sits at the bottom and is never popped.
    // Kept in a small fixed stack: deeper nesting than this keeps the innermost colours.
    constexpr std::size_t kMaxDepth = 32;
    std::array<Color, kMaxDepth> stack{};
    std::size_t depth = 0;
    stack[0] = baseColor;
    std::size_t runStart = 0;

    // Emits the text since runStart in the current colour, and nothing for an empty run, so
    // adjacent tags leave no empty spans.
    auto flush = [&](std::size_t end) {
        if (end > runStart)
            out.push_back({static_cast<std::uint32_t>(runStart),
                           static_cast<std::uint32_t>(end - runStart), stack[depth], false});
    };
    auto lineBreak = [&] { out.push_back({0, 0, stack[depth], true}); };

    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            flush(i);
            lineBreak();
            i += (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
            runStart = i;
            continue;
        }
        if (rich && c == '<') {
            const Tag tag = ReadTag(text, i);
            if (tag.kind != TagKind::None) {
                // Has to precede the switch: the text before the tag belongs to the colour that
                // was current until now.
                flush(i);
                switch (tag.kind) {
                    case TagKind::Open:
                        if (depth + 1 < kMaxDepth) ++depth;
                        stack[depth] = tag.color;
                        break;
                    case TagKind::Close:
                        // A closing tag with nothing open is swallowed without effect.
                        if (depth > 0) --depth;
                        break;
                    case TagKind::Break:
                        lineBreak();
                        break;
                    case TagKind::None:
                        break;
                }
                i += tag.length;
                runStart = i;
                continue;
            }
        }
        ++i;
    }
    flush(text.size());
}

std::string RichText::PlainText(std::string_view text) {
    std::vector<RichSpan> spans;
    Parse(text, Color::White(), true, spans);
    std::string plain;
    for (const RichSpan& span : spans) {
        // A break span carries no offsets, so a newline is written for it; a carriage return, a CR
        // LF pair and a break tag all come out as one '\n'.
        if (span.lineBreak)
            plain += '\n';
        else
            plain.append(text.substr(span.begin, span.length));
    }
    return plain;
}

}  // namespace lanesmith::engine
