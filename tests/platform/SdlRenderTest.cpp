// The drawing backend on an offscreen surface with the software renderer: what a frame
// rasterises (labels and sprites only when they change) and where things land.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectMask.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldDrawList.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

struct SdlRenderTest : ::testing::Test {
    // Frames a label may go undrawn before its raster is freed (at a sweep, once a second).
    static constexpr int kIdleFrames = 600;
    testing::TempDir dir;
    SdlBackend* backend = nullptr;
    std::unique_ptr<Engine> engine;

    void Start(int width, int height) {
        engine.reset();
        Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
        Log::SetEcho(false);
        SdlBackendOptions options;
        options.mode = SdlBackendOptions::Mode::Offscreen;
        options.width = width;
        options.height = height;
        auto made = std::make_unique<SdlBackend>(options);
        backend = made.get();
        engine = std::make_unique<Engine>(EngineConfig{dir.path(), 1}, std::move(made));
    }
    void SetUp() override { Start(360, 640); }  // half the layout: quick to draw
    const RenderStats& Step() {
        engine->Step();
        return backend->lastFrameStats();
    }
    Text* MakeLabel(const std::string& text) {
        Object* o = Object::Create("label");
        o->AddComponent<RectTransform>()->Place(0, 0, 400, 200);
        auto* label = o->AddComponent<Text>();
        label->SetText(text);
        return label;
    }
    Image* MakeRect(Rect r, Color color) {
        Object* o = Object::Create("rect");
        o->AddComponent<RectTransform>()->Place(r.x, r.y, r.width, r.height);
        auto* image = o->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }
};

TEST_F(SdlRenderTest, ALabelIsLaidOutOnlyWhenItsLookChanges) {
    Text* label = MakeLabel("Hello <color=red>world</color>");
    EXPECT_EQ(Step().textLayouts, 1);
    EXPECT_EQ(Step().textLayouts, 0);  // nothing changed
    label->SetText("Hello <color=red>world</color>");
    label->SetAlpha(0.5f);  // applied when drawing
    EXPECT_EQ(Step().textLayouts, 0);

    struct Change {
        const char* what;
        void (*apply)(Text&);
    };
    const Change changes[] = {
        {"text", [](Text& t) { t.SetText("Goodbye"); }},
        {"colour",
         [](Text& t) {
             t.SetColor({1, 0, 0, 0.5f});
         }},
        {"size", [](Text& t) { t.SetFontSize(40); }},
        {"alignment", [](Text& t) { t.SetAlignment(TextAnchor::LowerRight); }},
        {"box",
         [](Text& t) {
             t.gameObject().GetComponent<RectTransform>()->sizeDelta = {300, 100};
         }},
    };
    for (const Change& change : changes) {
        change.apply(*label);
        EXPECT_EQ(Step().textLayouts, 1) << change.what;
        EXPECT_EQ(Step().textLayouts, 0) << change.what;
    }
}

TEST_F(SdlRenderTest, HiddenAndEmptyLabelsCostNothing) {
    Text* hidden = MakeLabel("hidden");
    hidden->gameObject().SetActive(false);
    MakeLabel("");
    EXPECT_EQ(Step().textLayouts, 0);
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(Step().textLayouts, 1);
}

