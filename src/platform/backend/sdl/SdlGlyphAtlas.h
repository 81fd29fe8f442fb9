#pragma once
// Internal to the SDL backend. Glyphs rasterised with SDL2_ttf once per font size and weight
// (a face) into atlas pages, so a label whose text changes every frame (gold, damage) draws
// from glyphs already made and creates no texture. Glyphs are white, their coverage the
// alpha; a copy's colour gives them their colour.
//
// The pages are shared by every face: most faces show a few dozen glyphs, or a handful (a
// title), and a page of their own would stay mostly empty. A page is packed in shelves, each
// of one height class, so short and tall glyphs do not waste each other's rows.
//
// A face also keeps each glyph's metrics, read from the font the first time the glyph is
// measured: laying out and measuring text then calls into no library and allocates
// nothing. Glyphs are placed by their advances alone, as SDL2_ttf places them in a line.
//
// The software renderer rebuilds a texture's blitter, allocating, whenever a copy is drawn
// another way than the one before (colour-modulated or not, translucent or not, stretched
// or not). Text is drawn all those ways in one frame, so there each page has a texture per
// way it is drawn, made the first time. Other renderers draw a page from one texture.
//
// A page whose faces were none of them drawn for kIdleFrames frames is given back; their
// metrics stay, and their glyphs are rasterised again when next drawn.
//
// Each weight's font is opened once and set to a face's size when a glyph of that face is
// measured or rasterised (once per glyph): a font opened per size would keep its own copy
// of the font's tables and caches, for each of the dozens of sizes labels take.
#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace lanesmith::engine {

class SdlGlyphAtlas {
public:
    static constexpr int kIdleFrames = 600;
    static constexpr int kWays = 8;  // colour-modulated x translucent x stretched
    static constexpr int kPageSide = 512;

    struct Glyph {
        int advance = 0, minX = 0, maxX = 0;  // the font's metrics, in pixels
        bool rasterised = false;              // tried: `page` < 0 for a glyph with no pixels
        int page = -1;                        // in the atlas's pages
        SDL_Rect source{};                    // on the page
        // Where `source` sits from the pen position, at the top of the line.
        int offsetX = 0, offsetY = 0;
    };

    struct Shelf {
        int y = 0, height = 0, x = 0;  // x: where the next glyph goes
    };
    struct Page {
        bool inUse = false;  // a page given back keeps its place, empty, for the next one
        SDL_Texture* ways[kWays] = {};
        SDL_Surface* pixels = nullptr;  // software renderer only: the source of new ways
        std::vector<Shelf> shelves;
        int nextShelfY = 0;
    };

    struct Face {
        int pixelSize = 0;
        bool bold = false;
        int height = 0, lineSkip = 0;
        int lastUsed = 0;
        std::array<Glyph, 128> ascii{};
        std::array<bool, 128> asciiKnown{};
        std::unordered_map<char32_t, Glyph> others;
    };

    // A place on `page` for a glyph `w` wide, in a shelf of `shelfHeight` rows: a shelf of
    // that height with room, else a new one, else, on a page out of rows, the end of a shelf
    // up to twice as tall. False when there is none.
    static bool PlaceOn(Page& page, int w, int shelfHeight, SDL_Rect& at);

    // Throws nothing; the fonts were checked by the backend before.
    SdlGlyphAtlas(SDL_Renderer* renderer, Uint32 textureFormat, bool software,
                  std::filesystem::path regular, std::filesystem::path bold);
    ~SdlGlyphAtlas();
    SdlGlyphAtlas(const SdlGlyphAtlas&) = delete;
    SdlGlyphAtlas& operator=(const SdlGlyphAtlas&) = delete;

    // The face at `pixelSize` (at least 1); null when the font cannot be opened or sized.
    // Faces live as long as the atlas, so pointers to them and to their glyphs stay valid.
    Face* FaceFor(int pixelSize, bool bold);
    // The glyph's metrics, read from the font the first time.
    Glyph& Metrics(Face& face, char32_t codePoint);
    // Rasterises the glyph into a page if it is not there yet; whether it has pixels to draw.
    bool Ready(Face& face, char32_t codePoint, Glyph& glyph);
    // The texture to copy glyphs of `page` from, drawn in `way` (always 0 but on the
    // software renderer); made the first time. Null if it cannot be made.
    SDL_Texture* Texture(int page, int way);
    // Frees the pages none of whose faces were drawn since kIdleFrames frames before `frame`.
    void Sweep(int frame);
    bool software() const { return software_; }

    int rasterisations = 0;   // glyphs, since the counter was last reset
    int texturesCreated = 0;  // since the counter was last reset

private:
    SDL_Texture* MakeTexture();
    // The face's weight, set to its size; null when it cannot be opened or sized.
    TTF_Font* FontOf(const Face& face);
    void FreePage(Page& page);
    // A place for a glyph of w x h on a page: its page index and rectangle.
    bool Allocate(int w, int h, int& page, SDL_Rect& at);
    // A new page, cleared: its index, or -1.
    int NewPage();
    template <typename Visit>
    void ForEachGlyph(Visit visit);

    SDL_Renderer* renderer_;
    Uint32 format_;
    bool software_;
    std::filesystem::path regular_, bold_;
    TTF_Font* fonts_[2] = {};  // regular, bold
    int fontSizes_[2] = {};
    std::map<std::pair<int, bool>, std::unique_ptr<Face>> faces_;
    std::vector<Page> pages_;
};

}  // namespace lanesmith::engine
