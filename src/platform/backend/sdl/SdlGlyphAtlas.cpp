/*
 * Draws glyphs once into shared pages and hands out the rectangle and texture to copy them from. A
 * caller gets a face from FaceFor, reads a glyph through Metrics, then calls Ready, which finds
 * room through Allocate and PlaceOn and uploads the pixels; Texture then gives the page to copy
 * from. Glyphs refer to pages by index, so pages_ never shrinks and a freed page keeps its slot.
 * Sweep relies on each face's lastUsed, which the atlas reads but does not set.
 */
#include "platform/backend/sdl/SdlGlyphAtlas.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/engine/Log.h"

namespace lanesmith::engine {
namespace {

// Transparent pixels between glyphs and along a page's top and left edges, so that a glyph
// filtered as it is stretched fades into clear pixels wherever it lies on its page.
constexpr int kPadding = 1;

// Shelves come in heights of this step: a glyph wastes at most this much of its shelf's
// height, and glyphs of nearby heights (and faces) share shelves.
constexpr int kShelfStep = 8;

// The smallest rectangle holding every pixel of `s` (ARGB8888) that is not fully clear.
SDL_Rect InkBounds(const SDL_Surface* s) {
    // The bounds start inside out, so x1 is still -1 after the scan if no pixel had any alpha, and
    // the result is then empty.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {0, 0, 0, 0};
    // The maxima are inclusive, hence the + 1: ink in columns 2 to 5 gives x = 2 and w = 4.
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

}  // namespace

SdlGlyphAtlas::SdlGlyphAtlas(SDL_Renderer* renderer, Uint32 textureFormat, bool software,
                             std::filesystem::path regular, std::filesystem::path bold)
    : renderer_(renderer),
      format_(textureFormat),
      software_(software),
      regular_(std::move(regular)),
      bold_(std::move(bold)) {}

// Textures and fonts are released here, so the renderer and SDL2_ttf must still be running when
// the atlas is destroyed.
SdlGlyphAtlas::~SdlGlyphAtlas() {
    for (Page& page : pages_) FreePage(page);
    for (TTF_Font* font : fonts_)
        if (font) TTF_CloseFont(font);
}

// Both sizes and glyphs of a weight go through one shared TTF_Font, so the returned font keeps
// this face's size only until FontOf is called for another size of the same weight.
TTF_Font* SdlGlyphAtlas::FontOf(const Face& face) {
    const int weight = face.bold ? 1 : 0;
    TTF_Font*& font = fonts_[weight];
    if (!font) {
        font = TTF_OpenFont((face.bold ? bold_ : regular_).c_str(), face.pixelSize);
        if (!font) {
            Log::Error(std::string("cannot open the font: ") + TTF_GetError());
            return nullptr;
        }
        fontSizes_[weight] = face.pixelSize;
    }
    if (fontSizes_[weight] != face.pixelSize) {
        if (TTF_SetFontSize(font, face.pixelSize) != 0) {
            Log::Error(std::string("cannot size the font: ") + TTF_GetError());
            return nullptr;
        }
        // Recorded only after the resize succeeded, so a failed one is tried again at the next
        // call.
        fontSizes_[weight] = face.pixelSize;
    }
    return font;
}

void SdlGlyphAtlas::FreePage(Page& page) {
    for (SDL_Texture* texture : page.ways)
        if (texture) SDL_DestroyTexture(texture);
    if (page.pixels) SDL_FreeSurface(page.pixels);
    // Clearing the whole struct also drops the shelves and inUse, which lets NewPage take the slot
    // again.
    page = {};
}

template <typename Visit>
void SdlGlyphAtlas::ForEachGlyph(Visit visit) {
    for (auto& [key, face] : faces_) {
        for (Glyph& glyph : face->ascii) visit(*face, glyph);
        for (auto& [codePoint, glyph] : face->others) visit(*face, glyph);
    }
}

SdlGlyphAtlas::Face* SdlGlyphAtlas::FaceFor(int pixelSize, bool bold) {
    pixelSize = std::max(pixelSize, 1);
    // The slot is kept even when the font fails. Its height then stays 0, and later calls return
    // null without trying the font again.
    auto& slot = faces_[{pixelSize, bold}];
    if (!slot) {
        slot = std::make_unique<Face>();
        slot->pixelSize = pixelSize;
        slot->bold = bold;
        if (TTF_Font* font = FontOf(*slot)) {
            slot->height = TTF_FontHeight(font);
            slot->lineSkip = TTF_FontLineSkip(font);
        }
    }
    return slot->height > 0 ? slot.get() : nullptr;
}

SdlGlyphAtlas::Glyph& SdlGlyphAtlas::Metrics(Face& face, char32_t codePoint) {
    Glyph* glyph = nullptr;
    if (codePoint < face.ascii.size()) {
        glyph = &face.ascii[codePoint];
        // The known flag is set before the font is asked, so a glyph whose metrics cannot be read
        // stays at zeros and is not looked up again.
        if (face.asciiKnown[codePoint]) return *glyph;
        face.asciiKnown[codePoint] = true;
    } else {
        // References to elements of an unordered_map survive rehashing, so glyphs handed out
        // earlier stay valid as others are added.
        const auto [it, added] = face.others.try_emplace(codePoint);
        glyph = &it->second;
        if (!added) return *glyph;
    }
    int minY = 0, maxY = 0;
    TTF_Font* font = FontOf(face);
    if (!font || TTF_GlyphMetrics32(font, codePoint, &glyph->minX, &glyph->maxX, &minY, &maxY,
                                    &glyph->advance) != 0)
        glyph->minX = glyph->maxX = glyph->advance = 0;
    return *glyph;
}

SDL_Texture* SdlGlyphAtlas::MakeTexture() {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, kPageSide, kPageSide);
    if (!texture) return nullptr;
    ++texturesCreated;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

bool SdlGlyphAtlas::PlaceOn(Page& page, int w, int shelfHeight, SDL_Rect& at) {
    Shelf* shelf = nullptr;
    for (Shelf& s : page.shelves)
        if (s.height == shelfHeight && s.x + w <= kPageSide) {
            shelf = &s;
            break;
        }
    if (!shelf && page.nextShelfY + shelfHeight <= kPageSide) {
        // A new shelf starts at kPadding, which keeps the page's left edge clear.
        page.shelves.push_back({page.nextShelfY, shelfHeight, kPadding});
        page.nextShelfY += shelfHeight;
        shelf = &page.shelves.back();
    }
    // Out of rows: the glyph wastes a few rows of a taller shelf, where a new page would take
    // another megabyte.
    for (std::size_t i = 0; !shelf && i < page.shelves.size(); ++i) {
        Shelf& taller = page.shelves[i];
        // A glyph needing 16 rows may go on a shelf of 24 or 32, but not on one of 40.
        if (taller.height > shelfHeight && taller.height <= 2 * shelfHeight &&
            taller.x + w <= kPageSide)
            shelf = &taller;
    }
    if (!shelf) return false;
    // Only the corner is known here, as `w` includes the padding; Allocate fills in the glyph's
    // own size.
    at = {shelf->x, shelf->y, 0, 0};
    shelf->x += w;
    return true;
}

int SdlGlyphAtlas::NewPage() {
    auto free = std::find_if(pages_.begin(), pages_.end(), [](const Page& p) { return !p.inUse; });
    // Growing the vector can move every Page, so no reference to one may be held across this call.
    // Ready takes its reference after Allocate for that reason.
    if (free == pages_.end()) free = pages_.insert(pages_.end(), Page{});
    Page& page = *free;
    if (software_) {
        page.pixels = SDL_CreateRGBSurfaceWithFormat(0, kPageSide, kPageSide, 32, format_);
        if (!page.pixels) return -1;
        SDL_FillRect(page.pixels, nullptr, 0);
        SDL_SetSurfaceBlendMode(page.pixels, SDL_BLENDMODE_NONE);
    } else {
        page.ways[0] = MakeTexture();
        if (!page.ways[0]) return -1;
        // A new static texture has undefined contents, and the padding is never written by a
        // glyph, so the whole page is cleared first.
        const std::vector<Uint32> clear(static_cast<std::size_t>(kPageSide) * kPageSide, 0);
        SDL_UpdateTexture(page.ways[0], nullptr, clear.data(), kPageSide * 4);
    }
    page.inUse = true;
    page.nextShelfY = kPadding;
    return static_cast<int>(free - pages_.begin());
}

bool SdlGlyphAtlas::Allocate(int w, int h, int& pageIndex, SDL_Rect& at) {
    // Room for the glyph and the clear pixels after it and below it.
    const int width = w + kPadding;
    // Rounds up to the next step with the padding included: 13 rows need 14 and get 16, while 16
    // need 17 and get 24.
    const int shelfHeight = (h + kPadding + kShelfStep - 1) / kShelfStep * kShelfStep;
    // Refused before a page is made, since even an empty one could not hold it. The limits come to
    // 510 pixels wide and 503 high.
    if (kPadding + width > kPageSide || kPadding + shelfHeight > kPageSide) return false;
    pageIndex = -1;
    for (std::size_t i = 0; i < pages_.size() && pageIndex < 0; ++i)
        if (pages_[i].inUse && PlaceOn(pages_[i], width, shelfHeight, at))
            pageIndex = static_cast<int>(i);
    if (pageIndex < 0) {
        pageIndex = NewPage();
        if (pageIndex < 0 ||
            !PlaceOn(pages_[static_cast<std::size_t>(pageIndex)], width, shelfHeight, at))
            return false;
    }
    at.w = w;
    at.h = h;
    return true;
}

// Metrics must have been called for this glyph first, because its minX goes into the offset below.
bool SdlGlyphAtlas::Ready(Face& face, char32_t codePoint, Glyph& glyph) {
    if (glyph.rasterised) return glyph.page >= 0;
    // Marked before the attempt, so a blank or failed glyph costs one try. Sweep resets only
    // glyphs that have a page, so these are not tried again.
    glyph.rasterised = true;
    glyph.page = -1;
    TTF_Font* font = FontOf(face);
    SDL_Surface* rendered =
        font ? TTF_RenderGlyph32_Blended(font, codePoint, {255, 255, 255, 255}) : nullptr;
    if (!rendered) return false;
    ++rasterisations;
    SDL_Surface* pixels = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    if (!pixels) return false;
    const SDL_Rect ink = InkBounds(pixels);
    int pageIndex = -1;
    SDL_Rect at{};
    if (ink.w > 0 && Allocate(ink.w, ink.h, pageIndex, at)) {
        // SDL2_ttf draws a lone glyph from its left bearing, or from 0 when that is positive.
        glyph.offsetX = std::min(0, glyph.minX) + ink.x;
        // The ink was cropped out of the rendered surface, so its top row there is the distance to
        // put back when drawing.
        glyph.offsetY = ink.y;
        glyph.source = at;
        glyph.page = pageIndex;
        Page& page = pages_[static_cast<std::size_t>(pageIndex)];
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, format_, 0);
        if (converted) {
            const Uint8* first =
                static_cast<const Uint8*>(converted->pixels) + ink.y * converted->pitch + ink.x * 4;
            if (page.pixels) {
                // Without blending the pixels are copied as they are, alpha included, instead of
                // being mixed into the clear page.
                SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
                // SDL_BlitSurface may write the clipped rectangle back, so it gets a copy and `at`
                // stays intact for the uploads below.
                SDL_Rect into = at;
                SDL_BlitSurface(converted, &ink, page.pixels, &into);
            }
            // Textures already made for this page need the new glyph too; ways made later get it
            // from page.pixels.
            for (SDL_Texture* texture : page.ways)
                if (texture) SDL_UpdateTexture(texture, &at, first, converted->pitch);
            SDL_FreeSurface(converted);
        } else {
            glyph.page = -1;
        }
    } else if (ink.w > 0) {
        Log::Warning("a glyph too large for the text atlas is not drawn");
    }
    SDL_FreeSurface(pixels);
    return glyph.page >= 0;
}

// `pageIndex` must come from a glyph for which Ready returned true, and `way` must be below kWays.
SDL_Texture* SdlGlyphAtlas::Texture(int pageIndex, int way) {
    Page& page = pages_[static_cast<std::size_t>(pageIndex)];
    if (!software_) way = 0;
    SDL_Texture*& texture = page.ways[way];
    if (texture || !page.pixels) return texture;
    texture = MakeTexture();
    if (!texture) return nullptr;
    // Copies the whole page, so the new way starts with every glyph placed so far, and Ready keeps
    // it up to date from then on.
    SDL_UpdateTexture(texture, nullptr, page.pixels->pixels, page.pixels->pitch);
    // Stretching a filtered, blended copy goes through a scratch surface per copy.
    if (way & 4) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

void SdlGlyphAtlas::Sweep(int frame) {
    // A page's last use: the latest of its faces'.
    std::vector<int> lastUsed(pages_.size(), INT_MIN);
    ForEachGlyph([&](const Face& face, const Glyph& glyph) {
        if (glyph.page >= 0) {
            int& used = lastUsed[static_cast<std::size_t>(glyph.page)];
            used = std::max(used, face.lastUsed);
        }
    });
    std::vector<bool> idle(pages_.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        // A page whose latest face was drawn at frame 100 is still kept at frame 700 and goes at
        // 701.
        idle[i] = pages_[i].inUse && frame - lastUsed[i] > kIdleFrames;
        any = any || idle[i];
    }
    if (!any) return;
    // Glyphs must let go of their page before it is freed: its index may next hold other glyphs,
    // and a stale rectangle would draw those.
    ForEachGlyph([&](const Face&, Glyph& glyph) {
        if (glyph.page >= 0 && idle[static_cast<std::size_t>(glyph.page)]) {
            glyph.rasterised = false;
            glyph.page = -1;
        }
    });
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (idle[i]) FreePage(pages_[i]);
}

}  // namespace lanesmith::engine