// A label allowed to shrink keeps all of its text inside its rectangle; one that is not
// runs past the right edge or loses its last line, as it always has.
TEST_F(SdlRenderTest, AShrinkingLabelFitsItsRectangle) {
    struct Case {
        const char* what;
        const char* text;
        bool wrap;
    };
    const Case cases[] = {
        {"one line too wide", "WWWWWWWWWW<color=red>WW</color>", false},
        {"wrapped into too many lines", "WWW WWW <color=red>WWW</color>", true},
    };
    // Output pixels are half layout units: the box is 100 x 30 of them at the top left.
    const auto anyRed = [&](int x0, int x1, int y1) {
        for (int y = 0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = backend->ReadPixel(x, y);
                if ((p >> 16) > 0xC0 && ((p >> 8) & 0xFF) < 0x60) return true;
            }
        return false;
    };
    for (const Case& c : cases) {
        for (const int smallest : {0, 8}) {
            Start(360, 640);
            Text* label = MakeLabel(c.text);
            label->gameObject().GetComponent<RectTransform>()->Place(0, 0, 200, 60);
            label->SetFontSize(40);
            label->SetWrap(c.wrap);
            label->SetMinFontSize(smallest);
            Step();
            const bool redInside = anyRed(0, 100, 30);
            const bool redOutside = anyRed(100, 360, 30);
            if (smallest > 0) {
                EXPECT_TRUE(redInside) << c.what;
                EXPECT_FALSE(redOutside) << c.what;
            } else {
                EXPECT_FALSE(redInside && !redOutside) << c.what << ": fits without shrinking";
            }
        }
    }
}

TEST_F(SdlRenderTest, ASpriteIsRasterisedOncePerSizeAndAnAnimationCannotFloodTheCache) {
    SpriteLibrary::Load();
    ASSERT_FALSE(SpriteLibrary::All().empty()) << "the art set is empty";
    const Sprite* sprite = &SpriteLibrary::All().front();
    Object* o = Object::Create("sprite");
    o->transform().SetLocalPosition({360, 640, 0});
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->SetSprite(sprite);
    sr->SetSize({200, 200});
    EXPECT_EQ(Step().spriteRasterisations, 1);
    EXPECT_EQ(Step().spriteRasterisations, 0);
    // Two seconds of a pulse at a new size every frame: the cache fills up, then takes at
    // most one new size a second.
    int total = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const float s = 1 + 0.01f * static_cast<float>(frame);
        o->transform().SetLocalScale({s, s, 1});
        total += Step().spriteRasterisations;
    }
    EXPECT_LE(total, 5 + 2);
}

// Screens one after another, each of three full-screen pictures (a screen's worth of pixels
// each, the budget two): the screen left behind a while ago gives its rasters back as the
// next one is drawn, while the pictures on screen, and those of the screen just left (a
// fade shows both), are never freed for room, even past the budget, so none is rasterised
// twice.
TEST_F(SdlRenderTest, SpriteRastersKeepToABudgetWithoutFreeingWhatIsOnScreen) {
    SpriteLibrary::Load();
    // Pictures that change across their width: a panel would keep only a few columns.
    const char* screens[][3] = {{"map_bg_01", "map_bg_02", "map_bg_03"},
                                {"map_bg_04", "map_bg_05", "tut_shop"},
                                {"tut_leaderboard", "tut_gameplay", "tut_forge"}};
    std::vector<Object*> shown;
    const auto show = [&](const char* const(&ids)[3]) {
        for (Object* o : shown) o->SetActive(false);
        shown.clear();
        for (const char* id : ids) {
            const Sprite* sprite = SpriteLibrary::Find(id);
            ASSERT_NE(sprite, nullptr) << id;
            Image* image = MakeRect({0, 0, 720, 1280}, {1, 1, 1, 0.5f});
            image->SetSprite(sprite);
            shown.push_back(&image->gameObject());
        }
    };
    const std::size_t screen = 360 * 640 * 4;
    show(screens[0]);
    EXPECT_EQ(Step().spriteRasterisations, 3);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Step().spriteRasterisations, 0);
    show(screens[1]);
    const RenderStats second = Step();
    EXPECT_EQ(second.spriteRasterisations, 3);
    EXPECT_EQ(second.spriteBytes, 6 * screen) << "the screen just left stays, past the budget";
    for (int i = 0; i < 40; ++i) EXPECT_EQ(Step().spriteRasterisations, 0);
    show(screens[2]);
    const RenderStats third = Step();
    EXPECT_EQ(third.spriteRasterisations, 3);
    EXPECT_EQ(third.spriteBytes, 6 * screen) << "the first screen made room";
}

