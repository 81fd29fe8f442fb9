#pragma once
// Internal to the SDL backend. Labels rasterised with SDL2_ttf, one texture per label,
// made again only when the label's revision, its pixel size or the box it is laid out in
// changes. Colour tags become coloured pieces; wrapping and cutting follow Text's rules.
// Labels not drawn for a while (hidden or destroyed) give their texture back.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gui/RichText.h"

namespace lanesmith::engine {

class Text;

class SdlTextCache {
public:
    static constexpr int kIdleFrames = 600;

    struct Label {
        SDL_Texture* texture = nullptr;  // null for a label with nothing to show
        int width = 0, height = 0;       // pixels
        unsigned revision = 0;
        int pixelSize = 0, boxWidth = 0, boxHeight = 0;
        int lastUsed = 0;
    };

    // Throws nothing; the fonts were checked by the backend before.
    SdlTextCache(SDL_Renderer* renderer, Uint32 textureFormat, std::filesystem::path regular,
                 std::filesystem::path bold);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The label laid out for a box of `boxWidth` x `boxHeight` pixels at `pixelSize`.
    const Label& Prepare(const Text& text, int pixelSize, int boxWidth, int boxHeight, int frame);
    // The width in pixels of one line of plain `utf8` at `pixelSize`.
    int Width(std::string_view utf8, int pixelSize, bool bold);
    // Frees labels not drawn for kIdleFrames frames.
    void Sweep(int frame);

    int rasterisations = 0;  // since the counter was last reset

private:
    struct Piece {
        std::uint32_t begin, length;
        Color color;
        int x, width;
    };
    struct Line {
        std::vector<Piece> pieces;
        int width = 0;
    };

    TTF_Font* Font(int pixelSize, bool bold);
    int Measure(TTF_Font* font, std::string_view text);
    void Rasterise(const Text& text, Label& label);
    // Lays out one logical line (spans between breaks) into visual lines appended to `out`.
    void WrapLine(TTF_Font* font, std::string_view source, const RichSpan* first,
                  const RichSpan* last, int maxWidth, std::vector<Line>& out);

    SDL_Renderer* renderer_;
    Uint32 format_;
    std::filesystem::path regular_, bold_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::uint64_t, Label> labels_;
    // Working storage, reused from one rasterisation to the next.
    std::vector<RichSpan> spans_;
    std::string scratch_;
};

}  // namespace lanesmith::engine
