// World sprites as the renderer receives them: ordering, poses, camera and particles.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Object.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/WorldDrawList.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

// Sprite renderers receive its address, so it has to outlive them. Its 100 x 50 size is the base
// of the rectangles worked out below.
const Sprite kBlock{"block", "block.svg", {100, 50}};

// The position is local to the parent, and a null parent makes a top-level object. Callers get the
// component back and reach the object through gameObject().
SpriteRenderer* MakeSprite(const char* name, int order, Vector3 at, Object* parent = nullptr) {
    Object* o = Object::Create(name, parent);
    o->transform().SetLocalPosition(at);
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->SetSprite(&kBlock);
    sr->SetSortingOrder(order);
    return sr;
}

// Builds a state in one expression. With no loop and an empty next, the state holds its last key
// when it ends.
AnimationState State(const char* name, std::vector<AnimationKey> keys, bool loop = false,
                     const char* next = "") {
    AnimationState s;
    s.name = name;
    s.keys = std::move(keys);
    s.loop = loop;
    s.next = next;
    return s;
}

TEST(WorldDrawList, SortsBySortingOrderKeepingHierarchyOrderForTies) {
    EngineHarness h;
    SpriteRenderer* front = MakeSprite("front", 5, {});
    MakeSprite("a", 0, {});
    SpriteRenderer* back = MakeSprite("back", -3, {});
    MakeSprite("b", 0, {}, &front->gameObject());
    MakeSprite("hidden", 0, {})->gameObject().SetActive(false);
    WorldDrawList list;
    // The inactive object is skipped, which leaves four draws. Sequence numbers follow the
    // hierarchy: front 0, b 1, a 2, back 3. Sorting by order then gives back (-3), b (0), a (0),
    // front (5).
    list.Collect(h.world(), CameraView{});
    ASSERT_EQ(list.draws().size(), 4u);
    // Hierarchy order is front, b (its child), a, back; orders then sort them.
    EXPECT_EQ(list.draws()[0].order, back->sortingOrder());
    EXPECT_EQ(list.draws()[1].sequence, 1u);  // b comes before a in the hierarchy
    EXPECT_EQ(list.draws()[2].sequence, 2u);
    EXPECT_EQ(list.draws()[3].order, front->sortingOrder());
}

// The list is kept between frames: a frame whose orders changed, or whose shown sprites
// changed, must come out as a new list's would.
TEST(WorldDrawList, AKeptListFollowsOrdersAndSpritesThatChangeBetweenFrames) {
    EngineHarness h;
    SpriteRenderer* a = MakeSprite("a", 1, {});
    SpriteRenderer* b = MakeSprite("b", 2, {});
    SpriteRenderer* c = MakeSprite("c", 2, {});
    // Despite its name it lists the sorting orders, each followed by a space. Equal orders look
    // alike in that text, so the sequence numbers are compared separately.
    auto names = [](const WorldDrawList& list) {
        std::string out;
        for (const SpriteDraw& d : list.draws()) out += std::to_string(d.order) + " ";
        return out;
    };
    WorldDrawList kept;
    // Collects the same world into the kept list and into a new one, and requires both to agree
    // before returning the orders.
    auto drawnInOrder = [&] {
        kept.Collect(h.world(), CameraView{});
        WorldDrawList fresh;
        fresh.Collect(h.world(), CameraView{});
        EXPECT_EQ(names(kept), names(fresh));
        for (std::size_t i = 0; i < kept.draws().size(); ++i)
            EXPECT_EQ(kept.draws()[i].sequence, fresh.draws()[i].sequence) << i;
        return names(kept);
    };
    EXPECT_EQ(drawnInOrder(), "1 2 2 ");
    // A second frame without changes must not disturb the result.
    EXPECT_EQ(drawnInOrder(), "1 2 2 ");
    a->SetSortingOrder(3);
    EXPECT_EQ(drawnInOrder(), "2 2 3 ");
    // One sprite disappears and another changes its order in the same frame, so both kinds of
    // change meet in one Collect.
    b->gameObject().SetActive(false);
    c->SetSortingOrder(0);
    EXPECT_EQ(drawnInOrder(), "0 3 ");
    // The returning sprite still has order 2 and must land between 0 and 3, not at the end.
    b->gameObject().SetActive(true);
    EXPECT_EQ(drawnInOrder(), "0 2 3 ");
}

