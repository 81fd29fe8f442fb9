// Text drawn from the glyph atlas: it looks as the font draws it, and a label whose text
// changes every frame creates no texture once its glyphs were seen.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlGlyphAtlas.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

struct SdlTextAtlasTest : ::testing::Test {
    testing::TempDir dir;
    SdlBackend* backend = nullptr;
    std::unique_ptr<Engine> engine;

    // The whole layout at one output pixel per layout unit.
    void SetUp() override {
        Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
        Log::SetEcho(false);
        SdlBackendOptions options;
        options.mode = SdlBackendOptions::Mode::Offscreen;
        auto made = std::make_unique<SdlBackend>(options);
        backend = made.get();
        engine = std::make_unique<Engine>(EngineConfig{dir.path(), 1}, std::move(made));
        Object* backdrop = Object::Create("black");
        backdrop->AddComponent<RectTransform>()->Place(0, 0, 720, 1280);
        backdrop->AddComponent<Image>()->SetColor({0, 0, 0, 1});
    }
    Text* MakeLabel(Object* parent, int size, float y = 0) {
        Object* o = Object::Create("label", parent);
        o->AddComponent<RectTransform>()->Place(0, y, 700, 200);
        auto* label = o->AddComponent<Text>();
        label->SetFontSize(size);
        label->SetAlignment(TextAnchor::UpperLeft);
        return label;
    }
    // The output pixels of a label's box, as drawn in the last frame.
    std::vector<std::uint32_t> Pixels(float y) const {
        std::vector<std::uint32_t> pixels;
        for (int py = static_cast<int>(y); py < static_cast<int>(y) + 80; ++py)
            for (int px = 0; px < 400; ++px) pixels.push_back(backend->ReadPixel(px, py));
        return pixels;
    }
};

// Shelves of one height each: a glyph goes to its own height's shelf, or a new one; only a
// page out of rows puts it at the end of a taller shelf, no more than twice its height.
TEST(SdlGlyphAtlasShelves, AGlyphTakesATallerShelfOnlyOnAPageOutOfRows) {
    constexpr int kSide = SdlGlyphAtlas::kPageSide;
    struct Case {
        const char* what;
        int nextShelfY;  // rows taken by the shelves
        int width, shelfHeight;
        bool placed;
        int x, y;
    };
    // The page has a shelf of 32 rows at y 1, filled up to x 300, and one of 16 at y 33,
    // filled to its end.
    const Case cases[] = {
        {"its own height's shelf", 49, 40, 32, true, 300, 1},
        {"a new shelf while there are rows", 49, 40, 24, true, 1, 49},
        {"a taller shelf when out of rows", kSide - 4, 40, 24, true, 300, 1},
        {"not one more than twice as tall", kSide - 4, 40, 8, false, 0, 0},
        {"not past the shelf's end", kSide - 4, kSide - 299, 24, false, 0, 0},
        {"its own height's shelf full: a taller one", kSide - 4, 40, 16, true, 300, 1},
        {"no room anywhere", kSide - 4, 300, 16, false, 0, 0},
    };
    for (const Case& c : cases) {
        SdlGlyphAtlas::Page page;
        page.shelves = {{1, 32, 300}, {33, 16, kSide}};
        page.nextShelfY = c.nextShelfY;
        SDL_Rect at{-1, -1, 0, 0};
        ASSERT_EQ(SdlGlyphAtlas::PlaceOn(page, c.width, c.shelfHeight, at), c.placed) << c.what;
        if (!c.placed) continue;
        EXPECT_EQ(at.x, c.x) << c.what;
        EXPECT_EQ(at.y, c.y) << c.what;
    }
}

// Glyph by glyph, at the places SDL2_ttf gives them when it draws the run at once (white
// and coloured, both weights, pairs a font might kern, letters that reach left or below).
// One run each: between words a line is laid out by the measured widths of its pieces.
TEST_F(SdlTextAtlasTest, ALabelLooksAsTheFontDrawsIt) {
    struct Case {
        const char* text;
        bool bold;
        Color color;
    };
    const Case cases[] = {
        {"AVATAR/Tower/Wave4/10", false, {1, 1, 1, 1}},
        {"jumpy(1,234.5K)", true, {1, 1, 1, 1}},
        {"Iron_Sword+1", true, {1, 0.5f, 0, 1}},
        {"\xC3\xA9lan\xE2\x82\xAC"
         "90.30%",
         false,
         {0.2f, 0.8f, 1, 1}},
    };
    ASSERT_EQ(TTF_WasInit() > 0, true) << "the backend starts SDL_ttf";
    for (const Case& c : cases) {
        Text* label = MakeLabel(nullptr, 40);
        label->SetText(c.text);
        label->SetBold(c.bold);
        label->SetColor(c.color);
        engine->Step();
        TTF_Font* font = TTF_OpenFont((std::string("/usr/share/fonts/truetype/dejavu/") +
                                       (c.bold ? SdlBackend::kBoldFont : SdlBackend::kRegularFont))
                                          .c_str(),
                                      40);
        ASSERT_NE(font, nullptr);
        int width = 0, height = 0;
        TTF_SizeUTF8(font, c.text, &width, &height);
        EXPECT_EQ(backend->MeasureText(c.text, 40, c.bold), static_cast<float>(width)) << c.text;
        SDL_Surface* line = TTF_RenderUTF8_Blended(font, c.text, {255, 255, 255, 255});
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ARGB8888, 0);
        int worst = 0;
        for (int y = 0; y < argb->h; ++y)
            for (int x = 0; x < argb->w; ++x) {
                const Uint32 alpha =
                    reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) +
                                                    y * argb->pitch)[x] >>
                    24;
                const std::uint32_t drawn = backend->ReadPixel(x, y);
                const float wanted[] = {c.color.r, c.color.g, c.color.b};
                for (int channel = 0; channel < 3; ++channel) {
                    const int got = static_cast<int>((drawn >> (16 - 8 * channel)) & 0xFF);
                    const int expected = static_cast<int>(alpha * wanted[channel] + 0.5f);
                    worst = std::max(worst, std::abs(got - expected));
                }
            }
        // Where two glyphs touch (A and V), the font and the renderer blend the shared
        // pixels a few levels apart; a glyph out of place by a pixel is far more.
        EXPECT_LE(worst, 8) << c.text;
        SDL_FreeSurface(argb);
        SDL_FreeSurface(line);
        TTF_CloseFont(font);
        Object::Destroy(&label->gameObject());
    }
}

