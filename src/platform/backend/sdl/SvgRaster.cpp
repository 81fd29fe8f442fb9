/*
 * Turns SVG text into an SDL surface by rewriting the root tag's attributes and handing the text
 * to SDL_image, either whole or once per horizontal band. Rasterise settles the number of bands,
 * SizedSvg writes the text for each, and RasteriseWhole draws it before its rows are copied into
 * one output surface. The band threads share that surface and the error list without a lock: each
 * writes only its own rows and its own slot, and the list is read after the joins.
 */
#include "platform/backend/sdl/SvgRaster.h"

#include "platform/engine/StdCompat.h"

#include <SDL_image.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace lanesmith::engine {
namespace {

struct Box {
    double x = 0, y = 0, width = 0, height = 0;
};

// The four numbers of a viewBox value, apart by spaces or commas.
std::optional<Box> ParseBox(const std::string& value) {
    double numbers[4];
    const char* at = value.data();
    const char* end = at + value.size();
    for (double& n : numbers) {
        while (at < end && (*at == ' ' || *at == ',' || *at == '\t' || *at == '\n')) ++at;
        const auto [next, error] = compat::FromChars(at, end, n);
        if (error != std::errc()) return std::nullopt;
        at = next;
    }
    // A box without area cannot be cut into rows, so it counts as unreadable, like one with fewer
    // than four numbers.
    if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return Box{numbers[0], numbers[1], numbers[2], numbers[3]};
}

std::string Number(double value) {
    char text[32];
    const auto [end, error] =
        compat::ToChars(text, text + sizeof text, value, std::chars_format::general, 10);
    return error == std::errc() ? std::string(text, end) : "0";
}

// The root tag's attribute `name`: where its value starts, or npos.
std::size_t ValueAt(const std::string& tag, const std::string& name) {
    // The leading space keeps "width" from matching inside "stroke-width"; the 3 added below
    // counts that space, the equals sign and the opening quote.
    const std::size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? at : at + name.size() + 3;
}

SDL_Surface* RasteriseWhole(const std::string& sized, int width, int height, Uint32 format) {
    // The stream reads straight from `sized` without copying it, so the string has to outlive the
    // load. The loader leaves the stream open, hence the close on success and failure alike.
    SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
    SDL_Surface* loaded = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!loaded) return nullptr;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, format, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

}  // namespace

int SvgRaster::BandsFor(int width, int height) {
#ifdef __EMSCRIPTEN__
    (void)width;
    (void)height;
    return 1;
#else
    const long pixels = static_cast<long>(width) * height;
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // 512 x 384 is 196608 pixels, two bands' worth, so 2 on a machine with two cores or more. The
    // core count is raised to 1 above because hardware_concurrency may report 0, which would put
    // the clamp's upper bound below its lower one.
    return static_cast<int>(std::clamp<long>(pixels / kBandPixels, 1, std::min(kMaxBands, cores)));
#endif
}

std::string SvgRaster::SizedSvg(const std::string& svg, int width, int height, int firstRow,
                                int rows) {
    const std::size_t root = svg.find("<svg");
    const std::size_t close = root == std::string::npos ? root : svg.find('>', root);
    if (close == std::string::npos) return svg;
    std::string tag = svg.substr(root, close - root);
    const std::size_t boxAt = ValueAt(tag, "viewBox");
    if (boxAt == std::string::npos) return svg;
    // Replaces the attribute's value, or appends the attribute when the tag lacks it. Either can
    // shift later offsets in `tag`, so boxAt is good only until the first call.
    auto set = [&tag](const std::string& name, const std::string& value) {
        const std::size_t first = ValueAt(tag, name);
        if (first == std::string::npos) {
            tag += " " + name + "=\"" + value + "\"";
            return;
        }
        const std::size_t last = tag.find('"', first);
        if (last != std::string::npos) tag.replace(first, last - first, value);
    };
    // With a viewBox of "0 0 100 50", height 200, firstRow 100 and rows 50, one row is 0.25 units
    // and the band's viewBox becomes "0 25 100 12.5".
    if (rows > 0 && height > 0) {
        const std::optional<Box> box = ParseBox(tag.substr(boxAt, tag.find('"', boxAt) - boxAt));
        if (!box) return svg;
        // The band's rows of the whole drawing: the same scale, shifted up by firstRow.
        const double perRow = box->height / height;
        set("viewBox", Number(box->x) + " " + Number(box->y + perRow * firstRow) + " " +
                           Number(box->width) + " " + Number(perRow * rows));
        height = rows;
    }
    set("width", std::to_string(width));
    set("height", std::to_string(height));
    set("preserveAspectRatio", "none");
    return svg.substr(0, root) + tag + svg.substr(close);
}

SDL_Surface* SvgRaster::Rasterise(const std::string& svg, int width, int height, Uint32 format,
                                  int bands) {
    // A height of 100 allows at most 100 / 32 = 3 bands.
    bands = std::clamp(bands, 1, std::max(1, height / kMinBandRows));
    // A one-row trial cut that returns the text unchanged means there is no usable viewBox; each
    // band would then hold the entire drawing, so it is made in one piece.
    if (bands == 1 || SizedSvg(svg, width, height, 0, 1) == svg)
        return RasteriseWhole(SizedSvg(svg, width, height), width, height, format);
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
    if (!out) return nullptr;
    // Rounded up so that the bands cover every row: 100 rows in 3 bands make 34, 34 and 32.
    const int rowsPerBand = (height + bands - 1) / bands;
    // SDL keeps its error per thread: a band's is carried back to the caller's.
    std::vector<std::string> errors(static_cast<std::size_t>(bands));
    const auto draw = [&](int band) {
        const int first = band * rowsPerBand;
        const int rows = std::min(rowsPerBand, height - first);
        if (rows <= 0) return;
        SDL_Surface* part =
            RasteriseWhole(SizedSvg(svg, width, height, first, rows), width, rows, format);
        if (!part) {
            errors[static_cast<std::size_t>(band)] = SDL_GetError();
            return;
        }
        // Copied row by row, as the two surfaces may pad their rows to different pitches.
        const auto bytes = static_cast<std::size_t>(width) * SDL_BYTESPERPIXEL(format);
        for (int y = 0; y < rows; ++y)
            std::memcpy(static_cast<Uint8*>(out->pixels) + (first + y) * out->pitch,
                        static_cast<const Uint8*>(part->pixels) + y * part->pitch, bytes);
        SDL_FreeSurface(part);
    };
    std::vector<std::thread> threads;
    for (int band = 1; band < bands; ++band) {
        try {
            threads.emplace_back(draw, band);
        } catch (const std::system_error&) {
            draw(band);  // no thread to be had: in turn, then
        }
    }
    // The caller's thread takes band 0 after the others have started, so it works alongside them.
    draw(0);
    // The threads use this function's locals by reference, so all must end before the errors are
    // read or `out` is freed or returned.
    for (std::thread& thread : threads) thread.join();
    for (const std::string& error : errors) {
        if (error.empty()) continue;
        SDL_FreeSurface(out);
        SDL_SetError("%s", error.c_str());
        return nullptr;
    }
    return out;
}

}  // namespace lanesmith::engine
