// Contact sheet for the SVG sprites: loads every sprite the way the game does (SDL2_image's
// SVG loader at its natural size), checks it, and lays a scaled copy of each into one PNG
// with its id printed underneath, so the whole set can be looked over in one picture.
//
//   sprite_sheet [--dir DIR] [--out FILE] [--cell N] [--cols N] [--filter PREFIX] [--natural]
//
// --natural draws every sprite at its natural size instead of fitting it into a cell.
// Exit status 1 when any sprite fails to load, renders fully transparent, uses an element
// the loader does not support, or lacks a viewBox/width/height.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 5x7 glyphs, one byte per row, low 5 bits used (bit 4 = leftmost column).
struct Glyph {
    char c;
    // Rows run from top to bottom. For example, 0x0E is binary 01110, which lights the middle
    // three dots of a row.
    std::array<unsigned char, 7> rows;
};

// Order does not matter, because lookup is a linear scan. The table holds lower-case letters,
// digits, underscore and hyphen; a new character needs just another row here.
constexpr Glyph kFont[] = {
    {'a', {0x00, 0x00, 0x0E, 0x01, 0x0F, 0x11, 0x0F}},
    {'b', {0x10, 0x10, 0x1E, 0x11, 0x11, 0x11, 0x1E}},
    {'c', {0x00, 0x00, 0x0E, 0x10, 0x10, 0x10, 0x0E}},
    {'d', {0x01, 0x01, 0x0F, 0x11, 0x11, 0x11, 0x0F}},
    {'e', {0x00, 0x00, 0x0E, 0x11, 0x1F, 0x10, 0x0E}},
    {'f', {0x06, 0x08, 0x1C, 0x08, 0x08, 0x08, 0x08}},
    {'g', {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'h', {0x10, 0x10, 0x1E, 0x11, 0x11, 0x11, 0x11}},
    {'i', {0x04, 0x00, 0x0C, 0x04, 0x04, 0x04, 0x0E}},
    {'j', {0x02, 0x00, 0x06, 0x02, 0x02, 0x12, 0x0C}},
    {'k', {0x10, 0x10, 0x12, 0x14, 0x18, 0x14, 0x12}},
    {'l', {0x0C, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'m', {0x00, 0x00, 0x1A, 0x15, 0x15, 0x15, 0x15}},
    {'n', {0x00, 0x00, 0x1E, 0x11, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {'p', {0x00, 0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10}},
    {'q', {0x00, 0x0F, 0x11, 0x11, 0x0F, 0x01, 0x01}},
    {'r', {0x00, 0x00, 0x16, 0x19, 0x10, 0x10, 0x10}},
    {'s', {0x00, 0x00, 0x0F, 0x10, 0x0E, 0x01, 0x1E}},
    {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'u', {0x00, 0x00, 0x11, 0x11, 0x11, 0x13, 0x0D}},
    {'v', {0x00, 0x00, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'w', {0x00, 0x00, 0x11, 0x15, 0x15, 0x15, 0x0A}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'y', {0x00, 0x11, 0x11, 0x11, 0x0F, 0x01, 0x0E}},
    {'z', {0x00, 0x00, 0x1F, 0x02, 0x04, 0x08, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};

// The returned pointer refers into the static table, so it stays valid and must not be freed. A
// character without a glyph, such as an upper-case letter, gives null, which DrawText turns into a
// blank.
const Glyph* FindGlyph(char c) {
    for (const Glyph& g : kFont) {
        if (g.c == c) return &g;
    }
    return nullptr;
}

// SDL clips the rectangle to the surface. The colour is written as it is, without blending, so it
// must already be mapped to the surface's own pixel format.
void FillRect(SDL_Surface* s, int x, int y, int w, int h, Uint32 color) {
    SDL_Rect r{x, y, w, h};
    SDL_FillRect(s, &r, color);
}

// Draws text with the built-in font at `scale` pixels per font dot; returns the width used.
int DrawText(SDL_Surface* s, int x, int y, const std::string& text, int scale, Uint32 color) {
    int cx = x;
    for (char c : text) {
        if (const Glyph* g = FindGlyph(c)) {
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    // Column 0 tests bit 4 and column 4 tests bit 0, so a row of 0x11 paints just
                    // its two outer dots.
                    if (g->rows[row] & (0x10 >> col)) {
                        FillRect(s, cx + col * scale, y + row * scale, scale, scale, color);
                    }
                }
            }
        }
        // Five dots of glyph plus one of spacing. The advance happens for unknown characters too,
        // so text width depends only on length: at scale 2 it is 12 pixels per character, the
        // figure main uses to size columns.
        cx += 6 * scale;
    }
    return cx - x;
}

// A file that cannot be opened yields an empty string rather than an error. LintSvg then reports
// the three missing svg attributes for it.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Elements and attributes the game's SVG loader ignores or mis-draws.
std::vector<std::string> LintSvg(const std::string& text) {
    // These are matched as plain substrings, so "href=" also catches "xlink:href=", and a hit
    // inside an XML comment counts as well. Each token is reported once per file, however often it
    // occurs.
    static const char* kForbidden[] = {"<text",  "<filter", "<mask",  "<clipPath", "<use",
                                       "<style", "href=",   "<image", "<pattern",  "<symbol"};
    std::vector<std::string> problems;
    for (const char* token : kForbidden) {
        if (text.find(token) != std::string::npos) problems.push_back(std::string("uses ") + token);
    }
    // The loader reads bare numbers in bounding-box gradients as user units, so a gradient
    // from "0" to "1" collapses into one pixel: such coordinates must be percentages.
    for (size_t at = text.find("Gradient"); at != std::string::npos;
         at = text.find("Gradient", at + 1)) {
        // The letter before the match must be the end of "linear" or "radial", which skips names
        // such as "skyGradient". Closing tags pass this test but carry no attributes, so they add
        // nothing.
        if (at == 0 || (text[at - 1] != 'r' && text[at - 1] != 'l')) continue;
        const size_t end = text.find('>', at);
        const std::string tag = text.substr(at, end - at);
        // With userSpaceOnUse, bare numbers are meant as user units, so the percentage rule does
        // not apply.
        if (tag.find("userSpaceOnUse") != std::string::npos) continue;
        // The leading space keeps a short name such as r= from matching the tail of a longer
        // attribute name.
        for (const char* attr : {" x1=\"", " y1=\"", " x2=\"", " y2=\"", " cx=\"", " cy=\"",
                                 " r=\"", " fx=\"", " fy=\""}) {
            const size_t a = tag.find(attr);
            if (a == std::string::npos) continue;
            const size_t v = a + std::char_traits<char>::length(attr);
            const std::string value = tag.substr(v, tag.find('"', v) - v);
            // A plain "0" is accepted because it means the same position in either unit. So
            // x2="100%" passes, while x2="1" or x2="0.5" is reported.
            if (!value.empty() && value.back() != '%' && value != "0")
                problems.push_back("gradient coordinate without %:" + std::string(attr) + value);
        }
    }
    const auto svgTag = text.find("<svg");
    const auto svgEnd = text.find('>', svgTag);
    // Without an svg tag the start would be npos and substr would throw, so an empty head is used
    // and all three attributes are reported as missing. Looking only at the opening tag keeps a
    // width on some inner shape from hiding a missing one here.
    const std::string head =
        svgTag == std::string::npos ? std::string() : text.substr(svgTag, svgEnd - svgTag);
    for (const char* attr : {"viewBox=", " width=", " height="}) {
        if (head.find(attr) == std::string::npos)
            problems.push_back(std::string("svg lacks ") + attr);
    }
    return problems;
}

// Returns null if either the file cannot be opened or the SVG cannot be drawn; otherwise the
// caller owns the surface. The loader does not close the stream, so it is closed here on success
// and failure alike.
SDL_Surface* LoadSized(const fs::path& path, int w, int h) {
    SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
    if (!rw) return nullptr;
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    return s;
}

bool FullyTransparent(SDL_Surface* s) {
    // Converting to a known format puts alpha in the top byte of each pixel, whatever the loader
    // produced. A failed conversion counts as transparent, so the sprite is reported rather than
    // passed. The caller's surface is neither changed nor freed.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return true;
    bool empty = true;
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h && empty; ++y) {
        // The pitch is in bytes and may include padding, so the row offset is added to a byte
        // pointer before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                          y * argb->pitch);
        for (int x = 0; x < argb->w; ++x) {
            if ((row[x] >> 24) != 0) {
                empty = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    return empty;
}

// Copying an entry copies only the pointer, and there is no destructor; main frees each image
// once, after the sheet has been saved.
struct Entry {
    std::string id;
    SDL_Surface* image = nullptr;  // as drawn on the sheet
    int naturalW = 0;
    int naturalH = 0;
};

}  // namespace

// Works in passes: collect the paths, check and load each sprite, measure the grid, then draw and
// save. A faulty sprite raises the failure count without stopping the run, so the sheet is still
// written when at least one sprite loads. Bad arguments exit with 2.
int main(int argc, char** argv) {
    fs::path dir = "assets/sprites";
    fs::path out = "sprite_sheet.png";
    std::string filter;
    int cell = 160;
    int cols = 8;
    bool natural = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch and ends in the usage
        // message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--dir" && hasValue) {
            dir = argv[++i];
        } else if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--cell" && hasValue) {
            // atoi gives 0 for text that is not a number, so such input becomes the minimum of 16.
            // The column count below is held to at least 1 because it is used as a divisor.
            cell = std::max(16, std::atoi(argv[++i]));
        } else if (arg == "--cols" && hasValue) {
            cols = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--filter" && hasValue) {
            filter = argv[++i];
        } else if (arg == "--natural") {
            natural = true;
        } else {
            std::fprintf(stderr,
                         "usage: %s [--dir DIR] [--out FILE] [--cell N] [--cols N] "
                         "[--filter PREFIX] [--natural]\n",
                         argv[0]);
            return 2;
        }
    }

    if (SDL_Init(0) != 0 || IMG_Init(IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "SDL start-up failed: %s\n", SDL_GetError());
        return 1;
    }

    std::vector<fs::path> files;
    std::error_code ec;
    // With the error code overload, a directory that cannot be opened gives an empty range and
    // sets ec instead of throwing.
    for (const auto& item : fs::directory_iterator(dir, ec)) {
        if (item.path().extension() != ".svg") continue;
        // Searching backwards from position 0 can match only at the start, so "coin" keeps
        // "coin_gold" but drops "big_coin".
        if (!filter.empty() && item.path().stem().string().rfind(filter, 0) != 0) continue;
        files.push_back(item.path());
    }
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    // Directory order is unspecified; sorting keeps each sprite's place on the sheet repeatable
    // between runs.
    std::sort(files.begin(), files.end());

    int failures = 0;
    std::vector<Entry> entries;
    for (const fs::path& path : files) {
        Entry e;
        e.id = path.stem().string();
        for (const std::string& problem : LintSvg(ReadFile(path))) {
            std::printf("%s: %s\n", path.string().c_str(), problem.c_str());
            ++failures;
        }
        SDL_Surface* full = IMG_Load(path.string().c_str());
        if (!full) {
            std::printf("%s: does not load: %s\n", path.string().c_str(), IMG_GetError());
            ++failures;
            continue;
        }
        e.naturalW = full->w;
        e.naturalH = full->h;
        if (FullyTransparent(full)) {
            std::printf("%s: renders fully transparent\n", path.string().c_str());
            ++failures;
        }
        if (natural) {
            // The entry takes over the full-size surface here. In the other branch it is freed,
            // its size having already been noted.
            e.image = full;
        } else {
            SDL_FreeSurface(full);
            // The cap at 1.0 means small sprites are never enlarged. With a cell of 160, a 320x200
            // sprite gets a fit of 0.5 and is redrawn at 160x100, while a 64x64 one keeps its
            // size.
            const double fit =
                std::min(1.0, static_cast<double>(cell) / std::max(e.naturalW, e.naturalH));
            // Rounding a very thin sprite can give 0, as with 400x1 at a fit of 0.4, so each side
            // is kept at one pixel or more.
            const int w = std::max(1, static_cast<int>(e.naturalW * fit + 0.5));
            const int h = std::max(1, static_cast<int>(e.naturalH * fit + 0.5));
            e.image = LoadSized(path, w, h);
            if (!e.image) {
                std::printf("%s: does not load at %dx%d\n", path.string().c_str(), w, h);
                ++failures;
                continue;
            }
        }
        entries.push_back(e);
    }
    // Also reached when files were found but none of them loaded. Past this point there is at
    // least one entry, which the column arithmetic below relies on.
    if (entries.empty()) {
        std::fprintf(stderr, "no sprites found in %s\n", dir.string().c_str());
        return 1;
    }

    // Rows are as tall as their tallest image; in natural mode columns are as wide as their
    // widest image too.
    constexpr int kPad = 8;
    constexpr int kLabel = 20;
    // Fewer sprites than columns would leave empty columns, so the count is cut down. The row
    // count rounds up: 10 sprites in 8 columns need (10 + 7) / 8 = 2 rows.
    cols = std::min<int>(cols, static_cast<int>(entries.size()));
    const int rows = (static_cast<int>(entries.size()) + cols - 1) / cols;
    std::vector<int> colW(cols, 0);
    std::vector<int> rowH(rows, 0);
    for (size_t i = 0; i < entries.size(); ++i) {
        const int c = static_cast<int>(i) % cols;
        const int r = static_cast<int>(i) / cols;
        // Must agree with the scale of 2 passed to DrawText below. A 20-character id needs 240
        // pixels and so widens a 160-pixel column.
        const int labelW = static_cast<int>(entries[i].id.size()) * 12;
        colW[c] = std::max({colW[c], natural ? entries[i].image->w : cell, labelW});
        rowH[r] = std::max(rowH[r], natural ? entries[i].image->h : cell);
    }
    // One pad comes first and one follows each column, so 8 columns of 160 give 8 + 8 * 168 = 1352
    // pixels. The drawing loop advances by the same steps, which keeps it inside the sheet.
    int sheetW = kPad;
    for (int w : colW) sheetW += w + kPad;
    int sheetH = kPad;
    for (int h : rowH) sheetH += h + kLabel + kPad;

    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, sheetW, sheetH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) {
        std::fprintf(stderr, "sheet %dx%d: %s\n", sheetW, sheetH, SDL_GetError());
        return 1;
    }
    const Uint32 bg = SDL_MapRGB(sheet->format, 48, 44, 52);
    const Uint32 checkA = SDL_MapRGB(sheet->format, 92, 88, 98);
    const Uint32 checkB = SDL_MapRGB(sheet->format, 72, 68, 78);
    const Uint32 ink = SDL_MapRGB(sheet->format, 240, 236, 220);
    SDL_FillRect(sheet, nullptr, bg);

    int y = kPad;
    for (int r = 0; r < rows; ++r) {
        int x = kPad;
        for (int c = 0; c < cols; ++c) {
            const size_t i = static_cast<size_t>(r * cols + c);
            // The last row may be only partly filled.
            if (i >= entries.size()) break;
            const Entry& e = entries[i];
            // Checkerboard under the image's box shows where it is transparent.
            for (int cy = 0; cy < e.image->h; cy += 8) {
                for (int cx = 0; cx < e.image->w; cx += 8) {
                    // Tiles at the right and bottom edges are trimmed to the image: a width of 20
                    // is covered by tiles of 8, 8 and 4.
                    FillRect(sheet, x + cx, y + cy, std::min(8, e.image->w - cx),
                             std::min(8, e.image->h - cy),
                             ((cx / 8 + cy / 8) % 2) ? checkA : checkB);
                }
            }
            // Blending lets the checkerboard show through transparent pixels, so the tiles have to
            // be painted before the blit.
            SDL_SetSurfaceBlendMode(e.image, SDL_BLENDMODE_BLEND);
            SDL_Rect dst{x, y, e.image->w, e.image->h};
            SDL_BlitSurface(e.image, nullptr, sheet, &dst);
            // Placed below the tallest image of the row, not below this one, so the labels of a
            // row line up. At scale 2 the text is 14 pixels high, and with the 4-pixel gap it fits
            // within kLabel.
            DrawText(sheet, x, y + rowH[r] + 4, e.id, 2, ink);
            x += colW[c] + kPad;
        }
        y += rowH[r] + kLabel + kPad;
    }

    if (IMG_SavePNG(sheet, out.string().c_str()) != 0) {
        std::fprintf(stderr, "%s: %s\n", out.string().c_str(), IMG_GetError());
        return 1;
    }
    // The first number counts sprites on the sheet, not files found. One sprite can add several
    // problems to the second.
    std::printf("%zu sprites, %d problem(s), sheet %dx%d -> %s\n", entries.size(), failures, sheetW,
                sheetH, out.string().c_str());
    for (Entry& e : entries) SDL_FreeSurface(e.image);
    SDL_FreeSurface(sheet);
    IMG_Quit();
    SDL_Quit();
    return failures == 0 ? 0 : 1;
}