// Art written to a folder of its own: a plain tile, or a shape with holes (left half only).
void WriteSprite(const std::filesystem::path& file, const char* colour, bool plain) {
    std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" "
                           "viewBox=\"0 0 10 10\"><rect width=\""
                        << (plain ? 10 : 5) << "\" height=\"10\" fill=\"" << colour << "\"/></svg>";
}

// A reload of the art set may put a changed file, or another sprite, where a drawn one was:
// what is drawn comes from the files of the latest load.
TEST_F(SdlRenderTest, AReloadedArtSetIsDrawnFromItsNewFiles) {
    testing::TempDir assets;
    const std::filesystem::path sprites = assets.path() / "sprites";
    std::filesystem::create_directories(sprites);
    for (const bool plain : {true, false}) {
        Start(360, 640);
        Resources::SetAssetsDir(assets.path());
        std::filesystem::remove_all(sprites);
        std::filesystem::create_directories(sprites);
        Image* image = MakeRect({0, 0, 200, 200}, {1, 1, 1, 1});
        auto load = [&](const char* id, const char* colour) {
            WriteSprite(sprites / (std::string(id) + ".svg"), colour, plain);
            SpriteLibrary::Load();
            ASSERT_EQ(SpriteLibrary::All().size(), 1u);
            image->SetSprite(SpriteLibrary::Find(id));
            Step();
        };
        // Output pixels are half layout units: the sprite's left half is x 0..50.
        load("tile", "#ff0000");
        EXPECT_EQ(backend->ReadPixel(25, 50), 0xFF0000u) << plain;
        load("tile", "#0000ff");  // the same sprite changed
        EXPECT_EQ(backend->ReadPixel(25, 50), 0x0000FFu) << plain;
        std::filesystem::remove(sprites / "tile.svg");
        load("other", "#00ff00");  // another sprite in its place
        EXPECT_EQ(backend->ReadPixel(25, 50), 0x00FF00u) << plain;
    }
    Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
    SpriteLibrary::Load();
}

// A sprite made by the game itself, not from the art set, reusing the place of another.
TEST_F(SdlRenderTest, ASpriteFromOutsideTheArtSetIsDrawnAndToldFromOneInItsPlace) {
    testing::TempDir art;
    WriteSprite(art.path() / "red.svg", "#ff0000", false);
    WriteSprite(art.path() / "blue.svg", "#0000ff", false);
    Sprite own{"red", art.path() / "red.svg", {10, 10}};
    Image* image = MakeRect({0, 0, 200, 200}, {1, 1, 1, 1});
    image->SetSprite(&own);
    Step();
    EXPECT_EQ(backend->ReadPixel(25, 50), 0xFF0000u);
    own = {"blue", art.path() / "blue.svg", {10, 10}};
    Step();
    EXPECT_EQ(backend->ReadPixel(25, 50), 0x0000FFu);
}

// A label idle long enough loses its raster and its place in the cache, which the next new
// label takes: neither may be drawn with the other's raster.
TEST_F(SdlRenderTest, ALabelWhosePlaceWasHandedOnIsDrawnAsItself) {
    const auto any = [&](int y0, int y1, auto&& wanted) {
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < 200; ++x)
                if (wanted(backend->ReadPixel(x, y))) return true;
        return false;
    };
    const auto red = [](std::uint32_t p) { return (p >> 16) > 0xC0 && (p & 0xFF) < 0x60; };
    const auto blue = [](std::uint32_t p) { return (p >> 16) < 0x60 && (p & 0xFF) > 0xC0; };
    Text* first = MakeLabel("WWWW");
    first->SetColor({1, 0, 0, 1});
    EXPECT_EQ(Step().textLayouts, 1);
    const std::uint32_t firstPlace = first->cacheSlot();
    first->gameObject().SetActive(false);
    for (int i = 0; i < kIdleFrames + 60; ++i) Step();

    Text* second = MakeLabel("WWWW");
    second->SetColor({0, 0, 1, 1});
    second->gameObject().GetComponent<RectTransform>()->Place(0, 600, 400, 200);
    EXPECT_EQ(Step().textLayouts, 1);
    ASSERT_EQ(second->cacheSlot(), firstPlace) << "the freed place is handed on";
    first->gameObject().SetActive(true);
    EXPECT_EQ(Step().textLayouts, 1) << "the first label was freed: laid out again";
    // Output pixels are half layout units: the first label is at y 0..100, the second 300..400.
    EXPECT_TRUE(any(0, 100, red));
    EXPECT_FALSE(any(0, 100, blue));
    EXPECT_TRUE(any(300, 400, blue));
    EXPECT_FALSE(any(300, 400, red));
}

