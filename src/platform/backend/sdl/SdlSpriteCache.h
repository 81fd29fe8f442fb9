#pragma once
// Internal to the SDL backend. SVG sprites rasterised at the pixel size they are drawn,
// kept per (sprite, size), as textures only: the pixels are freed once uploaded. A sprite
// drawn at another aspect than its own (panels, bars, lanes) is rasterised stretched to
// that aspect, so no copy is scaled when drawn. A sprite drawn at an ever-changing size (a pulse, a
// scale-in) would rasterise every frame, so each sprite keeps at most kMaxSizes rasters. Once they
// are all taken the nearest one is drawn scaled, and the least recently used one makes room
// for a new size only when the sprite has not rasterised for kIdleFrames frames: a sprite
// that keeps changing size costs at most one raster per kIdleFrames frames.
#include <SDL.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace lanesmith::engine {

struct Sprite;

class SdlSpriteCache {
public:
    static constexpr std::size_t kMaxSizes = 6;
    static constexpr int kIdleFrames = 30;

    struct Raster {
        int width = 0, height = 0;
        SDL_Texture* texture = nullptr;
        SDL_Texture* silhouette = nullptr;  // white, same alpha; made on first use
        bool opaque = false;                // every pixel fully opaque: no blending needed
        int lastUsed = 0;
    };

    SdlSpriteCache(SDL_Renderer* renderer, Uint32 textureFormat)
        : renderer_(renderer), format_(textureFormat) {}
    ~SdlSpriteCache();
    SdlSpriteCache(const SdlSpriteCache&) = delete;
    SdlSpriteCache& operator=(const SdlSpriteCache&) = delete;

    // A raster for drawing `sprite` at `width` x `height` pixels in frame `frame`; null when
    // the sprite cannot be read (reported once).
    Raster* Get(const Sprite& sprite, int width, int height, int frame);
    // The raster's white silhouette (for the additive glow), rasterised on first use.
    SDL_Texture* Silhouette(const Sprite& sprite, Raster& raster);

    // The SVG text with its root's size set to `width` x `height` and its drawing stretched
    // to fill that box (when it has a viewBox to stretch); the text unchanged otherwise.
    static std::string SizedSvg(const std::string& svg, int width, int height);

    int rasterisations = 0;  // since the counter was last reset

private:
    struct Entry {
        std::string id;   // guards against a reloaded library reusing an address
        std::string svg;  // the file, read once
        bool unreadable = false;
        int lastRasterised = 0;
        std::vector<Raster> rasters;
    };
    bool Rasterise(Entry& entry, int width, int height, Raster& out);
    SDL_Surface* Load(Entry& entry, int width, int height);
    static void Free(Raster& raster);

    SDL_Renderer* renderer_;
    Uint32 format_;
    std::unordered_map<const Sprite*, Entry> entries_;
};

}  // namespace lanesmith::engine
