// The drawing backend on an offscreen surface with the software renderer: what a frame
// rasterises (labels and sprites only when they change) and where things land.
#include <gtest/gtest.h>

#include <memory>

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

TEST_F(SdlRenderTest, ALabelIsRasterisedOnlyWhenItsLookChanges) {
    Text* label = MakeLabel("Hello <color=red>world</color>");
    EXPECT_EQ(Step().textRasterisations, 1);
    EXPECT_EQ(Step().textRasterisations, 0);  // nothing changed
    label->SetText("Hello <color=red>world</color>");
    label->SetAlpha(0.5f);  // applied when drawing
    EXPECT_EQ(Step().textRasterisations, 0);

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
        EXPECT_EQ(Step().textRasterisations, 1) << change.what;
        EXPECT_EQ(Step().textRasterisations, 0) << change.what;
    }
}

TEST_F(SdlRenderTest, HiddenAndEmptyLabelsCostNothing) {
    Text* hidden = MakeLabel("hidden");
    hidden->gameObject().SetActive(false);
    MakeLabel("");
    EXPECT_EQ(Step().textRasterisations, 0);
    hidden->gameObject().SetActive(true);
    EXPECT_EQ(Step().textRasterisations, 1);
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
