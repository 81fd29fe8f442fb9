// A raster whose middle columns are all alike keeps a few of them in its texture and is
// drawn in three pieces: where the run is found, and where the pieces go.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/backend/sdl/SdlSpriteCache.h"
#include "platform/render/Sprite.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using Piece = SdlSpriteCache::Piece;

// Rows of `width` pixels: `edge` in the first and last `border` columns, `middle` between.
SDL_Surface* Stripes(int width, int rows, int border, Uint32 edge, Uint32 middle) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, rows, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < rows; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width; ++x)
            row[x] = x < border || x >= width - border ? edge : middle + static_cast<Uint32>(y);
    }
    return s;
}

struct Bands {
    std::vector<SvgRaster::Band> list;
    ~Bands() {
        for (const SvgRaster::Band& band : list) SDL_FreeSurface(band.pixels);
    }
};

TEST(SdlSpritePieces, TheRunIsTheLikeColumnsAroundTheMiddleWhereCollapsingThemPays) {
    constexpr int kWidth = 400, kRows = 100, kBorder = 40;
    {  // two bands, each row its own colour: the run is the middle between the borders
        Bands bands;
        bands.list.push_back({Stripes(kWidth, kRows / 2, kBorder, 0xFFFF0000, 0xFF000000), 0});
        bands.list.push_back(
            {Stripes(kWidth, kRows / 2, kBorder, 0xFFFF0000, 0xFF001000), kRows / 2});
        const SdlSpriteCache::ColumnRun run =
            SdlSpriteCache::FindColumnRun(bands.list, kWidth, kRows);
        EXPECT_EQ(run.start, kBorder);
        EXPECT_EQ(run.end, kWidth - kBorder);
        EXPECT_EQ(run.TextureWidth(kWidth), 2 * kBorder + SdlSpriteCache::kRunKept);
    }
    {  // one pixel of the lower band breaks the run there
        Bands bands;
        bands.list.push_back({Stripes(kWidth, kRows / 2, kBorder, 0xFFFF0000, 0xFF000000), 0});
        SDL_Surface* lower = Stripes(kWidth, kRows / 2, kBorder, 0xFFFF0000, 0xFF001000);
        static_cast<Uint32*>(lower->pixels)[300] = 0xFF00FF00;
        bands.list.push_back({lower, kRows / 2});
        const SdlSpriteCache::ColumnRun run =
            SdlSpriteCache::FindColumnRun(bands.list, kWidth, kRows);
        EXPECT_EQ(run.start, kBorder);
        EXPECT_EQ(run.end, 300);
    }
    {  // a run that would spare less than the threshold is left as it is
        Bands bands;
        bands.list.push_back({Stripes(kWidth, 8, kBorder, 0xFFFF0000, 0xFF000000), 0});
        EXPECT_TRUE(SdlSpriteCache::FindColumnRun(bands.list, kWidth, 8).empty());
    }
    {  // art that changes from column to column has no run
        Bands bands;
        SDL_Surface* ramp = Stripes(kWidth, kRows, 0, 0, 0);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x)
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(ramp->pixels) + y * ramp->pitch)[x] =
                    0xFF000000u + static_cast<Uint32>(x);
        bands.list.push_back({ramp, 0});
        EXPECT_TRUE(SdlSpriteCache::FindColumnRun(bands.list, kWidth, kRows).empty());
    }
}