// Labels come and go all game long (pooled numbers, screens opened and closed): the cache
// keeps places for as many as are drawn at once, not for as many as were ever made.
TEST_F(SdlRenderTest, DestroyedLabelsAreFreedAndTheirPlacesReused) {
    Text* kept = MakeLabel("kept");
    std::uint32_t highest = 0;
    for (int round = 0; round < 3; ++round) {
        Text* passing[] = {MakeLabel("one"), MakeLabel("two")};
        Step();
        for (Text* label : passing) {
            highest = std::max(highest, label->cacheSlot());
            Object::Destroy(&label->gameObject());
        }
        for (int i = 0; i < kIdleFrames + 60; ++i) Step();
    }
    EXPECT_LE(highest, 2u) << "the kept label and two passing ones at a time";
    EXPECT_EQ(Step().textLayouts, 0) << "the label in use was kept all along";
    EXPECT_LE(kept->cacheSlot(), 2u);
}

TEST_F(SdlRenderTest, GuiDrawsInHierarchyAndLayerOrderOverTheWorld) {
    MakeRect({0, 0, 200, 200}, {1, 0, 0, 1});
    MakeRect({100, 0, 200, 200}, {0, 0, 1, 1});  // later: above
    Object* layer = Object::Create("layer");
    layer->AddComponent<Canvas>()->sortingOrder = -1;  // below everything else
    Object* under = Object::Create("under", layer);
    under->AddComponent<RectTransform>()->Place(0, 300, 200, 200);
    under->AddComponent<Image>()->SetColor({0, 1, 0, 1});
    MakeRect({100, 300, 200, 200}, {1, 1, 1, 0.5f})->SetFillAmount(0.5f);  // 100..200 only
    Step();
    // Output pixels are half layout units.
    EXPECT_EQ(backend->ReadPixel(25, 25), 0xFF0000u);
    EXPECT_EQ(backend->ReadPixel(75, 25), 0x0000FFu);
    EXPECT_EQ(backend->ReadPixel(25, 175), 0x00FF00u);
    EXPECT_EQ(backend->ReadPixel(75, 175), 0x80FF80u);               // half white over green
    EXPECT_EQ(backend->ReadPixel(125, 175), 0x1A1F29u & 0xFFFFFFu);  // beyond the fill: background
}

