// Where the SDL backend wraps a label's lines: a word goes to the next line whole, even when
// a colour change splits it, and a closing mark never begins a line.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlGlyphAtlas.h"
#include "platform/backend/sdl/SdlTextCache.h"
#include "platform/engine/Object.h"
#include "platform/gui/Text.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

constexpr int kPixelSize = 40;

std::string Utf8Of(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

struct SdlTextWrapTest : ::testing::Test {
    testing::EngineHarness h;  // for the label objects
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlGlyphAtlas> atlas;
    std::unique_ptr<SdlTextCache> cache;

    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        const SdlBackendOptions options;
        atlas = std::make_unique<SdlGlyphAtlas>(renderer, SDL_PIXELFORMAT_ARGB8888, true,
                                                options.fontDir / SdlBackend::kRegularFont,
                                                options.fontDir / SdlBackend::kBoldFont);
        cache = std::make_unique<SdlTextCache>(*atlas);
    }
    void TearDown() override {
        cache.reset();
        atlas.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        TTF_Quit();
    }

    int Width(const std::string& plain) { return cache->Width(plain, kPixelSize, false); }

    // The label's lines as laid out in a box `boxWidth` pixels wide; red glyphs in [ ].
    // Spaces are not drawn: a gap of half a space or more between two glyphs stands for one.
    std::vector<std::string> Lines(const std::string& text, int boxWidth) {
        Object* object = Object::Create("label");
        auto* label = object->AddComponent<Text>();
        label->SetText(text);
        const SdlTextCache::Label& laid = cache->Prepare(*label, kPixelSize, boxWidth, 4000, 1);
        const int space = atlas->Metrics(*atlas->FaceFor(kPixelSize, false), ' ').advance;
        std::vector<std::string> lines;
        int y = -1, end = 0;
        bool red = false;
        for (const SdlTextCache::PlacedGlyph& glyph : laid.glyphs) {
            if (glyph.y != y) {
                if (red) lines.back() += "]";
                lines.emplace_back();
                y = glyph.y;
                red = false;
            } else if (glyph.x - end >= space / 2) {
                lines.back() += " ";
            }
            const bool isRed = glyph.color.g < 0.5f;
            if (isRed != red) lines.back() += isRed ? "[" : "]";
            red = isRed;
            lines.back() += Utf8Of(glyph.codePoint);
            end = glyph.x + glyph.glyph->advance;
        }
        if (red) lines.back() += "]";
        Object::Destroy(object);
        return lines;
    }
};

TEST_F(SdlTextWrapTest, AWordGoesOnWholeAndNoLineBeginsWithAClosingMark) {
    struct Case {
        std::string name;
        std::string text;
        std::string fits;  // the box is as wide as this, plain
        std::vector<std::string> lines;
    };
    std::vector<Case> cases = {
        {"a plain word and its comma", "aaa bbb, c", "aaa bbb", {"aaa", "bbb, c"}},
        {"a coloured word glued to plain text",
         "aaa <color=red>fire</color>ball",
         "aaa fire",
         {"aaa", "[fire]ball"}},
        {"a closing mark that alone overflows, on a word that begins the line",
         "<color=red>bbbbbb</color>, c",
         "bbbbbb",
         {"[bbbbbb],", "c"}},
        {"a word longer than the line, broken before its comma",
         "bbbbbbbb,",
         "bbbb",
         {"bbbb", "bbbb,"}},
    };
    // Each closing mark after a coloured word, as the tutorial's "…</color>, the longest".
    for (const char* mark : {",", ".", ";", ":", "!", "?", ")", "]", "}", "\"", "'", "\u2019",
                             "\u201D", "\u00BB", "\u2026"})
        cases.push_back({std::string("a closing ") + mark + " after a colour change",
                         std::string("aaa <color=red>bbb</color>") + mark + " c",
                         "aaa bbb",
                         {"aaa", std::string("[bbb]") + mark + " c"}});
    for (const Case& c : cases) EXPECT_EQ(Lines(c.text, Width(c.fits)), c.lines) << c.name;
}

// The line as shipped: the comma stays with "second" at every width the words can wrap at.
TEST_F(SdlTextWrapTest, TheBoardsTutorialLineNeverStartsWithItsComma) {
    const std::string text =
        "Compete for the best <color=#D0392B>damage per second</color>, the longest "
        "<color=#E67E22>combo</color> and the most <color=#D68910>gold</color> earned.";
    for (int width = Width("damage,"); width <= Width(text); width += 7)
        for (const std::string& line : Lines(text, width)) EXPECT_NE(line.front(), ',') << width;
}

}  // namespace
}  // namespace lanesmith::engine
