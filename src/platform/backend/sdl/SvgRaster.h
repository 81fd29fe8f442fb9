#pragma once
// Internal to the SDL backend. An SVG text rasterised at a size in pixels, its drawing
// stretched to fill it when it has a viewBox. A big raster is made in horizontal bands,
// each on a thread of its own and all at once: a panel the size of the screen takes some
// 25 ms on one core, and a popup brings a few such sprites into the frame that first shows
// it. A band is the same drawing with its viewBox cut down to the band's rows, so the
// bands meet without a seam.
#include <SDL.h>

#include <string>

namespace lanesmith::engine {

class SvgRaster {
public:
    static constexpr int kBandPixels = 96 * 1024;  // a raster is cut in bands about this big
    static constexpr int kMaxBands = 4;
    static constexpr int kMinBandRows = 32;

    // How many bands a raster of `width` x `height` is cut into (1 where there are no
    // threads, as in a browser page).
    static int BandsFor(int width, int height);
    // The pixels of `svg` at `width` x `height` in `format`, made in `bands` bands (fewer
    // where a band would have less than kMinBandRows rows, one when the drawing has no
    // viewBox to cut); null, with SDL's error set, when the drawing cannot be read.
    static SDL_Surface* Rasterise(const std::string& svg, int width, int height, Uint32 format,
                                  int bands);
    // The SVG text with its root's size set to `width` x `height` and its drawing stretched
    // to fill that box, of which only `rows` rows from `firstRow` are kept when `rows` is
    // positive (with a viewBox to stretch; the text unchanged otherwise).
    static std::string SizedSvg(const std::string& svg, int width, int height, int firstRow = 0,
                                int rows = 0);
};

}  // namespace lanesmith::engine
