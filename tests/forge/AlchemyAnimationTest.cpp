// The forging sequence on its own: its phases, its length, the skip at each phase and the
// completion that runs once whatever ends the sequence.
#include <gtest/gtest.h>

#include <string>

#include "forge/ForgeTestSupport.h"
#include "platform/engine/Time.h"
#include "platform/gui/Image.h"

namespace lanesmith {
namespace {

using Phase = AlchemyAnimation::Phase;
using testing::ForgeFixture;

// A forge fixture whose sequence is already running when the test body starts. The action is
// stored before the start so that no completion can be missed. It captures this object, so a
// Sequence must not be copied or moved.
struct Sequence : ForgeFixture {
    Sequence() {
        animation->SetCallback([this] { ++completions; });
        animation->StartForging();
    }
    // Steps frames until the phase is reached, giving up after 600, which is ten seconds at 60
    // frames a second. A failed ASSERT here leaves only this helper; the calling test goes on.
    void StepUntilPhase(Phase phase) {
        ASSERT_TRUE(h.StepUntil([&] { return animation->phase() == phase; }, 600))
            << "phase " << static_cast<int>(phase) << " never came";
    }
    bool Shown() const { return animation->gameObject().activeSelf(); }
    int completions = 0;
};

// Asks for the phases in the order they are played, since a phase that has passed does not come
// again in the same run.
TEST(AlchemyAnimation, MovesInShakesGlowsFlashesThenCompletesAndFadesOut) {
    Sequence s;
    EXPECT_TRUE(s.Shown());
    EXPECT_EQ(s.animation->sr_weapon->GetFloat("_FillAlpha"), 0);
    s.StepUntilPhase(Phase::ShakeDelay);
    EXPECT_EQ(s.animation->wpTf->transform().localPosition().y, 200) << "moved in exactly";
    EXPECT_EQ(s.animation->sr_background->color().a, 1);
    EXPECT_TRUE(s.animation->shake_Particle->isPlaying());
    s.StepUntilPhase(Phase::Shake);
    // Lets a few frames of shaking pass, so the position read next is one the shake has set.
    s.h.Step(3);
    const engine::Vector3 at = s.animation->wpTf->transform().localPosition();
    EXPECT_NE(at.x, 0) << "the weapon jitters around its place";
    EXPECT_LE(std::abs(at.y - 200), 5.0f);
    EXPECT_EQ(at.z, 0);
    s.StepUntilPhase(Phase::Glow);
    s.h.Step(3);
    EXPECT_GT(s.animation->sr_weapon->GetFloat("_FillAlpha"), 0) << "the blade glows";
    // By now the foreground is opaque, so the weapon and the particles can vanish behind it. The
    // completion is still to come.
    s.StepUntilPhase(Phase::FinalDelay);
    EXPECT_EQ(s.animation->sr_foreground->color().a, 1);
    EXPECT_FALSE(s.animation->wpTf->activeSelf());
    EXPECT_FALSE(s.animation->shake_Particle->isPlaying());
    EXPECT_EQ(s.animation->shake_Particle->particleCount(), 0);
    EXPECT_EQ(s.completions, 0);
    // The completion runs between the final delay and the fade-out, while the foreground still
    // covers the screen.
    s.StepUntilPhase(Phase::FadeOut);
    EXPECT_EQ(s.completions, 1);
    s.FinishAnimation();
    EXPECT_FALSE(s.Shown());
    EXPECT_EQ(s.animation->sr_foreground->color().a, 0);
    EXPECT_EQ(s.completions, 1);
}

TEST(AlchemyAnimation, CompletesAfterEveryPhaseRoundedUpToWholeFrames) {
    Sequence s;
    const int start = engine::Time::frameCount();
    ASSERT_TRUE(s.h.StepUntil([&] { return s.completions == 1; }, 600));
    // 0.1 + 0.05 + 0.2 + 0.1 + 0.05 + 0.05 s at 60 frames a second: 33 frames and the
    // rounding of each phase.
    const int frames = engine::Time::frameCount() - start;
    EXPECT_GE(frames, 33);
    // Each of the six phases can end up to one frame late, which gives 39 at most. The fade-out is
    // not counted, because the completion comes before it.
    EXPECT_LE(frames, 33 + 6);
}

class AlchemySkip : public ::testing::TestWithParam<Phase> {};

// In the phases before the fade-out, the release itself runs the completion. In the fade-out it
// has already run, and the release must only hide the animation, so the count is 1 either way.
TEST_P(AlchemySkip, AReleaseRunsTheCompletionOnceAndHidesTheAnimation) {
    Sequence s;
    s.StepUntilPhase(GetParam());
    s.h.Step();
    s.Release();
    EXPECT_EQ(s.completions, 1);
    EXPECT_FALSE(s.Shown());
    // Longer than the 0.55 seconds a sequence needs to complete, so a routine still running would
    // raise the count.
    s.h.AdvanceSeconds(1);
    EXPECT_EQ(s.completions, 1) << "the ended routine runs nothing later";
    s.animation->StartForging();
    EXPECT_TRUE(s.Shown()) << "the action stays stored for the next sequence";
    s.FinishAnimation();
    EXPECT_EQ(s.completions, 2);
}

// Indexed by the numeric value of the phase, so the names must stay in the order of the
// enumerators.
std::string PhaseName(const ::testing::TestParamInfo<Phase>& info) {
    static const char* const kNames[] = {"Idle", "MoveIn",  "ShakeDelay", "Shake",
                                         "Glow", "FlashIn", "FinalDelay", "FadeOut"};
    return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachPhase, AlchemySkip,
                         ::testing::Values(Phase::MoveIn, Phase::ShakeDelay, Phase::Shake,
                                           Phase::Glow, Phase::FlashIn, Phase::FinalDelay,
                                           Phase::FadeOut),
                         PhaseName);

// The inner block destroys the first sequence before the second one is built. The quit event is
// only queued by Inject and takes effect in the step that follows.
TEST(AlchemyAnimation, TheBackKeyAndTheWindowClosingSkipToo) {
    {
        Sequence s;
        s.StepUntilPhase(Phase::Shake);
        s.PressBack();
        EXPECT_EQ(s.completions, 1);
        EXPECT_FALSE(s.Shown());
    }
    Sequence s;
    s.StepUntilPhase(Phase::Glow);
    engine::Input::Inject({engine::InputEventType::Quit});
    s.h.Step();
    EXPECT_EQ(s.completions, 1);
}

TEST(AlchemyAnimation, HiddenBeforeItsCompletionItStillCompletesOnce) {
    Sequence s;
    s.StepUntilPhase(Phase::Shake);
    s.panel->gameObject().SetActive(false);  // its panel was left
    // Checked without a step in between: hiding the panel runs the completion at once.
    EXPECT_EQ(s.completions, 1);
    // Showing the panel again must not resume the sequence or complete it a second time.
    s.panel->gameObject().SetActive(true);
    s.h.AdvanceSeconds(1);
    EXPECT_EQ(s.completions, 1);
    EXPECT_EQ(s.animation->phase(), Phase::Idle);
}

// Uses the plain fixture, which has had no callback set here, so the release has to cope with an
// empty action and still hide the animation.
TEST(AlchemyAnimation, WithoutAnActionItPlaysAndRunsNothing) {
    ForgeFixture f;
    f.animation->StartForging();
    f.h.Step(5);
    f.Release();
    EXPECT_FALSE(f.animation->gameObject().activeSelf());
}

}  // namespace
}  // namespace lanesmith
