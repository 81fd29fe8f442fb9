#include "platform/backend/sdl/SdlGlyphAtlas.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Log.h"

namespace lanesmith::engine {
namespace {

constexpr int kPadding = 1;  // transparent pixels between glyphs, so filtering never bleeds

// Room for about four rows of six glyphs: most faces show a few dozen glyphs, the large
// ones (titles, damage numbers) fewer, and a full page is followed by another.
int PageSideFor(int fontHeight) {
    int side = SdlGlyphAtlas::kMinPageSide;
    while (side < fontHeight * 4 && side < SdlGlyphAtlas::kMaxPageSide) side *= 2;
    return side;
}

// The smallest rectangle holding every pixel of `s` (ARGB8888) that is not fully clear.
SDL_Rect InkBounds(const SDL_Surface* s) {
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

SdlGlyphAtlas::~SdlGlyphAtlas() {
    for (auto& [key, face] : faces_) FreePages(*face);
    for (TTF_Font* font : fonts_)
        if (font) TTF_CloseFont(font);
}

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
        fontSizes_[weight] = face.pixelSize;
    }
    return font;
}

void SdlGlyphAtlas::FreePages(Face& face) {
    for (Page& page : face.pages) {
        for (SDL_Texture* texture : page.ways)
            if (texture) SDL_DestroyTexture(texture);
        if (page.pixels) SDL_FreeSurface(page.pixels);
    }
    face.pages.clear();
    const auto forget = [](Glyph& glyph) {
        glyph.rasterised = false;
        glyph.page = -1;
    };
    for (Glyph& glyph : face.ascii) forget(glyph);
    for (auto& [codePoint, glyph] : face.others) forget(glyph);
}

SdlGlyphAtlas::Face* SdlGlyphAtlas::FaceFor(int pixelSize, bool bold) {
    pixelSize = std::max(pixelSize, 1);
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
        if (face.asciiKnown[codePoint]) return *glyph;
        face.asciiKnown[codePoint] = true;
    } else {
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

SDL_Texture* SdlGlyphAtlas::MakeTexture(int side) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, side, side);
    if (!texture) return nullptr;
    ++texturesCreated;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

bool SdlGlyphAtlas::Allocate(Face& face, int w, int h, int& pageIndex, SDL_Rect& at) {
    const int side = PageSideFor(face.height);
    if (w + kPadding > side || h + kPadding > side) return false;
    if (!face.pages.empty()) {
        Page& page = face.pages.back();
        if (page.shelfX + w + kPadding > page.side) {  // the shelf is full: start another
            page.shelfY += page.shelfHeight;
            page.shelfX = 0;
            page.shelfHeight = 0;
        }
        if (page.shelfY + h + kPadding <= page.side) {
            at = {page.shelfX, page.shelfY, w, h};
            page.shelfX += w + kPadding;
            page.shelfHeight = std::max(page.shelfHeight, h + kPadding);
            pageIndex = static_cast<int>(face.pages.size()) - 1;
            return true;
        }
    }
    // A new page, cleared.
    Page page;
    page.side = side;
    if (software_) {
        page.pixels = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, format_);
        if (!page.pixels) return false;
        SDL_FillRect(page.pixels, nullptr, 0);
        SDL_SetSurfaceBlendMode(page.pixels, SDL_BLENDMODE_NONE);
    } else {
        page.ways[0] = MakeTexture(side);
        if (!page.ways[0]) return false;
        const std::vector<Uint32> clear(static_cast<std::size_t>(side) * side, 0);
        SDL_UpdateTexture(page.ways[0], nullptr, clear.data(), side * 4);
    }
    face.pages.push_back(page);
    return Allocate(face, w, h, pageIndex, at);
}

bool SdlGlyphAtlas::Ready(Face& face, char32_t codePoint, Glyph& glyph) {
    if (glyph.rasterised) return glyph.page >= 0;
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
    if (ink.w > 0 && Allocate(face, ink.w, ink.h, pageIndex, at)) {
        // SDL2_ttf draws a lone glyph from its left bearing, or from 0 when that is positive.
        glyph.offsetX = std::min(0, glyph.minX) + ink.x;
        glyph.offsetY = ink.y;
        glyph.source = at;
        glyph.page = pageIndex;
        Page& page = face.pages[static_cast<std::size_t>(pageIndex)];
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(pixels, format_, 0);
        if (converted) {
            const Uint8* first = static_cast<const Uint8*>(converted->pixels) +
                                 ink.y * converted->pitch + ink.x * 4;
            if (page.pixels) {
                SDL_SetSurfaceBlendMode(converted, SDL_BLENDMODE_NONE);
                SDL_Rect into = at;
                SDL_BlitSurface(converted, &ink, page.pixels, &into);
            }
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

SDL_Texture* SdlGlyphAtlas::Texture(Face& face, int pageIndex, int way) {
    Page& page = face.pages[static_cast<std::size_t>(pageIndex)];
    if (!software_) way = 0;
    SDL_Texture*& texture = page.ways[way];
    if (texture || !page.pixels) return texture;
    texture = MakeTexture(page.side);
    if (!texture) return nullptr;
    SDL_UpdateTexture(texture, nullptr, page.pixels->pixels, page.pixels->pitch);
    // Stretching a filtered, blended copy goes through a scratch surface per copy.
    if (way & 4) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    return texture;
}

void SdlGlyphAtlas::Sweep(int frame) {
    for (auto& [key, face] : faces_)
        if (!face->pages.empty() && frame - face->lastUsed > kIdleFrames) FreePages(*face);
}

}  // namespace lanesmith::engine
