#pragma once
// Internal to the SDL backend. SVG sprites rasterised at the pixel size they are drawn,
// kept per (sprite, size). A sprite drawn at an ever-changing size (a pulse, a scale-in)
// would rasterise every frame, so each sprite keeps at most kMaxSizes rasters. Once they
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
        SDL_Surface* pixels = nullptr;      // kept to make the silhouette from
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
    SDL_Texture* Silhouette(Raster& raster);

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
    static void Free(Raster& raster);

    SDL_Renderer* renderer_;
    Uint32 format_;
    std::unordered_map<const Sprite*, Entry> entries_;
};

}  // namespace lanesmith::engine