// A counter that changes every frame, drawn every way text is drawn (coloured or white,
// translucent or not, popping in scaled or not): once each way and each digit was seen,
// no glyph is rasterised and no texture made.
TEST_F(SdlTextAtlasTest, ACounterChangingEveryFrameCreatesNoTexture) {
    Object* popIn = Object::Create("pop-in");
    popIn->AddComponent<RectTransform>()->Place(0, 0, 720, 1280);
    Text* label = MakeLabel(popIn, 40);
    const auto look = [&](int k) {
        label->SetColor({1, k & 1 ? 0.3f : 1, 1, k & 2 ? 0.5f : 1});
        const float scale = k & 4 ? 1.2f : 1;
        popIn->transform().SetLocalScale({scale, scale, 1});
    };
    for (int k = 0; k < 8; ++k) {
        look(k);
        label->SetText("0123456789 +-.,KMB");
        engine->Step();
    }
    int layouts = 0, glyphs = 0, textures = 0;
    for (int frame = 0; frame < 240; ++frame) {
        look(frame % 8);
        label->SetText("+" + std::to_string(frame * 7919) + "." + std::to_string(frame % 10) + "K");
        engine->Step();
        const RenderStats& stats = backend->lastFrameStats();
        layouts += stats.textLayouts;
        glyphs += stats.glyphRasterisations;
        textures += stats.texturesCreated;
    }
    EXPECT_EQ(layouts, 240) << "laid out anew in every frame";
    EXPECT_EQ(glyphs, 0);
    EXPECT_EQ(textures, 0);
}

// Faces of every size share the atlas's pages, and a shared page is given back only once
// none of its faces has been drawn for a while: a face that stays drawn keeps its glyphs
// while another goes idle, and glyphs whose page was given back are drawn anew, as before.
TEST_F(SdlTextAtlasTest, FacesShareAPageThatGoesOnlyWhenNoneOfItsFacesIsDrawn) {
    Text* idle = MakeLabel(nullptr, 30);
    idle->SetText("Gold 1234");
    Text* drawn = MakeLabel(nullptr, 52, 300);
    drawn->SetText("Wave 9/10");
    drawn->SetBold(true);
    std::vector<Object*> all{&idle->gameObject(), &drawn->gameObject()};
    for (int size = 20; size <= 48; size += 4) {
        Text* label = MakeLabel(nullptr, size, 600);
        label->SetText("Ab9");
        all.push_back(&label->gameObject());
    }
    engine->Step();
    EXPECT_EQ(backend->lastFrameStats().texturesCreated, 1) << "ten faces, one page";
    const std::vector<std::uint32_t> idleLook = Pixels(0), drawnLook = Pixels(300);

    // Past the idle time of a face, with sweeps between (every 60 frames).
    constexpr int kLongIdle = 600 + 120;
    idle->gameObject().SetActive(false);
    for (int i = 0; i < kLongIdle; ++i) engine->Step();
    idle->gameObject().SetActive(true);
    engine->Step();
    EXPECT_EQ(backend->lastFrameStats().glyphRasterisations, 0) << "its page stayed";
    EXPECT_EQ(Pixels(0), idleLook);
    EXPECT_EQ(Pixels(300), drawnLook);

    for (Object* o : all) o->SetActive(false);
    for (int i = 0; i < kLongIdle; ++i) engine->Step();
    for (Object* o : all) o->SetActive(true);
    engine->Step();
    EXPECT_GT(backend->lastFrameStats().glyphRasterisations, 0) << "the page was given back";
    EXPECT_EQ(backend->lastFrameStats().texturesCreated, 1);
    EXPECT_EQ(Pixels(0), idleLook);
    EXPECT_EQ(Pixels(300), drawnLook);
}

}  // namespace
}  // namespace lanesmith::engine
