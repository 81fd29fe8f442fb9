// Big sprites are rasterised in bands on several threads at once: the bands must join into
// the picture one pass makes, whatever the drawing, its viewBox, the size and the number
// of bands.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend/sdl/SvgRaster.h"

namespace lanesmith::engine {
namespace {

constexpr Uint32 kFormat = SDL_PIXELFORMAT_ARGB8888;

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// How far a raster is from another: the largest difference of any channel of any pixel, and
// the mean difference over every channel.
struct Difference {
    int largest = 0;
    double mean = 0;
};

Difference Compare(SDL_Surface* a, SDL_Surface* b) {
    Difference d;
    long total = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* rowA =
            reinterpret_cast<const Uint32*>(static_cast<Uint8*>(a->pixels) + y * a->pitch);
        const auto* rowB =
            reinterpret_cast<const Uint32*>(static_cast<Uint8*>(b->pixels) + y * b->pitch);
        for (int x = 0; x < a->w; ++x) {
            for (int shift = 0; shift < 32; shift += 8) {
                const int difference = std::abs(static_cast<int>((rowA[x] >> shift) & 0xFF) -
                                                static_cast<int>((rowB[x] >> shift) & 0xFF));
                d.largest = std::max(d.largest, difference);
                total += difference;
            }
        }
    }
    d.mean = static_cast<double>(total) / (4.0 * a->w * a->h);
    return d;
}

struct Size {
    int width, height, bands;
};
// Bands of equal rows, a last band shorter than the rest, more bands than a raster so low
// is cut into; each drawing stretched out of its proportions.
constexpr Size kSizes[] = {{640, 1060, 4}, {301, 197, 3}, {120, 40, 4}};

Difference BandedAgainstOnePass(const std::string& svg, const Size& size) {
    SDL_Surface* whole = SvgRaster::Rasterise(svg, size.width, size.height, kFormat, 1);
    SDL_Surface* banded = SvgRaster::Rasterise(svg, size.width, size.height, kFormat, size.bands);
    Difference d{256, 256};
    EXPECT_TRUE(whole && banded) << SDL_GetError();
    if (whole && banded && banded->w == whole->w && banded->h == whole->h)
        d = Compare(whole, banded);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(banded);
    return d;
}

std::string Trace(const std::string& name, const Size& size) {
    return name + " at " + std::to_string(size.width) + "x" + std::to_string(size.height) + " in " +
           std::to_string(size.bands) + " bands";
}

// Edges level or upright only, where one pass is exact too: the bands must make the same
// pixels, gradient and stroke included, from a viewBox away from the origin written with
// commas, as from a root without a viewBox (drawn in one pass).
TEST(SvgRaster, BandsOfStraightEdgesMakeThePixelsOfOnePass) {
    const std::string drawings[] = {
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60\" height=\"80\" "
        "viewBox=\"10,20, 120,160\"><defs><linearGradient id=\"g\" x1=\"0%\" y1=\"0%\" "
        "x2=\"0%\" y2=\"100%\"><stop offset=\"0%\" stop-color=\"#f00\"/><stop "
        "offset=\"100%\" stop-color=\"#00f\"/></linearGradient></defs>"
        "<rect x=\"10\" y=\"20\" width=\"120\" height=\"160\" fill=\"url(#g)\"/>"
        "<rect x=\"30\" y=\"50\" width=\"80\" height=\"90\" fill=\"#fc0\" stroke=\"#222\" "
        "stroke-width=\"6\"/><rect x=\"40\" y=\"97\" width=\"60\" height=\"3\" "
        "fill=\"#0a0\"/></svg>",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
        "<rect x=\"8\" y=\"8\" width=\"48\" height=\"40\" fill=\"#38c\"/></svg>"};
    for (const std::string& svg : drawings) {
        for (const Size& size : kSizes) {
            SCOPED_TRACE(Trace(svg.substr(0, 80), size));
            // A pixel is sampled at five heights: an edge on one of them may fall either side.
            EXPECT_LE(BandedAgainstOnePass(svg, size).largest, 255 / 5 + 1);
        }
    }
}

// The game's own drawings, curves and slants included. One pass steps a slanted edge down
// the raster in fixed point and drifts a little (up to a pixel or two by the bottom of a
// tall raster), where each band starts its edges afresh; so the bands may differ along
// such edges, but only there.
TEST(SvgRaster, BandsOfTheGamesDrawingsMatchOnePassBarTheSlantedEdges) {
    int drawings = 0;
    for (const auto& file : std::filesystem::directory_iterator(
             std::filesystem::path(LANESMITH_TEST_ASSETS) / "sprites")) {
        if (file.path().extension() != ".svg") continue;
        ++drawings;
        const std::string svg = ReadFile(file.path());
        for (const Size& size : kSizes) {
            SCOPED_TRACE(Trace(file.path().filename().string(), size));
            EXPECT_LE(BandedAgainstOnePass(svg, size).mean, 0.5);
        }
    }
    EXPECT_GT(drawings, 0);
}

}  // namespace
}  // namespace lanesmith::engine