// The pieces tile the copy's rectangle without a gap or an overlap, the edges at one to one
// when the copy is the raster's size, and a fill cuts them where the whole copy is cut.
TEST(SdlSpritePieces, PiecesTileTheCopyAndAFillCutsThem) {
    SdlSpriteCache::Raster collapsed;
    collapsed.width = 400;
    collapsed.height = 100;
    collapsed.run = {40, 360};  // texture: 42 columns, 2 of the run's last, 40 of the edge
    SdlSpriteCache::Raster whole;
    whole.width = 400;
    whole.height = 100;

    struct Case {
        const char* what;
        const SdlSpriteCache::Raster* raster;
        SDL_Rect dst;
        float fill;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"whole, at its size",
         &whole,
         {10, 20, 400, 100},
         1,
         {{{0, 0, 400, 100}, {10, 20, 400, 100}}}},
        {"whole, half filled",
         &whole,
         {10, 20, 200, 50},
         0.5f,
         {{{0, 0, 200, 100}, {10, 20, 100, 50}}}},
        {"collapsed, at its size",
         &collapsed,
         {10, 20, 400, 100},
         1,
         {{{0, 0, 41, 100}, {10, 20, 41, 100}},
          {{41, 0, 2, 100}, {51, 20, 318, 100}},
          {{43, 0, 41, 100}, {369, 20, 41, 100}}}},
        {"collapsed, twice its size",
         &collapsed,
         {0, 0, 800, 200},
         1,
         {{{0, 0, 41, 100}, {0, 0, 82, 200}},
          {{41, 0, 2, 100}, {82, 0, 636, 200}},
          {{43, 0, 41, 100}, {718, 0, 82, 200}}}},
        {"collapsed, cut in the middle",
         &collapsed,
         {0, 0, 400, 100},
         0.5f,
         {{{0, 0, 41, 100}, {0, 0, 41, 100}}, {{41, 0, 2, 100}, {41, 0, 159, 100}}}},
        {"collapsed, cut in the right edge",
         &collapsed,
         {0, 0, 400, 100},
         0.95f,
         {{{0, 0, 41, 100}, {0, 0, 41, 100}},
          {{41, 0, 2, 100}, {41, 0, 318, 100}},
          {{43, 0, 21, 100}, {359, 0, 21, 100}}}},
        {"collapsed, drawn tiny", &collapsed, {0, 0, 4, 1}, 1, {{{41, 0, 2, 100}, {0, 0, 4, 1}}}},
        {"nothing filled", &collapsed, {0, 0, 400, 100}, 0, {}},
    };
    const auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    };
    for (const Case& c : cases) {
        Piece out[3];
        const int count = SdlSpriteCache::PiecesOf(*c.raster, c.dst, c.fill, out);
        ASSERT_EQ(count, static_cast<int>(c.pieces.size())) << c.what;
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(same(out[i].src, c.pieces[i].src)) << c.what << ", piece " << i;
            EXPECT_TRUE(same(out[i].dst, c.pieces[i].dst)) << c.what << ", piece " << i;
        }
    }
}

// A panel's middle columns are all alike: its texture keeps only a few of them, and the
// pieces stretch those across, at the raster's own size, at another size and filled partly
// alike. Drawn here by the software renderer, which the game itself lets keep every column.
TEST(SdlSpritePieces, APanelWithALikeMiddleIsDrawnWholeFromANarrowTexture) {
    constexpr int kOutWidth = 400, kOutHeight = 100;
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, kOutWidth, kOutHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    testing::TempDir art;
    std::ofstream(art.path() / "panel.svg")
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"400\" height=\"100\" "
           "viewBox=\"0 0 400 100\"><rect width=\"40\" height=\"100\" fill=\"#ff0000\"/>"
           "<rect x=\"40\" width=\"320\" height=\"100\" fill=\"#00ff00\"/>"
           "<rect x=\"360\" width=\"40\" height=\"100\" fill=\"#0000ff\"/></svg>";
    const Sprite panel{"panel", art.path() / "panel.svg", {400, 100}};
    {
        SdlSpriteCache cache(renderer, SDL_PIXELFORMAT_ARGB8888, true);
        // Draws the panel 360 pixels wide (edges of 36) or `width`, `fill` of it, on black.
        const auto draw = [&](int width, float fill) {
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            const SdlSpriteCache::Look look = cache.Find(panel, 360, 100, 1, false);
            if (!look.raster) return false;
            Piece pieces[3];
            const int count =
                SdlSpriteCache::PiecesOf(*look.raster, {0, 0, width, 100}, fill, pieces);
            for (int i = 0; i < count; ++i)
                SDL_RenderCopy(renderer, look.raster->texture, &pieces[i].src, &pieces[i].dst);
            SDL_RenderFlush(renderer);
            return true;
        };
        const auto pixel = [&](int x) {
            return static_cast<const std::uint32_t*>(target->pixels)[x + 50 * target->pitch / 4] &
                   0xFFFFFFu;
        };
        // The first pixel of row 50 that is not as wanted, or -1; `blur` pixels on either side
        // of a change of colour are not looked at (a scaled copy's filtering blends them).
        const auto row = [&](int width, int edge, int shown, int blur) {
            for (int x = 0; x < kOutWidth; ++x) {
                if (std::abs(x - edge) < blur || std::abs(x - (width - edge)) < blur ||
                    std::abs(x - shown) < blur)
                    continue;
                const std::uint32_t wanted = x >= shown         ? 0u
                                             : x < edge         ? 0xFF0000u
                                             : x < width - edge ? 0x00FF00u
                                                                : 0x0000FFu;
                if (pixel(x) != wanted) return x;
            }
            return -1;
        };
        ASSERT_TRUE(draw(360, 1));
        EXPECT_EQ(cache.bytes(), std::size_t{76} * 100 * 4) << "4 of 288 like columns kept";
        EXPECT_EQ(row(360, 36, 360, 0), -1);
        ASSERT_TRUE(draw(360, 0.5f));
        EXPECT_EQ(row(360, 36, 180, 0), -1);
        ASSERT_TRUE(draw(380, 1));
        EXPECT_EQ(row(380, 38, 380, 2), -1);
        EXPECT_EQ(cache.rasterisations, 1);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

}  // namespace
}  // namespace lanesmith::engine