TEST(WorldDrawList, PlacesSpritesThroughParentsCameraAndPoses) {
    EngineHarness h;
    Object* parent = Object::Create("parent");
    // The child's centre is 300 + 10 * 2 = 320 across and 600 + 20 * 2 = 640 down. Taking off half
    // of the 200 x 100 size gives the corner (220, 590).
    parent->transform().SetLocalPosition({300, 600, 0});
    parent->transform().SetLocalScale({2, 2, 1});
    SpriteRenderer* sr = MakeSprite("child", 0, {10, 20, 0}, parent);
    sr->SetColor({1, 1, 1, 0.5f});
    sr->SetFloat("_FillAlpha", 0.25f);
    WorldDrawList list;
    list.Collect(h.world(), CameraView{});
    ASSERT_EQ(list.draws().size(), 1u);
    // Centre (320, 640), size 200 x 100.
    EXPECT_EQ(list.draws()[0].rect, (Rect{220, 590, 200, 100}));
    EXPECT_FLOAT_EQ(list.draws()[0].fillAlpha, 0.25f);

    // The camera moved right by 20 and zoomed in twice.
    Object* cameraObject = Object::Create("camera");
    cameraObject->transform().SetLocalPosition({20, 0, 0});
    // An orthographic size of 320 shows half as much as the default view, so everything is drawn
    // at twice the size.
    cameraObject->AddComponent<Camera>()->SetOrthographicSize(320);
    list.Collect(h.world(), CameraView::Current());
    // Centre (360 + (320 - 20 - 360) * 2, 640) = (240, 640), size 400 x 200.
    EXPECT_EQ(list.draws()[0].rect, (Rect{40, 540, 400, 200}));
    // The way back undoes the zoom and then the camera's move: (240 - 360) / 2 + 360 + 20 = 320.
    const Vector3 back = Camera::main()->LayoutToWorld({240, 640});
    EXPECT_FLOAT_EQ(back.x, 320);
    EXPECT_FLOAT_EQ(back.y, 640);

    auto* animator = parent->AddComponent<Animator>();
    // Pose scale 0.5 on parent scale 2 gives 1, and the offset puts the parent at 295. The child's
    // centre is then (295 + 10, 600 + 20) = (305, 620), and half of 100 x 50 off that gives (255,
    // 595).
    animator->AddState(
        State("hit", {{0, {0.5f, 0.5f}, {-5, 0}, {1, 0, 0, 1}, 0.5f, Ease::Linear}}));
    list.Collect(h.world(), CameraView{});
    // The parent moves by -5 (times its parent's scale, 1) and shrinks to scale 1.
    EXPECT_EQ(list.draws()[0].rect, (Rect{255, 595, 100, 50}));
    // The pose colour multiplies the sprite's own, and it reaches the child: alpha 0.5 * 0.5 =
    // 0.25.
    EXPECT_EQ(list.draws()[0].color, (Color{1, 0, 0, 0.25f}));
    EXPECT_FLOAT_EQ(sr->GetFloat("unknown"), 0);
}

TEST(Animator, InterpolatesWithEasingAndFollowsStates) {
    EngineHarness h;
    auto* animator = Object::Create("a")->AddComponent<Animator>();
    animator->AddState(State("idle", {{0, {1, 1}}, {1, {1, 1}}}, true));
    animator->AddState(State("tap",
                             {{0, {1, 1}}, {0.2f, {0.5f, 0.5f}, {}, Color::White(), 1, Ease::Out}},
                             false, "idle"));
    animator->AddState(
        State("die", {{0, {}, {}, Color::White(), 1}, {0.5f, {}, {}, Color::White(), 0}}));
    EXPECT_EQ(animator->currentState(), "idle");  // the first state is entered at once

    animator->Play("tap");
    h.Step();  // Start; then 1/60 s
    // One step is about 0.083 of the 0.2 s state. Ease-out turns that into 1 - (1 - t)^2, about
    // 0.16, so the scale has gone from 1 to about 0.92.
    const float t = (1.0f / 60) / 0.2f;
    EXPECT_NEAR(animator->pose().scale.x, 1 - 0.5f * (1 - (1 - t) * (1 - t)), 1e-4f);
    // Longer than the 0.2 s of tap, so the state ends in this span and its next state takes over.
    h.AdvanceSeconds(0.3);
    EXPECT_EQ(animator->currentState(), "idle");  // tap went on to idle
    EXPECT_TRUE(animator->IsPlaying("idle"));

    // The second argument is a start point as a fraction of the state. Half-way through a fade
    // from 1 to 0 the alpha is 0.5, and the pose shows it without a step in between.
    animator->Play("die", 0.5f);
    EXPECT_NEAR(animator->pose().alpha, 0.5f, 1e-5f);
    h.AdvanceSeconds(1);
    EXPECT_FALSE(animator->IsPlaying("die"));  // held at its last key
    EXPECT_FLOAT_EQ(animator->pose().alpha, 0);
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1);

    animator->Play("missing");  // a warning; nothing changes
    EXPECT_EQ(animator->currentState(), "die");
}

