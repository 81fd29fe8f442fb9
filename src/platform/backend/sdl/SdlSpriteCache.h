#pragma once
// Internal to the SDL backend. SVG sprites rasterised at the pixel size they are drawn,
// kept per (sprite, size), as textures only: the pixels are freed once uploaded. A sprite
// drawn at another aspect than its own (panels, bars, lanes) is rasterised stretched to
// that aspect, so no copy is scaled when drawn.
//
// A sprite drawn at an ever-changing size (a pulse, a scale-in) would rasterise every
// frame. So a size without a raster of its own is drawn from the nearest raster, scaled,
// unless that one is more than kFarRatio off (then a raster is made, at most one per
// kFarFrames frames for the sprite), or until the size has been drawn in kSettleFrames
// frames in a row (the animation settled: it gets its own raster). A sprite keeps at most
// kMaxSizes rasters, the least recently used making room; Sweep frees those not drawn for
// kUnusedFrames frames.
//
// A raster whose middle columns are all the same (a panel, a bar, a button: its art only
// changes from top to bottom there) keeps just a few of them in its texture, and the draw
// stretches those across the middle: the pixels are the same, the texture a fraction of the
// size. See ColumnRun and PiecesOf. Not on the software renderer, which blends a stretched
// copy per pixel, without its fast blitters: there a panel's middle would cost more time
// than its texture costs memory.
//
// All rasters together keep to a budget of kBudgetScreens outputs' pixels: a new
// raster that would pass it first frees the least recently drawn ones, so the screen left
// behind gives its rasters back as the next one is drawn, not seconds later. Rasters drawn
// in the last kSettleFrames frames are never freed for room (the budget is passed instead):
// whatever is on screen now, or blinking, stays.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/SvgRaster.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

struct Sprite;

class SdlSpriteCache {
public:
    static constexpr std::size_t kMaxSizes = 4;
    static constexpr int kSettleFrames = 30;
    static constexpr int kFarFrames = 6;
    static constexpr float kFarRatio = 0.25f;
    static constexpr int kUnusedFrames = 120;
    static constexpr int kChangingFrames = 10;
    static constexpr std::size_t kBudgetScreens = 2;

    // Copies of a raster's texture for the software renderer, one per way it is drawn. That
    // renderer rebuilds a texture's blitter, allocating, whenever a copy is drawn another way
    // than the one before it (tinted or not, translucent or not, blended or not, stretched
    // or not); a sprite drawn two ways in every frame would do so in every frame.
    static constexpr std::size_t kMaxVariants = 3;
    struct Variant {
        int way = -1;
        SDL_Texture* texture = nullptr;
    };

    // Columns [start, end) of a raster that are all alike, of which its texture keeps
    // kRunKept: those of [start, start + 2) and [end - 2, end), side by side. The middle of a
    // draw samples only the inner two, so filtering never reaches a column outside the run.
    static constexpr int kRunKept = 4;
    // A run is collapsed only where that spares at least this many bytes.
    static constexpr std::size_t kMinRunSaving = 64 * 1024;
    struct ColumnRun {
        int start = 0, end = 0;
        bool empty() const { return end <= start; }
        // The texture's width for a raster `width` wide.
        int TextureWidth(int width) const {
            return empty() ? width : width - (end - start) + kRunKept;
        }
    };

    struct Raster {
        // What every copy reads first, together.
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
        ColumnRun run;        // empty: the texture holds every column
        bool opaque = false;  // every pixel fully opaque: no blending needed
        int lastUsed = 0;
        int textureWay = -1;  // how `texture` was first drawn (software renderer only)
        Variant variants[kMaxVariants];
        // Frames, each at most kSettleFrames after the one before, in which the raster was
        // drawn another way than its texture; a copy is made after kChangingFrames of them.
        int changeFrames = 0, lastChangeFrame = -1000;
        SDL_Texture* silhouette = nullptr;  // white, same alpha; made on first use
    };

    // Where the parts of a raster's texture go for a copy of it to `dst` (output pixels),
    // `fill` of it from the left: the whole texture in one piece, or, for a collapsed run,
    // the left edge, the stretched middle and the right edge. Returns how many pieces.
    struct Piece {
        SDL_Rect src, dst;
    };
    static int PiecesOf(const Raster& raster, SDL_Rect dst, float fill, Piece (&out)[3]);
    // The run of like columns around the middle of `bands` (4 bytes a pixel), if collapsing
    // it spares kMinRunSaving bytes; empty otherwise.
    static ColumnRun FindColumnRun(const std::vector<SvgRaster::Band>& bands, int width,
                                   int height);

