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
    const std::size_t at = tag.find(" " + name + "=\"");
    return at == std::string::npos ? at : at + name.size() + 3;
}

// In the rasteriser's own pixel format: a converted copy is made only where one is asked for.
SDL_Surface* RasteriseWhole(const std::string& sized, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(sized.data(), static_cast<int>(sized.size()));
    SDL_Surface* loaded = rw ? IMG_LoadSizedSVG_RW(rw, width, height) : nullptr;
    if (rw) SDL_RWclose(rw);
    return loaded;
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
    auto set = [&tag](const std::string& name, const std::string& value) {
        const std::size_t first = ValueAt(tag, name);
        if (first == std::string::npos) {
            tag += " " + name + "=\"" + value + "\"";
            return;
        }
        const std::size_t last = tag.find('"', first);
        if (last != std::string::npos) tag.replace(first, last - first, value);
    };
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

std::vector<SvgRaster::Band> SvgRaster::RasteriseBands(const std::string& svg, int width,
                                                       int height, int bands) {
    bands = std::clamp(bands, 1, std::max(1, height / kMinBandRows));
    if (bands == 1 || SizedSvg(svg, width, height, 0, 1) == svg) {
        SDL_Surface* whole = RasteriseWhole(SizedSvg(svg, width, height), width, height);
        if (!whole) return {};
        return {Band{whole, 0}};
    }
    const int rowsPerBand = (height + bands - 1) / bands;
    std::vector<Band> parts(static_cast<std::size_t>(bands));
    // SDL keeps its error per thread: a band's is carried back to the caller's.
    std::vector<std::string> errors(parts.size());
    const auto draw = [&](int band) {
        const int first = band * rowsPerBand;
        const int rows = std::min(rowsPerBand, height - first);
        if (rows <= 0) return;
        Band& part = parts[static_cast<std::size_t>(band)];
        part.firstRow = first;
        part.pixels = RasteriseWhole(SizedSvg(svg, width, height, first, rows), width, rows);
        if (!part.pixels) errors[static_cast<std::size_t>(band)] = SDL_GetError();
    };
    std::vector<std::thread> threads;
    for (int band = 1; band < bands; ++band) {
        try {
            threads.emplace_back(draw, band);
        } catch (const std::system_error&) {
            draw(band);  // no thread to be had: in turn, then
        }
    }
    draw(0);
    for (std::thread& thread : threads) thread.join();
    for (const std::string& error : errors) {
        if (error.empty()) continue;
        for (Band& part : parts) SDL_FreeSurface(part.pixels);
        SDL_SetError("%s", error.c_str());
        return {};
    }
    // A band past the last row (more bands than rows) has no pixels and is left out.
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const Band& part) { return part.pixels == nullptr; }),
                parts.end());
    return parts;
}

SDL_Surface* SvgRaster::Rasterise(const std::string& svg, int width, int height, Uint32 format,
                                  int bands) {
    std::vector<Band> parts = RasteriseBands(svg, width, height, bands);
    if (parts.empty()) return nullptr;
    if (parts.size() == 1 && parts.front().pixels->format->format == format)
        return parts.front().pixels;
    SDL_Surface* out =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, SDL_BITSPERPIXEL(format), format);
    for (Band& part : parts) {
        SDL_Surface* pixels = part.pixels;
        if (out)
            SDL_ConvertPixels(
                width, pixels->h, pixels->format->format, pixels->pixels, pixels->pitch, format,
                static_cast<Uint8*>(out->pixels) + part.firstRow * out->pitch, out->pitch);
        SDL_FreeSurface(pixels);
    }
    return out;
}

}  // namespace lanesmith::engine
