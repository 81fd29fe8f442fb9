/*
 * Covers systems that exist once per process and the start-up sequence that waits for them. A
 * generator builds objects from templates, keeps those that carry a system and averages their
 * progress; the loading screen fades in, waits for the generator, fades out and loads the main
 * scene. One test system is loaded as soon as it starts and the other never is, which gives both a
 * finished and an unfinished generator. The start counter is static, so the fixture sets it back
 * to zero before each of its tests.
 */
#include <gtest/gtest.h>

#include "frame/DynamicResourceSystem.h"
#include "frame/GameSystem.h"
#include "frame/Loading.h"
#include "frame/SingletonSystem.h"
#include "frame/SystemGenerator.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/gui/Image.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using engine::Object;
using testing::EngineHarness;

struct CountingSystem : SingletonSystem<CountingSystem> {
    using SingletonSystem::SingletonSystem;
    static inline int starts = 0;
    void StartSystem() override {
        // The base call is what reports the system as loaded; SlowSystem leaves it out and so
        // stays at progress 0.
        SingletonSystem::StartSystem();
        ++starts;
    }
};

struct SlowSystem : SingletonSystem<SlowSystem> {
    void StartSystem() override {}  // never reports itself loaded
};

Object* MakeCounting(Object* parent) {
    Object* o = Object::Create("Counting", parent);
    o->AddComponent<CountingSystem>();
    return o;
}
Object* MakeSlow(Object* parent) {
    Object* o = Object::Create("Slow", parent);
    o->AddComponent<SlowSystem>();
    return o;
}
Object* MakePlain(Object* parent) {
    return Object::Create("NotASystem", parent);
}

struct SystemsTest : ::testing::Test {
    EngineHarness h;
    SystemGenerator* generator = nullptr;
    void SetUp() override {
        CountingSystem::starts = 0;
        generator = Object::Create("gen")->AddComponent<SystemGenerator>();
    }
};

TEST_F(SystemsTest, AnEmptyGeneratorIsLoadedAtOnce) {
    EXPECT_FLOAT_EQ(generator->GetLoadingProgress(), 1.0f);
    EXPECT_TRUE(generator->IsLoadingDone());
}

TEST_F(SystemsTest, SystemsAreCreatedOncePerProcessAndTemplatesWithoutASystemAreDropped) {
    generator->systemObjects = {MakeCounting, MakePlain, MakeSlow};
    generator->StartSystemAsync();
    // The repeated call must add nothing: there is still one start and two systems.
    generator->StartSystemAsync();
    auto* second = Object::Create("gen2")->AddComponent<SystemGenerator>();
    second->systemObjects = {MakeCounting};
    // The second generator finds the counting system already registered and does not start
    // another.
    second->StartSystemAsync();
    EXPECT_EQ(CountingSystem::starts, 1);
    ASSERT_EQ(generator->systems.size(), 2u);
    EXPECT_FLOAT_EQ(generator->GetLoadingProgress(), 0.5f);  // mean of 1 and 0
    EXPECT_FALSE(generator->IsLoadingDone());
    // Gives the dropped object a step to leave the world before the objects are counted.
    h.Step();
    int plain = 0;
    for (auto& o : h.world().objects()) plain += o->name() == "NotASystem";
    EXPECT_EQ(plain, 0);
    EXPECT_TRUE(CountingSystem::Instance()->gameObject().survivesSceneLoad());
}

TEST_F(SystemsTest,
       ASecondObjectOfARegisteredKindDestroysItselfAndDestructionClearsTheRegistration) {
    Object* first = MakeCounting(nullptr);
    Object* second = MakeCounting(nullptr);
    EXPECT_EQ(CountingSystem::Instance(), first->GetComponent<CountingSystem>());
    // The duplicate is marked destroyed while its component is being attached, so no step is
    // needed before this check.
    EXPECT_TRUE(second->IsDestroyed());
    Object::Destroy(first);
    h.Step();
    EXPECT_EQ(CountingSystem::Instance(), nullptr);
}

TEST_F(SystemsTest, InitAtStartStartsTheSystemAtCreation) {
    Object* o = Object::Create("c");
    // The argument reaches the inherited constructor, and the system starts without a call to
    // StartSystem here.
    o->AddComponent<CountingSystem>(true);
    EXPECT_EQ(CountingSystem::starts, 1);
}

TEST_F(SystemsTest, GetSpriteReturnsTheFirstOfTwoEntriesWithTheSameId) {
    auto* system = Object::Create("res")->AddComponent<DynamicResourceSystem>();
    engine::Sprite a{"gold", {}, {}}, b{"gold", {}, {}};
    system->resources = {{"gold", &a}, {"gold", &b}};
    EXPECT_EQ(DynamicResourceSystem::GetSprite("gold"), &a);
    // Ids are matched case-sensitively, and an unknown id gives null.
    EXPECT_EQ(DynamicResourceSystem::GetSprite("Gold"), nullptr);
}

TEST(StartUp, TheMainSceneLoadsAfterFadeInWaitLoadingAndFadeOut) {
    EngineHarness h;
    // Negative means not loaded yet; the scene callback replaces it with the time of loading.
    double loadedAt = -1;
    h.engine().RegisterScene(1, [&] { loadedAt = engine::Time::time(); });
    auto* generator = Object::Create("gen")->AddComponent<SystemGenerator>();
    generator->systemObjects = {MakeCounting};
    Object* loadingObject = Object::Create("loading");
    auto* image = Object::Create("black", loadingObject)->AddComponent<engine::Image>();
    auto* loading = loadingObject->AddComponent<Loading>();
    loading->generator = generator;
    loading->blackScreen = image;
    int heavy = 0;
    loading->heavyLoadingSteps.push_back([&] { ++heavy; });

    h.Step(30);
    EXPECT_NEAR(image->color().a, 0.5f, 0.05f);  // half way through the fade-in
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
    EXPECT_TRUE(engine::Time::neverSleep());
    // The limit of 400 steps turns a start-up that stalls into a failure instead of an endless
    // loop.
    ASSERT_TRUE(h.StepUntil([&] { return loadedAt >= 0; }, 400));
    EXPECT_GE(loadedAt, 2.5);
    EXPECT_NEAR(loadedAt, 3.0, 0.1);
    // The step must run once, however many frames the loading takes.
    EXPECT_EQ(heavy, 1);
    EXPECT_EQ(CountingSystem::Instance() != nullptr, true);
}

}  // namespace
}  // namespace lanesmith
