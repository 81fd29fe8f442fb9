#pragma once
// The play scene of the benchmarks, on an engine of its own: headless (fixed steps) or
// drawing offscreen with the software renderer; and the heaviest play frame there is, an
// auto-combo with gold bags and floating texts in the air.
#include <memory>

#include "frame/SystemGenerator.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "play/Coin.h"
#include "play/CoinFactory.h"
#include "play/CoinText.h"
#include "play/CoinTextFactory.h"
#include "play/Monster.h"
#include "play/PlayTestSupport.h"
#include "scenes/UITemplates.h"
#include "sound/SoundSystem.h"

namespace lanesmith::bench {

using engine::Engine;

// The play scene on an engine of its own: headless (fixed steps) or drawing offscreen with
// the software renderer.
struct Bench {
    testing::TempDir dir;
    engine::SdlBackend* drawing = nullptr;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<testing::PlayWorld> world;

    // Offscreen on the software renderer, or in a window on the accelerated or software one.
    enum class Drawing { None, Software, Window, WindowSoftware };

    explicit Bench(Drawing mode) {
        engine::Log::SetEcho(false);
        engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
        SystemGenerator::isInitSystem = false;
        std::unique_ptr<engine::Backend> backend;
        if (mode == Drawing::None) {
            backend = std::make_unique<engine::HeadlessBackend>();
        } else {
            engine::SdlBackendOptions options;
            options.mode = mode == Drawing::Software ? engine::SdlBackendOptions::Mode::Offscreen
                                                     : engine::SdlBackendOptions::Mode::Window;
            options.softwareRenderer = mode == Drawing::WindowSoftware;
            options.width = 720;
            options.height = 1280;
            options.audio = false;
            auto made = std::make_unique<engine::SdlBackend>(options);
            drawing = made.get();
            backend = std::move(made);
        }
        engine = std::make_unique<Engine>(engine::EngineConfig{dir.path(), 1}, std::move(backend));
        world = std::make_unique<testing::PlayWorld>();
        // The game plays its sounds through the sound system; so does the benchmark.
        MakeSoundSystem(nullptr)->GetComponent<SoundSystem>()->StartSystem();
    }
    ~Bench() {
        world.reset();
        engine.reset();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Step();
    }
};

// An auto-combo that does not end, hitting 20 times a second on a monster that does not
// die, with 30 bags hanging in the air and 10 gold texts beside the damage numbers.
inline void SetUpAutoCombo(Bench& b) {
    testing::PlayWorld& w = *b.world;
    w.blocks->comboMark = 1;
    w.blocks->autoHitCount = 1 << 30;
    w.blocks->autoComboTick = 0.05f;
    w.blocks->maxAutoComboTick = 0.05f;
    w.StartRun(1);
    b.Step(2);
    w.combat->CurrentMonster()->SetHp(1e15);
    w.coins->spawnDelay = 0;
    Coin::flyTime = 1e9f;
    w.coins->SpawnCoin(30, 30);
    b.Step(35);
    for (Coin* coin : w.coins->coinFactory->instances) coin->SetDirection({0, 0, 0});
    CoinText::lifeTime = 1e9f;
    CoinText::flySpeed = 0;
    for (int i = 0; i < 10; ++i) {
        CoinText* text = w.coins->coinTextFactory->GetInstance();
        text->SetValue(12345);
        text->Spawn({120.0f + 50 * i, 560, 0});
    }
    w.TapSword();  // the auto-combo starts
    b.Step(60);    // damage numbers reach their steady count
}

}  // namespace lanesmith::bench