TEST(Animator, ALoopWrapsAround) {
    EngineHarness h;
    auto* animator = Object::Create("a")->AddComponent<Animator>();
    animator->AddState(State("spin", {{0, {}, {0, 0}}, {1, {}, {100, 0}}}, true));
    h.Step();
    h.AdvanceSeconds(1.5);
    // About 1.517 s have passed, and one full turn of 1 s comes off. The tolerance is slightly
    // more than one 1/60 s step.
    EXPECT_NEAR(animator->stateTime(), 0.5f + 1.0f / 60, 0.02f);
    // The offset runs from 0 to 100 over one second, so it must equal the wrapped time times 100.
    EXPECT_NEAR(animator->pose().offset.x, animator->stateTime() * 100, 1e-3f);
}

TEST(ParticleEmitter, EmitsAtItsRateAndParticlesDieOfAge) {
    EngineHarness h;
    Object* o = Object::Create("sparks");
    o->transform().SetLocalPosition({100, 100, 0});
    auto* emitter = o->AddComponent<ParticleEmitter>();
    emitter->emissionRate = 60;
    // Equal bounds remove the randomness from the lifetime, which makes the counts below
    // predictable.
    emitter->lifetimeMin = emitter->lifetimeMax = 0.5f;
    emitter->maxParticles = 1000;
    emitter->SetSeed(7);
    emitter->Play();
    h.AdvanceSeconds(0.25);
    // 60 per second for 0.25 s makes 15, and none is old enough to die yet.
    EXPECT_NEAR(emitter->particleCount(), 15, 1);
    h.AdvanceSeconds(1);
    // The steady count is rate times lifetime: 60 * 0.5 = 30.
    EXPECT_NEAR(emitter->particleCount(), 30, 1);  // as many born as die
    emitter->Stop();
    // Stop ends the births but leaves living particles alone; 0.6 s outlasts their 0.5 s lifetime.
    h.AdvanceSeconds(0.6);
    EXPECT_EQ(emitter->particleCount(), 0);

    emitter->maxParticles = 5;
    // Emit works on a stopped emitter, and the cap cuts the 20 requested down to 5.
    emitter->Emit(20);
    EXPECT_EQ(emitter->particleCount(), 5);
    WorldDrawList list;
    list.Collect(h.world(), CameraView{});
    EXPECT_EQ(list.draws().size(), 5u);
    o->SetActive(false);  // hiding the emitter clears it
    EXPECT_EQ(emitter->particleCount(), 0);
}

TEST(ParticleEmitter, GravityPullsParticlesAndTheirLookFades) {
    EngineHarness h;
    auto* emitter = Object::Create("dust")->AddComponent<ParticleEmitter>();
    // With no starting speed, all movement comes from gravity.
    emitter->speedMin = emitter->speedMax = 0;
    emitter->gravity = {0, 100};
    emitter->lifetimeMin = emitter->lifetimeMax = 10;
    emitter->startSize = 10;
    emitter->endSize = 0;
    emitter->Emit(1);
    h.Step();
    h.AdvanceSeconds(1);
    const Particle& p = emitter->particles().at(0);
    // Half of 100 times one second squared is 50; the bound of 40 leaves room for the error of
    // fixed steps.
    EXPECT_GT(p.position.y, 40);  // about 50 after a second under gravity 100
    // The size shrinks evenly from 10 to 0 over the 10 s lifetime, so at age 1 it is about 9.
    EXPECT_NEAR(emitter->SizeOf(p), 10 * (1 - p.age / 10), 1e-4f);
    EXPECT_LT(emitter->ColorOf(p).a, 1);
}

}  // namespace
}  // namespace lanesmith::engine
