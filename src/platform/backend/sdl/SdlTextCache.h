#pragma once
// Internal to the SDL backend. Labels laid out into glyphs of the atlas, kept per label and
// laid out again only when the label's revision, its pixel size or the box it is laid out
// in changes. Colour tags colour the glyphs; wrapping and cutting follow Text's rules.
// Laying out allocates nothing once a label has held text as long before. Labels not drawn
// for a while (hidden or destroyed) give their place back.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/backend/sdl/SdlGlyphAtlas.h"
#include "platform/gui/RichText.h"

namespace lanesmith::engine {

class Text;

class SdlTextCache {
public:
    static constexpr int kIdleFrames = 600;

    // One glyph of a laid-out label: where its pen stands (pixels from the label's corner,
    // at the top of its line) and its colour.
    struct PlacedGlyph {
        SdlGlyphAtlas::Glyph* glyph;
        char32_t codePoint;
        int x, y;
        Color color;
    };

    struct Label {
        // What every frame reads first, together.
        std::uint64_t id = 0;  // the Text's; 0 for a free slot
        int width = 0, height = 0;  // pixels; 0 for a label with nothing to show
        unsigned revision = 0;
        int pixelSize = 0, boxWidth = 0, boxHeight = 0;
        int lastUsed = 0;
        SdlGlyphAtlas::Face* face = nullptr;
        std::vector<PlacedGlyph> glyphs;
    };

    explicit SdlTextCache(SdlGlyphAtlas& atlas) : atlas_(atlas) {}
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The label laid out for a box of `boxWidth` x `boxHeight` pixels at `pixelSize`.
    Label& Prepare(const Text& text, int pixelSize, int boxWidth, int boxHeight, int frame);
    // The width in pixels of one line of plain `utf8` at `pixelSize`, as SDL2_ttf measures it.
    int Width(std::string_view utf8, int pixelSize, bool bold);
    // Frees labels not drawn for kIdleFrames frames; their slots go to the next new labels.
    void Sweep(int frame);

    int layouts = 0;  // labels laid out, since the counter was last reset

private:
    struct Piece {
        std::uint32_t begin, length;
        Color color;
        int x, width;
    };
    // A visual line: pieces_[first, first + count).
    struct Line {
        std::size_t first = 0, count = 0;
        int width = 0;
    };

    // The text's label, or null when it has none.
    Label* Find(const Text& text);
    int Measure(SdlGlyphAtlas::Face& face, std::string_view text);
    void LayOutLabel(const Text& text, Label& label);
    // Lays out the parsed spans of `text` into lines_ for the label's box; whether all of it
    // fits (no line cut, none wider than the box).
    bool LayOut(const Text& text, SdlGlyphAtlas::Face& face, const Label& label, int lineSkip);
    // Lays out one logical line (spans between breaks) into visual lines appended to lines_.
    void WrapLine(SdlGlyphAtlas::Face& face, std::string_view source, const RichSpan* first,
                  const RichSpan* last, int maxWidth);
    // The glyphs of the laid-out lines into the label.
    void Place(const Text& text, SdlGlyphAtlas::Face& face, int lineSkip, Label& label);

    SdlGlyphAtlas& atlas_;
    // Looked up every frame for every label: by the slot the Text keeps (Text::cacheSlot),
    // no hashing. A Text destroyed leaves its label idle until Sweep frees the slot.
    std::vector<Label> labels_;
    std::vector<std::uint32_t> freeSlots_;
    // Working storage, reused from one layout to the next.
    std::vector<RichSpan> spans_;
    std::vector<Piece> pieces_, carried_;
    std::vector<Line> lines_, ordered_;
    std::vector<std::pair<std::size_t, std::size_t>> logical_, groups_;
};

}  // namespace lanesmith::engine
