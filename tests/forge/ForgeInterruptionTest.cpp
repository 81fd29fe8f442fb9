// A paid attempt is never lost nor applied twice: whatever stops the forging animation, the
// completion runs exactly once, and a process that ends before it leaves the saved record
// as it was before the press.
#include <gtest/gtest.h>

#include <string>

#include "forge/ForgeTestSupport.h"
#include "player/TrackingKeys.h"

namespace lanesmith {
namespace {

using Phase = AlchemyAnimation::Phase;
using testing::ForgeFixture;
using testing::TempDir;

// A popup of no consequence that can appear over the forge.
class PopupOnTop : public Popup {};

// Pays for one enhance of the Rusty Blade +0 that succeeds, and stops in the shake.
void PressAndShake(ForgeFixture& f) {
    f.SetWeapon(1, 0, 100);
    engine::Random::Script({0});
    f.Click(ForgeFixture::kForgeButton);
    ASSERT_TRUE(f.h.StepUntil([&] { return f.animation->phase() == Phase::Shake; }, 600));
}

void ExpectCompletedOnce(ForgeFixture& f) {
    EXPECT_FALSE(f.panel->HasPendingAttempt());
    EXPECT_EQ(f.Stats().Progress().WeaponEnhance(), 1);
    EXPECT_EQ(f.Stats().Wallet().Gold(), 40);
    EXPECT_EQ(f.Counter(TrackingKeys::EnhanceAll), 1);
    EXPECT_TRUE(f.popup->isOpened());
}

TEST(ForgeInterruption, LeavingThePanelCompletesTheAttempt) {
    ForgeFixture f;
    PressAndShake(f);
    f.panel->Close(true);
    ExpectCompletedOnce(f);
    const std::string saved = f.SavedRecord();
    f.panel->Open(true);
    f.h.AdvanceSeconds(2);
    EXPECT_EQ(f.SavedRecord(), saved) << "nothing is written a second time";
    EXPECT_EQ(f.Stats().Progress().WeaponEnhance(), 1);
}

TEST(ForgeInterruption, TheBackKeyCompletesTheAttempt) {
    ForgeFixture f;
    PressAndShake(f);
    f.PressBack();
    ExpectCompletedOnce(f);
}

TEST(ForgeInterruption, APopupOnTopLetsTheAnimationEndByItself) {
    ForgeFixture f;
    engine::Object* object = engine::CreateStretchedChild(f.popupRoot, "PopupOnTop");
    auto* onTop = object->AddComponent<PopupOnTop>();
    onTop->Init();
    PressAndShake(f);
    UISystem::ShowPopup<PopupOnTop>();
    EXPECT_TRUE(f.panel->HasPendingAttempt());
    f.FinishAnimation();
    ExpectCompletedOnce(f);
    EXPECT_GT(f.popup->gameObject().GetSiblingIndex(), object->GetSiblingIndex())
        << "the result comes above it";
}

TEST(ForgeInterruption, ATapDuringTheFadeOutDoesNotShowTheResultAgain) {
    ForgeFixture f;
    PressAndShake(f);
    ASSERT_TRUE(f.h.StepUntil([&] { return f.animation->phase() == Phase::FadeOut; }, 600));
    ASSERT_TRUE(f.popup->isOpened());
    f.Click(ForgeFixture::kCloseButton);  // closes the popup, and skips the fade-out
    EXPECT_FALSE(f.popup->isOpened());
    EXPECT_FALSE(f.animation->gameObject().activeSelf());
    EXPECT_EQ(f.Stats().Progress().WeaponEnhance(), 1);
}

TEST(ForgeInterruption, ASecondPressWhileForgingIsRefused) {
    ForgeFixture f;
    f.SetWeapon(1, 0, 1000);
    engine::Random::Script({0});
    f.panel->ForgeWeapon();
    f.panel->ForgeWeapon();
    EXPECT_EQ(f.Stats().Wallet().Gold(), 940);
    EXPECT_EQ(f.Counter(TrackingKeys::EnhanceAll), 1);
    f.FinishAnimation();
    EXPECT_EQ(f.Stats().Progress().WeaponEnhance(), 1);
}

TEST(ForgeInterruption, TheWindowClosingAfterThePressSavesTheOutcome) {
    TempDir dir;
    {
        ForgeFixture f(dir.path());
        PressAndShake(f);
        engine::Input::Inject({engine::InputEventType::Quit});
        f.h.Step();
        ExpectCompletedOnce(f);
    }
    ForgeFixture reopened(dir.path());
    EXPECT_EQ(reopened.Stats().Progress().WeaponEnhance(), 1);
    EXPECT_EQ(reopened.Stats().Wallet().Gold(), 40);
    EXPECT_EQ(reopened.Counter(TrackingKeys::EnhanceAll), 1);
}

TEST(ForgeInterruption, AProcessEndingBeforeTheCompletionLeavesTheRecordAsBeforeThePress) {
    TempDir dir;
    {
        ForgeFixture f(dir.path());
        f.SetWeapon(1, 0, 100);
        GameSystem::Manager()->SaveDataToLocal();
        PressAndShake(f);
        EXPECT_EQ(f.Stats().Wallet().Gold(), 40) << "paid in memory";
    }  // torn down mid-animation: nothing completes, nothing is saved
    ForgeFixture reopened(dir.path());
    EXPECT_EQ(reopened.Stats().Wallet().Gold(), 100);
    EXPECT_EQ(reopened.Stats().Progress().WeaponEnhance(), 0);
    EXPECT_EQ(reopened.Counter(TrackingKeys::EnhanceAll), 0);
}

}  // namespace
}  // namespace lanesmith
