/*
 * Exercises an object pool whose template builds hidden objects and whose callers mark an object
 * as taken by showing it. The fixture preloads three objects, so the counts and indices in the
 * tests start from there. The two counters in the pooled component show how often the pool
 * initialises and resets an object.
 */
#include <gtest/gtest.h>

#include "frame/Factory.h"
#include "platform/engine/Object.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using engine::Object;
using testing::EngineHarness;

struct Pooled : FactoryInstance {
    int inits = 0, resets = 0;
    void Init() override { ++inits; }
    void ResetInstance() override { ++resets; }
};

Object* MakePooled(Object* parent) {
    Object* o = Object::Create("pooled", parent);
    o->SetActive(false);  // templates build hidden objects
    o->AddComponent<Pooled>();
    return o;
}

struct FactoryTest : ::testing::Test {
    EngineHarness h;
    Factory<Pooled>* factory = nullptr;
    void SetUp() override {
        factory = Object::Create("factory")->AddComponent<Factory<Pooled>>();
        // The template and the preload count come before Init, which fills the pool from them.
        factory->instanceTemplate = MakePooled;
        factory->preloadInstance = 3;
        factory->Init();
    }
};

TEST_F(FactoryTest, PreloadsAndGrowsWhenNothingIsFree) {
    EXPECT_EQ(factory->instances.size(), 3u);
    // The first three calls use up the preloaded objects and the fourth builds instances[3].
    // Without SetActive(true) the same object would come back each time.
    for (int i = 0; i < 4; ++i) factory->GetInstance()->gameObject().SetActive(true);
    EXPECT_EQ(factory->instances.size(), 4u);
    EXPECT_EQ(factory->instances[3]->inits, 1);
    EXPECT_EQ(factory->instances[3]->resets, 1);
}

TEST_F(FactoryTest, HandsOutTheFirstFreeObjectInCreationOrder) {
    for (int i = 0; i < 3; ++i) factory->GetInstance()->gameObject().SetActive(true);
    // Object 0 stays in use, so the search in creation order stops at index 1.
    factory->instances[1]->Clear();
    factory->instances[2]->Clear();
    EXPECT_EQ(factory->GetInstance(), factory->instances[1]);
}

TEST_F(FactoryTest, HandingOutDoesNotShowTheObject) {
    Pooled* p = factory->GetInstance();
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(factory->GetInstance(), p);  // still free
}

TEST_F(FactoryTest, ClearAllHidesOnlyObjectsInUse) {
    factory->GetInstance()->gameObject().SetActive(true);
    factory->GetInstance()->gameObject().SetActive(true);
    factory->ClearAll();
    for (Pooled* p : factory->instances) EXPECT_TRUE(p->isAvaiable());
}

TEST_F(FactoryTest, GetInstanceUnderARootReparentsAndResetsTwice) {
    Object* root = Object::Create("root");
    root->transform().SetLocalPosition({5, 5, 0});
    Pooled* p = factory->GetInstance(root);
    EXPECT_EQ(p->gameObject().parent(), root);
    // The counter runs from the object's creation, so it includes any reset made while preloading.
    EXPECT_EQ(p->resets, 2);
    EXPECT_EQ(p->transform().position(), (engine::Vector3{0, 0, 0}));  // world position kept
}

TEST_F(FactoryTest, InitForgetsAnEarlierPool) {
    factory->preloadInstance = 1;
    // The second Init leaves one object in the list, not 3 + 1 = 4.
    factory->Init();
    EXPECT_EQ(factory->instances.size(), 1u);
}

}  // namespace
}  // namespace lanesmith
