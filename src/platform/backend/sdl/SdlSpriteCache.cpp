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
    raster = {};
}

std::string SdlSpriteCache::SizedSvg(const std::string& svg, int width, int height) {
    const std::size_t root = svg.find("<svg");
    const std::size_t close = root == std::string::npos ? root : svg.find('>', root);
    if (close == std::string::npos) return svg;
    std::string tag = svg.substr(root, close - root);
    if (tag.find(" viewBox=\"") == std::string::npos) return svg;
    auto set = [&tag](const std::string& name, const std::string& value) {
        const std::string key = " " + name + "=\"";
        const std::size_t at = tag.find(key);
        if (at == std::string::npos) {
            tag += key + value + "\"";
            return;
        }
        const std::size_t first = at + key.size();
        const std::size_t last = tag.find('"', first);
        if (last != std::string::npos) tag.replace(first, last - first, value);
    };
    set("width", std::to_string(width));
    set("height", std::to_string(height));
    set("preserveAspectRatio", "none");
    return svg.substr(0, root) + tag + svg.substr(close);
}

SDL_Surface* SdlSpriteCache::Load(Entry& entry, int width, int height) {
    const std::string sized = SizedSvg(entry.svg, width, height);
    SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
    SDL_Surface* loaded = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!loaded) {
        Log::Warning("cannot draw the sprite " + entry.id + ": " + IMG_GetError());
        entry.unreadable = true;
        return nullptr;
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, format_, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

namespace {
bool IsOpaque(SDL_Surface* surface) {
    const Uint32 mask = surface->format->Amask;
    if (mask == 0) return true;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(
            static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}
}  // namespace

bool SdlSpriteCache::Rasterise(Entry& entry, int width, int height, Raster& out) {
    SDL_Surface* pixels = Load(entry, width, height);
    if (!pixels) return false;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, pixels->w, pixels->h);
    if (!texture) {
        SDL_FreeSurface(pixels);
        return false;
    }
    SDL_UpdateTexture(texture, nullptr, pixels->pixels, pixels->pitch);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    out.width = width;
    out.height = height;
    out.texture = texture;
    out.opaque = SDL_BYTESPERPIXEL(pixels->format->format) == 4 && IsOpaque(pixels);
    SDL_FreeSurface(pixels);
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
        entry.rasters.reserve(kMaxSizes);  // rasters handed out stay where they are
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

SDL_Texture* SdlSpriteCache::Silhouette(const Sprite& sprite, Raster& raster) {
    if (raster.silhouette || !raster.texture) return raster.silhouette;
    auto it = entries_.find(&sprite);
    if (it == entries_.end()) return nullptr;
    SDL_Surface* loaded = Load(it->second, raster.width, raster.height);
    if (!loaded) return nullptr;
    SDL_Surface* white = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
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