    SdlSpriteCache(SDL_Renderer* renderer, Uint32 textureFormat, bool collapseRuns)
        : renderer_(renderer), format_(textureFormat), collapseRuns_(collapseRuns) {}
    ~SdlSpriteCache();
    SdlSpriteCache(const SdlSpriteCache&) = delete;
    SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

    // How to draw a sprite: as a filled rectangle of `colour` (`plain`), or from `raster`.
    struct Look {
        Raster* raster = nullptr;  // null for a plain colour, or a sprite that cannot be read
        bool plain = false;        // one opaque colour all over: it needs no raster at all
        Color colour;
    };
    // How to draw `sprite` at `width` x `height` pixels in frame `frame`, with a raster even
    // for a plain colour unless `plainAllowed`. A sprite that cannot be read is reported once.
    Look Find(const Sprite& sprite, int width, int height, int frame, bool plainAllowed);
    // The texture to draw `raster` with in `way` (any number that tells the ways apart) on
    // the software renderer: its own texture for the first way it is drawn, a copy for each
    // other (rasterised on first use), the first again when every copy is taken.
    SDL_Texture* TextureFor(const Sprite& sprite, Raster& raster, int way, int frame);
    // Frees the rasters not drawn for kUnusedFrames frames.
    void Sweep(int frame);
    // The output's size in pixels, which sets the budget.
    void SetOutputSize(int width, int height) { budget_ = kBudgetScreens * BytesOf(width, height); }
    std::size_t bytes() const { return bytes_; }
    // The raster's white silhouette (for the additive glow), rasterised on first use.
    SDL_Texture* Silhouette(const Sprite& sprite, Raster& raster);

    int rasterisations = 0;   // since the counter was last reset
    int texturesCreated = 0;  // since the counter was last reset

private:
    struct Miss {
        int width = 0, height = 0, frame = -1, streak = 0;
    };
    struct Entry {
        // What every copy reads comes first, with the first raster's size in the same line.
        bool read = false;
        bool unreadable = false;
        int plain = 0;  // 0 not looked at yet, 1 one opaque colour (`colour`), 2 not
        Color colour;
        int used = 0;               // rasters taken so far; a freed one is empty until taken again
        Raster rasters[kMaxSizes];  // in place: a raster handed out stays where it is
        std::string id;
        std::string svg;  // the file, read once
        int lastRasterised = 0;
        // Sizes drawn lately without a raster of their own, and in how many frames in a row.
        Miss misses[4];
    };
    Entry& EntryOf(const Sprite& sprite);  // read on first use
    void Read(const Sprite& sprite, Entry& entry);
    // Whether the sprite is one opaque colour all over (a plain tile for fades and tints).
    bool IsPlain(Entry& entry);
    Raster* RasterOf(Entry& entry, int width, int height, int frame);
    bool Rasterise(Entry& entry, int width, int height, Raster& out);
    // A texture of the pixels, with `run` collapsed.
    SDL_Texture* Upload(SDL_Surface* pixels, SDL_BlendMode blend, const ColumnRun& run);
    SDL_Texture* Upload(const std::vector<SvgRaster::Band>& bands, int width, int height,
                        SDL_BlendMode blend, const ColumnRun& run);
    static bool Settled(Entry& entry, int width, int height, int frame);
    static bool IsFar(const Raster& raster, int width, int height);
    SDL_Surface* Load(Entry& entry, int width, int height);
    void Free(Raster& raster);
    // Frees the least recently drawn rasters, none drawn in the last kSettleFrames frames,
    // until `bytes` more fit in the budget (or nothing more may go).
    void MakeRoom(std::size_t bytes, int frame);
    static std::size_t BytesOf(int width, int height) {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }

    SDL_Renderer* renderer_;
    Uint32 format_;
    bool collapseRuns_;
    // Every copy looks its sprite up, so the library's sprites are found by their place in
    // it, without hashing; the entries are those of load `generation_` of the library.
    std::vector<Entry> library_;
    unsigned generation_ = 0;
    const Sprite* libraryStart_ = nullptr;
    // Sprites from elsewhere, by address; the id tells a sprite made at a freed one's address.
    std::unordered_map<const Sprite*, Entry> others_;
    std::size_t budget_ = SIZE_MAX;
    std::size_t bytes_ = 0;  // textures of every raster, its copies and silhouette included
};

}  // namespace lanesmith::engine
