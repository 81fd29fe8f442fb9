/*
 * Turns SVG sprites into SDL textures and decides, draw by draw, which texture serves a request.
 * Find looks up the sprite's entry through EntryOf, then answers with a plain colour or with what
 * RasterOf reuses, borrows or rasterises. TextureFor and Silhouette add further textures to a
 * raster already handed out, so they belong to the same draw, before anything frees it. Textures
 * are created in Upload and destroyed in Free, and that pair keeps bytes_ true for the budget.
 * Ageing rests on the caller's frame numbers, which are expected to rise.
 */
#include "platform/backend/sdl/SdlSpriteCache.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "platform/backend/sdl/PixelRounding.h"
#include "platform/backend/sdl/SvgRaster.h"
#include "platform/engine/AssetFile.h"
#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"

namespace lanesmith::engine {

// The cache must be destroyed before its renderer: SDL destroys a renderer's textures along with
// it, and the handles kept here would then dangle.
SdlSpriteCache::~SdlSpriteCache() {
    for (Entry& entry : library_)
        for (Raster& raster : entry.rasters) Free(raster);
    for (auto& [sprite, entry] : others_)
        for (Raster& raster : entry.rasters) Free(raster);
}

void SdlSpriteCache::Free(Raster& raster) {
    // One size fits the raster's texture, its variants and its silhouette, since all are uploaded
    // with the same run. A 400 x 50 raster with the run 100 to 300 has textures 204 wide, 40,800
    // bytes each. It is worked out before the reset below clears the sizes.
    const std::size_t each = BytesOf(raster.run.TextureWidth(raster.width), raster.height);
    const auto destroy = [&](SDL_Texture* texture) {
        if (!texture) return;
        SDL_DestroyTexture(texture);
        bytes_ -= std::min(bytes_, each);
    };
    destroy(raster.texture);
    for (Variant& variant : raster.variants) destroy(variant.texture);
    destroy(raster.silhouette);
    // The slot still counts in entry.used; its null texture is what tells RasterOf that it can be
    // taken again.
    raster = {};
}

void SdlSpriteCache::MakeRoom(std::size_t bytes, int frame) {
    // Each pass frees one raster that has a texture, so the loop ends. For a 1920 x 1080 output
    // the budget is 2 x 8,294,400 bytes; until SetOutputSize is called there is in effect no
    // limit.
    while (bytes_ + bytes > budget_) {
        Raster* idlest = nullptr;
        const auto consider = [&](Entry& entry) {
            for (int i = 0; i < entry.used; ++i) {
                Raster& raster = entry.rasters[i];
                // A raster last drawn in frame 100 is kept through frame 130 and may go from frame
                // 131.
                if (raster.texture && frame - raster.lastUsed > kSettleFrames &&
                    (!idlest || raster.lastUsed < idlest->lastUsed))
                    idlest = &raster;
            }
        };
        for (Entry& entry : library_) consider(entry);
        for (auto& [sprite, entry] : others_) consider(entry);
        if (!idlest) return;
        Free(*idlest);
    }
}

// The caller owns the surface and must free it. A failure marks the entry unreadable, so RasterOf
// returns null for the sprite until its entry is read anew.
SDL_Surface* SdlSpriteCache::Load(Entry& entry, int width, int height) {
    SDL_Surface* pixels =
        SvgRaster::Rasterise(entry.svg, width, height, format_, SvgRaster::BandsFor(width, height));
    if (!pixels) {
        Log::Warning("cannot draw the sprite " + entry.id + ": " + IMG_GetError());
        entry.unreadable = true;
    }
    return pixels;
}

namespace {
// Reads each pixel as 32 bits, so callers must first check that the surface has four bytes a
// pixel. A format without an alpha mask counts as opaque.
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

SdlSpriteCache::ColumnRun SdlSpriteCache::FindColumnRun(const std::vector<SvgRaster::Band>& bands,
                                                        int width, int height) {
    for (const SvgRaster::Band& part : bands)
        if (SDL_BYTESPERPIXEL(part.pixels->format->format) != 4) return {};
    // Both searches compare with the middle column, not with a neighbour; as equality is exact,
    // all columns of the run are then equal to one another.
    const auto alike = [&](int a, int b) {
        for (const SvgRaster::Band& part : bands) {
            const SDL_Surface* pixels = part.pixels;
            for (int y = 0; y < pixels->h; ++y) {
                const auto* row = reinterpret_cast<const Uint32*>(
                    static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch);
                if (row[a] != row[b]) return false;
            }
        }
        return true;
    };
    const int middle = width / 2;
    ColumnRun run{middle, middle + 1};
    // Art that changes across its middle differs from the next column within a row or two:
    // the search gives up at once.
    while (run.start > 0 && alike(run.start - 1, middle)) --run.start;
    while (run.end < width && alike(run.end, middle)) ++run.end;
    // With height 100 and columns 50 to 349 alike, 296 columns or 118,400 bytes are spared and the
    // run is kept; at height 50 it is 59,200, under the minimum. The sign is tested first because
    // BytesOf would turn a negative count into a huge one.
    const int spared = run.end - run.start - kRunKept;
    if (spared <= 0 || BytesOf(spared, height) < kMinRunSaving) return {};
    return run;
}

int SdlSpriteCache::PiecesOf(const Raster& raster, SDL_Rect dst, float fill, Piece (&out)[3]) {
    // The first output column not drawn: with dst.x 10, dst.w 200 and fill 0.25 it is 60. The
    // edges are placed for the full width and only then cut, so art does not shift as a bar fills.
    const int cut =
        fill < 1 ? dst.x + RoundToPixel(static_cast<float>(dst.w) * fill) : dst.x + dst.w;
    if (raster.run.empty()) {
        const int srcWidth =
            fill < 1 ? RoundToPixel(static_cast<float>(raster.width) * fill) : raster.width;
        out[0] = {{0, 0, srcWidth, raster.height}, {dst.x, dst.y, cut - dst.x, dst.h}};
        // A sliver that rounds to no source or no output column gives no piece at all.
        return srcWidth > 0 && cut > dst.x ? 1 : 0;
    }
    // In raster columns: the left edge with one column of the run, the middle, the right
    // edge from the run's last column; in the texture the middle is two columns wide.
    const int left = raster.run.start + 1, right = raster.run.end - 1;
    // For a raster 400 wide with the run 100 to 300, left is 101, right 299 and the texture 204
    // wide: the pieces read its columns 0 to 100, 101 to 102 and 103 to 203. Drawn 800 wide at x
    // 0, they meet at 202 and 598.
    const int textureWidth = raster.run.TextureWidth(raster.width);
    const float scale = static_cast<float>(dst.w) / static_cast<float>(raster.width);
    // Neighbouring pieces share these rounded edges, so rounding leaves neither gap nor overlap
    // between them.
    const int at[4] = {dst.x, dst.x + RoundToPixel(static_cast<float>(left) * scale),
                       dst.x + RoundToPixel(static_cast<float>(right) * scale), dst.x + dst.w};
    const SDL_Rect src[3] = {{0, 0, left, raster.height},
                             {left, 0, 2, raster.height},
                             {left + 2, 0, textureWidth - left - 2, raster.height}};
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        const int end = std::min(at[i + 1], cut);
        // Skips pieces beyond the cut, and those squeezed to nothing in a narrow copy.
        if (end <= at[i]) continue;
        SDL_Rect from = src[i];
        // A piece cut short shows the part of it left of the cut; the middle is the same
        // all across, so any part of it will do.
        if (end < at[i + 1] && i != 1)
            from.w = RoundToPixel(static_cast<float>(from.w) * static_cast<float>(end - at[i]) /
                                  static_cast<float>(at[i + 1] - at[i]));
        if (from.w <= 0) continue;
        out[count++] = {from, {at[i], dst.y, end - at[i], dst.h}};
    }
    return count;
}

SDL_Texture* SdlSpriteCache::Upload(SDL_Surface* pixels, SDL_BlendMode blend,
                                    const ColumnRun& run) {
    // The band only borrows the surface; the caller still frees it.
    return Upload({SvgRaster::Band{pixels, 0}}, pixels->w, pixels->h, blend, run);
}

SDL_Texture* SdlSpriteCache::Upload(const std::vector<SvgRaster::Band>& bands, int width,
                                    int height, SDL_BlendMode blend, const ColumnRun& run) {
    const int textureWidth = run.TextureWidth(width);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, textureWidth, height);
    if (!texture) return nullptr;
    ++texturesCreated;
    // Counted once the texture exists, by the formula Free uses. The raster must therefore keep
    // this same run, or bytes_ would drift.
    bytes_ += BytesOf(textureWidth, height);
    // Rows of pixels in the texture's format, `width` wide, put at `firstRow`: whole, or
    // the columns left of the run's kept middle and those from it on.
    const auto put = [&](const Uint8* rows, int pitch, int firstRow, int count) {
        if (run.empty()) {
            const SDL_Rect to{0, firstRow, width, count};
            SDL_UpdateTexture(texture, &to, rows, pitch);
            return;
        }
        // For the run 100 to 300 of 400 columns, the left part is columns 0 to 101 and the right
        // part 298 to 399, put at texture column 102. A run from FindColumnRun has at least five
        // columns, so the parts never overlap.
        const int left = run.start + kRunKept / 2;
        const SDL_Rect leftPart{0, firstRow, left, count};
        SDL_UpdateTexture(texture, &leftPart, rows, pitch);
        const int from = run.end - kRunKept / 2;
        const SDL_Rect rightPart{left, firstRow, width - from, count};
        // The offset takes four bytes a pixel, as BytesOf and the conversion buffer do, so format_
        // must be a 32-bit format.
        SDL_UpdateTexture(texture, &rightPart, rows + static_cast<std::ptrdiff_t>(from) * 4, pitch);
    };
    for (const SvgRaster::Band& part : bands) {
        SDL_Surface* pixels = part.pixels;
        const Uint32 from = pixels->format->format;
        if (from == format_) {
            put(static_cast<const Uint8*>(pixels->pixels), pixels->pitch, part.firstRow, pixels->h);
            continue;
        }
        // Converted a band of rows at a time: a whole converted copy of a large raster
        // would double the memory its rasterisation takes.
        constexpr int kBandRows = 32;
        std::vector<Uint32> band(static_cast<std::size_t>(pixels->w) * kBandRows);
        // A surface of 70 rows goes up in steps of 32, 32 and 6.
        for (int y = 0; y < pixels->h; y += kBandRows) {
            const int rows = std::min(kBandRows, pixels->h - y);
            SDL_ConvertPixels(pixels->w, rows, from,
                              static_cast<const Uint8*>(pixels->pixels) + y * pixels->pitch,
                              pixels->pitch, format_, band.data(), pixels->w * 4);
            put(reinterpret_cast<const Uint8*>(band.data()), pixels->w * 4, part.firstRow + y,
                rows);
        }
    }
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

bool SdlSpriteCache::Rasterise(Entry& entry, int width, int height, Raster& out) {
    // Uploaded band by band: the raster is never joined into one copy nor converted whole.
    const std::vector<SvgRaster::Band> bands =
        SvgRaster::RasteriseBands(entry.svg, width, height, SvgRaster::BandsFor(width, height));
    // No bands means the art cannot be drawn, and the sprite is given up. A texture that cannot be
    // created only returns false, so a later draw tries again.
    if (bands.empty()) {
        Log::Warning("cannot draw the sprite " + entry.id + ": " + IMG_GetError());
        entry.unreadable = true;
        return false;
    }
    const ColumnRun run = collapseRuns_ ? FindColumnRun(bands, width, height) : ColumnRun{};
    SDL_Texture* texture = Upload(bands, width, height, SDL_BLENDMODE_BLEND, run);
    // `out` is filled only on success; otherwise the slot stays empty and can be reused.
    if (texture) {
        out.width = width;
        out.height = height;
        out.texture = texture;
        out.run = run;
        out.opaque = std::all_of(bands.begin(), bands.end(), [](const SvgRaster::Band& part) {
            return SDL_BYTESPERPIXEL(part.pixels->format->format) == 4 && IsOpaque(part.pixels);
        });
        ++rasterisations;
    }
    // The surfaces belong to this method and are freed whether or not the upload worked, after the
    // opacity test has read them.
    for (const SvgRaster::Band& part : bands) SDL_FreeSurface(part.pixels);
    return texture != nullptr;
}

SDL_Texture* SdlSpriteCache::TextureFor(const Sprite& sprite, Raster& raster, int way, int frame) {
    if (raster.textureWay < 0) raster.textureWay = way;
    if (way == raster.textureWay) return raster.texture;
    for (Variant& variant : raster.variants)
        if (variant.way == way) return variant.texture;
    // Drawn another way than its texture: a copy only for a raster that keeps changing
    // ways (a fade in or out changes once, and needs none).
    if (raster.lastChangeFrame != frame) {
        // Drawn the other way in each of frames 200 to 209, the count reaches 10 in frame 209 and
        // a copy is made. A gap of more than 30 frames starts it again at 1.
        raster.changeFrames =
            frame - raster.lastChangeFrame <= kSettleFrames ? raster.changeFrames + 1 : 1;
        raster.lastChangeFrame = frame;
    }
    if (raster.changeFrames < kChangingFrames) return raster.texture;
    for (Variant& variant : raster.variants) {
        if (variant.texture) continue;
        // Loaded at the raster's own size, not the size being drawn, and uploaded with its run, so
        // the pieces from PiecesOf fit every copy.
        SDL_Surface* pixels = Load(EntryOf(sprite), raster.width, raster.height);
        if (!pixels) return raster.texture;
        variant.texture = Upload(pixels, SDL_BLENDMODE_BLEND, raster.run);
        SDL_FreeSurface(pixels);
        if (!variant.texture) return raster.texture;
        // Set only once the texture exists, so a failed copy leaves the variant free for another
        // try.
        variant.way = way;
        return variant.texture;
    }
    return raster.texture;
}

// Also records the draw. A size drawn in each of frames 10 to 39 settles in frame 39, on its 30th;
// one skipped frame sets the streak back to 1.
bool SdlSpriteCache::Settled(Entry& entry, int width, int height, int frame) {
    Miss* oldest = &entry.misses[0];
    for (Miss& miss : entry.misses) {
        if (miss.width == width && miss.height == height) {
            if (miss.frame != frame) {  // drawn twice in one frame counts once
                miss.streak = miss.frame == frame - 1 ? miss.streak + 1 : 1;
                miss.frame = frame;
            }
            return miss.streak >= kSettleFrames;
        }
        // Unused records have frame -1 and so are replaced first. A size that loses its record
        // starts its streak over.
        if (miss.frame < oldest->frame) oldest = &miss;
    }
    *oldest = {width, height, frame, 1};
    return false;
}

bool SdlSpriteCache::IsFar(const Raster& raster, int width, int height) {
    auto off = [](int have, int want) {
        // Measured against the wanted side: for 100, a raster side of 125 is still near and 126 is
        // far. The floor of 1 keeps the limit above zero.
        return std::abs(have - want) > kFarRatio * static_cast<float>(std::max(want, 1));
    };
    return off(raster.width, width) || off(raster.height, height);
}

void SdlSpriteCache::Read(const Sprite& sprite, Entry& entry) {
    // The reset below drops the texture pointers, so they must be freed first or they would leak
    // and stay counted in bytes_.
    for (Raster& raster : entry.rasters) Free(raster);
    entry = {};
    // Set before the file is read, so a failed read is neither repeated nor reported on every
    // draw.
    entry.read = true;
    entry.id = sprite.id;
    AssetFile::Read read = AssetFile::Whole(sprite.path);
    entry.svg = read.bytes ? std::move(*read.bytes) : std::string();
    if (entry.svg.empty()) {
        Log::Warning("cannot read the sprite " + sprite.path.string() +
                     (read.why.empty() ? "" : ": " + read.why));
        entry.unreadable = true;
    }
}

SdlSpriteCache::Entry& SdlSpriteCache::EntryOf(const Sprite& sprite) {
    const std::vector<Sprite>& all = SpriteLibrary::All();
    // Sprites are matched to entries by position, which means nothing after a reload. Rasters
    // handed out earlier for library sprites are gone after this.
    if (generation_ != SpriteLibrary::Generation()) {  // reloaded: every entry is stale
        for (Entry& entry : library_)
            for (Raster& raster : entry.rasters) Free(raster);
        library_.clear();
        library_.resize(all.size());
        generation_ = SpriteLibrary::Generation();
        libraryStart_ = all.data();
    }
    // std::less orders any two pointers, while the built-in comparison is unspecified for a sprite
    // outside the library's array.
    const std::less<const Sprite*> before;
    if (!before(&sprite, libraryStart_) && before(&sprite, libraryStart_ + library_.size())) {
        Entry& entry = library_[static_cast<std::size_t>(&sprite - libraryStart_)];
        if (!entry.read) Read(sprite, entry);
        return entry;
    }
    // References into an unordered_map survive its growth, so rasters handed out from these
    // entries stay in place too.
    Entry& entry = others_[&sprite];
    if (!entry.read || entry.id != sprite.id) Read(sprite, entry);
    return entry;
}

SdlSpriteCache::Look SdlSpriteCache::Find(const Sprite& sprite, int width, int height, int frame,
                                          bool plainAllowed) {
    Entry& entry = EntryOf(sprite);
    // Comes first so that a plain sprite gets no raster. If the probe fails, the entry is
    // unreadable and RasterOf then returns null.
    if (plainAllowed && IsPlain(entry)) return {nullptr, true, entry.colour};
    return {RasterOf(entry, width, height, frame), false, {}};
}

SdlSpriteCache::Raster* SdlSpriteCache::RasterOf(Entry& entry, int width, int height, int frame) {
    if (entry.unreadable) return nullptr;

    Raster* nearest = nullptr;
    Raster* idlest = nullptr;
    Raster* empty = nullptr;  // freed by a sweep, or its rasterisation failed
    for (int i = 0; i < entry.used; ++i) {
        Raster& raster = entry.rasters[i];
        if (!raster.texture) {
            empty = &raster;
            continue;
        }
        if (raster.width == width && raster.height == height) {
            raster.lastUsed = frame;
            return &raster;
        }
        // For a wanted 100 x 40, a raster of 90 x 40 is 10 off and one of 100 x 60 is 20 off, so
        // the first is nearer.
        const int distance = std::abs(raster.width - width) + std::abs(raster.height - height);
        if (!nearest ||
            distance < std::abs(nearest->width - width) + std::abs(nearest->height - height))
            nearest = &raster;
        if (!idlest || raster.lastUsed < idlest->lastUsed) idlest = &raster;
    }
    // Called outside the condition because it also records the draw, which short-circuiting would
    // skip when there is no nearest raster.
    const bool settled = Settled(entry, width, height, frame);
    const bool rasterise =
        !nearest || settled ||
        (IsFar(*nearest, width, height) && frame - entry.lastRasterised >= kFarFrames);
    if (!rasterise) {
        // Being borrowed counts as use, which keeps the raster from Sweep and MakeRoom while an
        // animation leans on it.
        nearest->lastUsed = frame;
        return nearest;
    }
    Raster* slot = empty;
    if (!slot && entry.used < static_cast<int>(kMaxSizes)) slot = &entry.rasters[entry.used++];
    if (!slot) {
        // Here every slot is taken and has a texture, so idlest cannot be null.
        Free(*idlest);
        slot = idlest;
    }
    // Runs after the slot is emptied, so its bytes are already given back. It asks for the full
    // width, as a run is not known yet; a collapsed texture takes less.
    MakeRoom(BytesOf(width, height), frame);
    if (!Rasterise(entry, width, height, *slot)) return nullptr;
    slot->lastUsed = frame;
    entry.lastRasterised = frame;
    return slot;
}

// Frees textures but keeps the entries and their SVG text, so a sprite that returns is rasterised
// again without reading its file. One last drawn in frame 100 goes in frame 221.
void SdlSpriteCache::Sweep(int frame) {
    auto sweep = [this, frame](Entry& entry) {
        for (Raster& raster : entry.rasters)
            if (raster.texture && frame - raster.lastUsed > kUnusedFrames) Free(raster);
    };
    for (Entry& entry : library_) sweep(entry);
    for (auto& [sprite, entry] : others_) sweep(entry);
}

bool SdlSpriteCache::IsPlain(Entry& entry) {
    if (entry.unreadable) return false;
    if (entry.plain == 0) {
        // Small, but enough for any edge or detail of the art to show as a second colour.
        constexpr int kProbe = 32;
        // Assumed not plain until proven, so a failed probe is not repeated on each draw.
        entry.plain = 2;
        SDL_Surface* pixels = Load(entry, kProbe, kProbe);
        if (!pixels) return false;
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(pixels);
        if (!argb) return false;
        const auto* first = static_cast<const Uint32*>(argb->pixels);
        const Uint32 value = *first;
        // A uniform but translucent sprite is not plain: the colour handed out has alpha 1.
        bool same = (value >> 24) == 0xFF;
        for (int y = 0; same && y < argb->h; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(
                static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; same && x < argb->w; ++x) same = row[x] == value;
        }
        SDL_FreeSurface(argb);
        if (same) {
            entry.plain = 1;
            // The value 0xFF336699 becomes 0.2, 0.4, 0.6.
            entry.colour = {static_cast<float>((value >> 16) & 0xFF) / 255.0f,
                            static_cast<float>((value >> 8) & 0xFF) / 255.0f,
                            static_cast<float>(value & 0xFF) / 255.0f, 1};
        }
    }
    return entry.plain == 1;
}

SDL_Texture* SdlSpriteCache::Silhouette(const Sprite& sprite, Raster& raster) {
    if (raster.silhouette || !raster.texture) return raster.silhouette;
    SDL_Surface* white = Load(EntryOf(sprite), raster.width, raster.height);
    if (!white) return nullptr;
    // The loop below sets the low three bytes, so alpha must be in the top one; in another layout
    // it would be overwritten.
    if (white->format->Amask != 0xFF000000u) {  // colour in the low three bytes
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(white, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(white);
        if (!argb) return nullptr;
        white = argb;
    }
    SDL_LockSurface(white);
    for (int y = 0; y < white->h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(white->pixels) + y * white->pitch);
        // Only the colour changes: 0x80336699 becomes 0x80FFFFFF.
        for (int x = 0; x < white->w; ++x) row[x] |= 0x00FFFFFFu;
    }
    SDL_UnlockSurface(white);
    // Columns that were alike still are, so the raster's run holds here too. If the upload fails
    // the pointer stays null and the next call tries again.
    raster.silhouette = Upload(white, SDL_BLENDMODE_ADD, raster.run);
    SDL_FreeSurface(white);
    return raster.silhouette;
}

}  // namespace lanesmith::engine
