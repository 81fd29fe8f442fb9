#pragma once
// Internal to the SDL backend. Labels rasterised with SDL2_ttf, one texture per label,
// made again only when the label's revision, its pixel size or the box it is laid out in
// changes. Colour tags become coloured pieces; wrapping and cutting follow Text's rules.
// Labels not drawn for a while (hidden or destroyed) give their texture back.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/RichText.h"

namespace lanesmith::engine {

class Text;

class SdlTextCache {
public:
    static constexpr int kIdleFrames = 600;

    // The software renderer rebuilds a texture's blitter, allocating, whenever a copy is
    // drawn another way than the one before (stretched or not, translucent or not). A label
    // that keeps changing ways (a pulsing caption, a pooled number that fades in every life)
    // gets a copy of its texture for each way but one it is drawn in, once it has changed
    // ways kChangesForCopies times.
    static constexpr int kWays = 4;  // stretched x 2 + translucent
    static constexpr int kChangesForCopies = 4;
    static constexpr int kChangeGapFrames = 240;

    struct Label {
        // What every frame reads first, together.
        std::uint64_t id = 0;            // the Text's; 0 for a free slot
        SDL_Texture* texture = nullptr;  // null for a label with nothing to show
        int width = 0, height = 0;       // pixels
        unsigned revision = 0;
        int pixelSize = 0, boxWidth = 0, boxHeight = 0;
        int lastUsed = 0;
        SDL_Texture* ways[kWays] = {};  // the copies, once the label keeps changing ways
        bool wantsCopies = false;
        unsigned seenWays = 0;  // bit per way drawn since the label was last made
        int lastWay = -1, changes = 0, lastChangeFrame = -1000;
    };

    // Throws nothing; the fonts were checked by the backend before.
    SdlTextCache(SDL_Renderer* renderer, Uint32 textureFormat, std::filesystem::path regular,
                 std::filesystem::path bold);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The label laid out for a box of `boxWidth` x `boxHeight` pixels at `pixelSize`.
    const Label& Prepare(const Text& text, int pixelSize, int boxWidth, int boxHeight, int frame);
    // The texture to draw a prepared label with in `way` on the software renderer.
    SDL_Texture* TextureFor(const Text& text, int way, int frame);
    // The width in pixels of one line of plain `utf8` at `pixelSize`.
    int Width(std::string_view utf8, int pixelSize, bool bold);
    // Frees labels not drawn for kIdleFrames frames; their slots go to the next new labels.
    void Sweep(int frame);

    int rasterisations = 0;  // since the counter was last reset

private:
    struct Piece {
        std::uint32_t begin, length;
        Color color;
        int x, width;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
    };

    static void FreeTextures(Label& label);
    // The text's label, or null when it has none.
    Label* Find(const Text& text);
    SDL_Texture* Upload(SDL_Surface* pixels);
    TTF_Font* Font(int pixelSize, bool bold);
    int Measure(TTF_Font* font, std::string_view text);
    void Rasterise(const Text& text, Label& label);
    // Lays out the parsed spans of `text` into `lines` for the label's box; whether all of
    // it fits (no line cut, none wider than the box).
    bool LayOut(const Text& text, TTF_Font* font, const Label& label, int lineSkip,
                std::vector<Line>& lines);
    // Lays out one logical line (spans between breaks) into visual lines appended to `out`.
    void WrapLine(TTF_Font* font, std::string_view source, const RichSpan* first,
                  const RichSpan* last, int maxWidth, std::vector<Line>& out);

    SDL_Renderer* renderer_;
    Uint32 format_;
    std::filesystem::path regular_, bold_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    // Looked up every frame for every label: by the slot the Text keeps (Text::cacheSlot),
    // no hashing. A Text destroyed leaves its label idle until Sweep frees the slot.
    std::vector<Label> labels_;
    std::vector<std::uint32_t> freeSlots_;
    // Working storage, reused from one rasterisation to the next.
    std::vector<RichSpan> spans_;
    std::string scratch_;
};

}  // namespace lanesmith::engine