TEST_F(SdlRenderTest, AGuiEmitterDrawsItsParticlesInGuiOrderAndAnImageCanGlow) {
    MakeRect({0, 0, 400, 400}, {0, 0, 1, 1});
    Object* o = Object::Create("sparks");
    o->AddComponent<RectTransform>()->Place(0, 0, 200, 200);
    auto* emitter = o->AddComponent<ParticleEmitter>();
    emitter->drawInGui = true;
    emitter->speedMin = emitter->speedMax = 0;
    emitter->lifetimeMin = emitter->lifetimeMax = 10;
    emitter->startSize = emitter->endSize = 40;
    emitter->startColor = emitter->endColor = {1, 0, 0, 1};
    emitter->Emit(1);
    MakeRect({300, 0, 100, 100}, {0, 0, 1, 1});  // a later image covers the glowing one
    Step();
    // The particle sits at the centre of its rectangle, over the image before it.
    EXPECT_EQ(backend->ReadPixel(50, 50), 0xFF0000u);
    EXPECT_EQ(backend->ReadPixel(80, 80), 0x0000FFu);
    WorldDrawList world;
    world.Collect(engine->world(), CameraView{});
    EXPECT_TRUE(world.draws().empty()) << "the world does not draw it a second time";

    SpriteLibrary::Load();
    const Sprite* square = nullptr;
    for (const Sprite& sprite : SpriteLibrary::All())
        if (sprite.id == "ui_white") square = &sprite;
    ASSERT_NE(square, nullptr);
    Image* glowing = MakeRect({400, 400, 200, 200}, {0, 0, 0, 1});
    glowing->SetSprite(square);
    Step();
    EXPECT_EQ(backend->ReadPixel(250, 250), 0x000000u);
    glowing->SetFloat(SpriteRenderer::kFillAlpha, 1);
    EXPECT_EQ(glowing->GetFloat("_FillAlpha"), 1);
    Step();
    EXPECT_EQ(backend->ReadPixel(250, 250), 0xFFFFFFu) << "a white silhouette over the sprite";
}

TEST_F(SdlRenderTest, AMaskClipsEverythingUnderItToItsRectangle) {
    Object* viewport = Object::Create("viewport");
    viewport->AddComponent<RectTransform>()->Place(100, 100, 200, 200);
    viewport->AddComponent<RectMask>();
    Object* row = Object::Create("row", viewport);
    row->AddComponent<RectTransform>()->Place(-100, 150, 400, 200);  // sticks out on 3 sides
    row->AddComponent<Image>()->SetColor({1, 0, 0, 1});
    Object* inner = Object::Create("inner", row);
    inner->AddComponent<RectTransform>()->Place(0, 0, 400, 200);
    inner->AddComponent<RectMask>();
    Object* dot = Object::Create("dot", inner);
    dot->AddComponent<RectTransform>()->Place(180, -40, 40, 80);  // half above the row
    dot->AddComponent<Image>()->SetColor({0, 0, 1, 1});
    MakeRect({0, 600, 100, 100}, {0, 1, 0, 1});  // outside every mask: drawn in full
    Step();
    // Output pixels are half layout units.
    EXPECT_EQ(backend->ReadPixel(75, 140), 0xFF0000u);  // inside the viewport
    EXPECT_EQ(backend->ReadPixel(45, 140), 0x1A1F29u);  // left of it
    EXPECT_EQ(backend->ReadPixel(75, 155), 0x1A1F29u);  // below it
    EXPECT_EQ(backend->ReadPixel(99, 140), 0x0000FFu);  // the dot, inside both masks
    EXPECT_EQ(backend->ReadPixel(99, 120), 0x1A1F29u);  // the dot above its row: clipped
    EXPECT_EQ(backend->ReadPixel(25, 325), 0x00FF00u);
}

TEST_F(SdlRenderTest, TheLayoutIsLetterboxedIntoAWideOutput) {
    Start(640, 360);  // landscape: the layout is 202.5 x 360 in the middle
    MakeRect({0, 0, 720, 1280}, {1, 1, 1, 1});
    Step();
    EXPECT_EQ(backend->ReadPixel(10, 180), 0x000000u);   // bar
    EXPECT_EQ(backend->ReadPixel(320, 180), 0xFFFFFFu);  // layout
    EXPECT_EQ(backend->ReadPixel(630, 180), 0x000000u);  // bar
}

TEST(SdlBackend, AMissingFontStopsStartUpNamingTheFile) {
    SdlBackendOptions options;
    options.mode = SdlBackendOptions::Mode::Offscreen;
    options.fontDir = "/nonexistent/fonts";
    try {
        SdlBackend backend(options);
        FAIL() << "started without fonts";
    } catch (const BackendError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/fonts/DejaVuSans.ttf"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace lanesmith::engine
