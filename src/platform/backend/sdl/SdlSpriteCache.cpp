#include "platform/backend/sdl/SdlSpriteCache.h"

#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"

namespace lanesmith::engine {

SdlSpriteCache::~SdlSpriteCache() {
    for (auto& [sprite, entry] : entries_)
        for (Raster& raster : entry.rasters) Free(raster);
}

void SdlSpriteCache::Free(Raster& raster) {
    if (raster.texture) SDL_DestroyTexture(raster.texture);
    if (raster.silhouette) SDL_DestroyTexture(raster.silhouette);
    if (raster.pixels) SDL_FreeSurface(raster.pixels);
    raster = {};
}

bool SdlSpriteCache::Rasterise(Entry& entry, int width, int height, Raster& out) {
    SDL_RWops* rw = SDL_RWFromConstMem(entry.svg.data(), static_cast<int>(entry.svg.size()));
    SDL_Surface* loaded = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!loaded) {
        Log::Warning("cannot draw the sprite " + entry.id + ": " + IMG_GetError());
        entry.unreadable = true;
        return false;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, format_, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return false;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, converted->w, converted->h);
    if (!texture) {
        SDL_FreeSurface(converted);
        return false;
    }
    SDL_UpdateTexture(texture, nullptr, converted->pixels, converted->pitch);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    out.width = width;
    out.height = height;
    out.texture = texture;
    out.pixels = converted;
    ++rasterisations;
    return true;
}

SdlSpriteCache::Raster* SdlSpriteCache::Get(const Sprite& sprite, int width, int height,
                                            int frame) {
    Entry& entry = entries_[&sprite];
    if (entry.id != sprite.id) {
        for (Raster& raster : entry.rasters) Free(raster);
        entry = {};
        entry.id = sprite.id;
        std::ifstream in(sprite.path, std::ios::binary);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        entry.svg = std::move(text).str();
        if (entry.svg.empty()) {
            Log::Warning("cannot read the sprite " + sprite.path.string());
            entry.unreadable = true;
        }
    }
    if (entry.unreadable) return nullptr;

    Raster* nearest = nullptr;
    Raster* idlest = nullptr;
    Raster* empty = nullptr;  // a slot whose rasterisation failed
    for (Raster& raster : entry.rasters) {
        if (!raster.texture) {
            empty = &raster;
            continue;
        }
        if (raster.width == width && raster.height == height) {
            raster.lastUsed = frame;
            return &raster;
        }
        const int distance = std::abs(raster.width - width) + std::abs(raster.height - height);
        if (!nearest ||
            distance < std::abs(nearest->width - width) + std::abs(nearest->height - height))
            nearest = &raster;
        if (!idlest || raster.lastUsed < idlest->lastUsed) idlest = &raster;
    }
    Raster* slot = nullptr;
    if (empty) {
        slot = empty;
    } else if (entry.rasters.size() < kMaxSizes) {
        entry.rasters.emplace_back();
        slot = &entry.rasters.back();
    } else if (frame - entry.lastRasterised > kIdleFrames) {
        Free(*idlest);
        slot = idlest;
    } else {
        nearest->lastUsed = frame;
        return nearest;
    }
    if (!Rasterise(entry, width, height, *slot)) return nullptr;
    slot->lastUsed = frame;
    entry.lastRasterised = frame;
    return slot;
}

SDL_Texture* SdlSpriteCache::Silhouette(Raster& raster) {
    if (raster.silhouette || !raster.pixels) return raster.silhouette;
    SDL_Surface* white = SDL_ConvertSurfaceFormat(raster.pixels, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!white) return nullptr;
    SDL_LockSurface(white);
    for (int y = 0; y < white->h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(white->pixels) + y * white->pitch);
        for (int x = 0; x < white->w; ++x) row[x] |= 0x00FFFFFFu;
    }
    SDL_UnlockSurface(white);
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(white, format_, 0);
    SDL_FreeSurface(white);
    if (!converted) return nullptr;
    raster.silhouette =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, converted->w, converted->h);
    if (raster.silhouette) {
        SDL_UpdateTexture(raster.silhouette, nullptr, converted->pixels, converted->pitch);
        SDL_SetTextureBlendMode(raster.silhouette, SDL_BLENDMODE_ADD);
        SDL_SetTextureScaleMode(raster.silhouette, SDL_ScaleModeLinear);
    }
    SDL_FreeSurface(converted);
    return raster.silhouette;
}

}  // namespace lanesmith::engine
