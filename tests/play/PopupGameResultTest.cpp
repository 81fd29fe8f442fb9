/*
 * Checks the result screen in a headless engine: its caption, the count-up, the rewarded video,
 * the interstitial and the way back to the menus. ResultFixture fills in the figures and shows the
 * popup by hand, so only the leaving test plays a real run. CountUp then steps frames until the
 * screen stops counting, and the tests compare the texts it collected or left behind. AdsFixture
 * adds the service hub with simulated ads, which must have a video ready before the popup is
 * shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "platform/gui/Button.h"
#include "platform/gui/Text.h"
#include "platform/sdk/SimulatedAds.h"
#include "player/TrackingKeys.h"
#include "screens/PopupLoading.h"
#include "services/DisplayAds.h"
#include "services/VideoAds.h"

namespace lanesmith {
namespace {

using engine::AdFormat;
using engine::SimulatedAds;
using testing::PlayFixture;

// The percentage appears from above 100 only: 90 and 100 both give the bare caption, while 150
// adds its coloured figure.
TEST(ResultCaption, NamesTheBonusOnlyAboveAHundredPercent) {
    EXPECT_EQ(PopupGameResult::GoldCaption(100), "GOLD EARN");
    EXPECT_EQ(PopupGameResult::GoldCaption(90), "GOLD EARN");
    EXPECT_EQ(PopupGameResult::GoldCaption(200), "GOLD EARN [<#3A54FFFF>200%</color>]");
    EXPECT_EQ(PopupGameResult::GoldCaption(150), "GOLD EARN [<#3A54FFFF>150%</color>]");
}

struct ResultFixture : PlayFixture {
    // The figures are set before the popup is shown, because showing starts the count-up.
    // `multiply` is a percentage and does not alter the gold here, so a caller passes matching
    // amounts: 200 goes with base 50 and real 100.
    void Show(int multiply, double base, double real, int combo = 12, int level = 3) {
        result->SetHeader("TIME OUT!");
        result->SetMultiply(multiply);
        result->SetGold(base, real);
        result->SetBestCombo(combo);
        result->SetHighestLevel(level);
        UISystem::ShowPopup<PopupGameResult>();
    }
    // Steps until the count-up is over, noting the gold text of every frame.
    std::vector<std::string> CountUp() {
        // Each entry is read after a step, so the text from before the first frame is missing. The
        // list is empty if nothing is counting.
        std::vector<std::string> gold;
        while (result->IsCounting()) {
            harness.Step();
            gold.push_back(result->text_goldEarn->text());
        }
        return gold;
    }
    // Reads the leading number and throws if the text has none.
    static double ToNumber(const std::string& s) { return std::stod(s); }
};

TEST(ResultCountUp, WithoutABonusPausesOnceMoreInsteadOfCountingIt) {
    ResultFixture f;
    f.Show(100, 50, 50);
    // The level still reads 0 although 3 was set, and input stays locked until the count-up is
    // over.
    EXPECT_EQ(f.result->text_highestLevel->text(), "0");
    EXPECT_FALSE(UISystem::IsUIInteractive());
    EXPECT_FALSE(f.result->button_close->interactable());
    const double start = engine::Time::time();
    const std::vector<std::string> gold = f.CountUp();
    const double took = engine::Time::time() - start;
    // Three counts, each followed by a delay, then one more delay where the bonus count would have
    // been. The tolerance of four sixtieths of a second allows for phases that end on frame
    // boundaries.
    const double expected = 3 * (f.result->animTime + f.result->animDelay) + f.result->animDelay;
    EXPECT_NEAR(took, expected, 4.0 / 60);
    EXPECT_EQ(f.result->text_goldEarnLabel->text(), "GOLD EARN");
    EXPECT_EQ(f.result->text_goldEarn->text(), "50");
    EXPECT_EQ(f.result->text_highestLevel->text(), "3");
    EXPECT_EQ(f.result->text_bestCombo->text(), "12");
    EXPECT_TRUE(UISystem::IsUIInteractive());
    EXPECT_TRUE(f.result->button_close->interactable());
}

TEST(ResultCountUp, ABonusCountsOnFromTheCollectedGold) {
    ResultFixture f;
    f.Show(200, 50, 100);
    // The caption names the bonus from the start, before any gold has been counted.
    EXPECT_EQ(f.result->text_goldEarnLabel->text(), "GOLD EARN [<#3A54FFFF>200%</color>]");
    const std::vector<std::string> gold = f.CountUp();
    double previous = 0;
    bool reached50 = false, beyond50 = false;
    // The gold may only rise and must stop at exactly 50 in some frame, which shows the base count
    // landing before the bonus begins. A value strictly between 50 and 100 then rules out a jump
    // straight to the total.
    for (const std::string& shown : gold) {
        const double value = ResultFixture::ToNumber(shown);
        EXPECT_GE(value, previous);
        EXPECT_LE(value, 100);
        reached50 = reached50 || value == 50;
        beyond50 = beyond50 || (value > 50 && value < 100);
        previous = value;
    }
    EXPECT_TRUE(reached50);
    EXPECT_TRUE(beyond50);
    EXPECT_EQ(f.result->text_goldEarn->text(), "100");
}

TEST(ResultCountUp, LevelAndComboNeverShowMoreThanTheirValues) {
    ResultFixture f;
    // Small targets make an overshoot easy to see: a single frame showing level 3 or combo 8
    // fails.
    f.Show(100, 0, 0, 7, 2);
    while (f.result->IsCounting()) {
        f.harness.Step();
        EXPECT_LE(std::stoi(f.result->text_highestLevel->text()), 2);
        EXPECT_LE(std::stoi(f.result->text_bestCombo->text()), 7);
    }
}

// A started service hub whose rewarded videos load and finish by themselves.
struct AdsFixture : ResultFixture {
    // The short load and play times keep the wait small. The constructor does not report whether a
    // video became available, so a test that depends on it asserts that itself.
    AdsFixture() {
        AddServices();
        SimulatedAds::SetOutcome(engine::SimulatedAdOutcome::Finished);
        SimulatedAds::SetVideoSeconds(0.2);
        SimulatedAds::SetLoadSeconds(0.05);
        harness.StepUntil([] { return ThirdPartySystem::Get<VideoAds>()->IsAvailable(); }, 600);
    }
};

TEST(ResultVideo, NotOfferedForARunThatPaidNothing) {
    AdsFixture f;
    // With a video ready, the missing button below can only come from the gold of 0.
    ASSERT_TRUE(ThirdPartySystem::Get<VideoAds>()->IsAvailable());
    f.Show(100, 0, 0);
    EXPECT_FALSE(f.result->object_videoButton->activeSelf());
    EXPECT_TRUE(f.result->object_videoNotAvailable->activeSelf());
    f.result->Hide();
    f.Show(100, 5, 5);
    EXPECT_TRUE(f.result->object_videoButton->activeSelf());
    EXPECT_FALSE(f.result->object_videoNotAvailable->activeSelf());
    EXPECT_FALSE(f.result->object_bonusShow->activeSelf());
}

TEST(ResultVideo, PaysTheRunsGoldAgainAndSavesAtOnce) {
    AdsFixture f;
    f.Show(100, 120, 120);
    f.CountUp();
    // Both figures are taken after the count-up, so the differences below belong to the video
    // alone. The wallet grows by 120, while the tracked earnings stay as they were.
    const double gold = f.Stats().Wallet().Gold();
    const double earned = f.Stats().Tracking().GetValue(TrackingKeys::EarnGold);
    f.result->WatchVideo();
    ASSERT_TRUE(f.harness.StepUntil([&] { return f.result->object_bonusShow->activeSelf(); }, 600));
    EXPECT_DOUBLE_EQ(f.Stats().Wallet().Gold(), gold + 120);
    EXPECT_DOUBLE_EQ(f.Stats().Tracking().GetValue(TrackingKeys::EarnGold), earned);
    EXPECT_FALSE(f.result->object_videoButton->activeSelf());
    // On disk already.
    engine::PrefsStore onDisk(f.harness.dataDir());
    // A second store opened on the same directory reads what was written to disk, not the values
    // held in memory.
    onDisk.Open();
    EXPECT_EQ(onDisk.GetString("##rivet_ore##"), engine::Prefs::GetString("##rivet_ore##"));
    // The bonus amount counts up as well, so it gets its animation time and a little more to reach
    // 120.
    f.harness.AdvanceSeconds(f.result->animTime + 0.1);
    EXPECT_EQ(f.result->text_bonusGold->text(), "120");
    EXPECT_TRUE(UISystem::IsUIInteractive());
}

TEST(ResultInterstitial, EveryThirdCountedShowingOnceEnoughWasPlayed) {
    AdsFixture f;
    SimulatedAds::SetFill(AdFormat::Interstitial, true);
    f.harness.StepUntil([] { return SimulatedAds::LoadRequests(AdFormat::Interstitial) > 0; }, 600);
    // Half a second is ample for the 0.05 s load time, so an interstitial is ready before the
    // first showing.
    f.harness.AdvanceSeconds(0.5);
    const auto showing = [&](int n) {
        for (int i = 0; i < n; ++i) {
            f.Show(100, 5, 5);
            f.CountUp();
            f.result->Hide();
            // The interstitial (if any) closes by itself; the next one has loaded by then.
            f.harness.StepUntil([] { return SimulatedAds::Showing() == engine::ShowingAd::None; },
                                600);
            f.harness.AdvanceSeconds(0.5);
        }
    };
    // Exactly the minimum play time is not enough; one second more is. The counter therefore stays
    // at 0 here and starts with the next group.
    f.Stats().Tracking().SetValue(TrackingKeys::TimeTotalPlayed, f.result->minTimeToShowAds);
    showing(3);  // not yet more than the threshold: not counted
    EXPECT_EQ(f.result->TimeAppear(), 0);
    EXPECT_EQ(SimulatedAds::ShowCount(AdFormat::Interstitial), 0);
    f.Stats().Tracking().SetValue(TrackingKeys::TimeTotalPlayed, f.result->minTimeToShowAds + 1);
    showing(2);
    EXPECT_EQ(f.result->TimeAppear(), 2);
    EXPECT_EQ(SimulatedAds::ShowCount(AdFormat::Interstitial), 0);
    // The third counted showing brings the first ad. The counter is not reset by it, so three more
    // showings take it to 6 and bring the second.
    showing(1);
    EXPECT_EQ(SimulatedAds::ShowCount(AdFormat::Interstitial), 1);
    // The next interstitial is only requested a reload period after the close.
    f.harness.AdvanceSeconds(ThirdPartySystem::Get<DisplayAds>()->DA_reload + 2);
    showing(3);
    EXPECT_EQ(f.result->TimeAppear(), 6);
    EXPECT_EQ(SimulatedAds::ShowCount(AdFormat::Interstitial), 2);
}

TEST(ResultLeave, GoesBackBehindTheCurtainOnce) {
    ResultFixture f;
    f.StartRun();
    f.EndByPoisonAndWaitForResult();
    // The close button is locked during the count-up, so the test leaves when a player could.
    f.CountUp();
    f.result->Close();
    EXPECT_FALSE(f.result->isOpened());
    PopupLoading* loading = UISystem::GetPopup<PopupLoading>();
    ASSERT_TRUE(loading->isOpened());
    EXPECT_TRUE(f.hud->isOpened());  // until the curtain has closed
    // A second close while the curtain runs does not start the way back again.
    f.result->ForceClose();
    ASSERT_TRUE(f.harness.StepUntil([&] { return !f.hud->isOpened(); }, 600));
    EXPECT_FALSE(f.gameplay->gameObject().activeSelf());
    // The curtain outlasts the HUD, and input must be free again once it has gone.
    f.harness.StepUntil([&] { return !loading->isOpened(); }, 600);
    EXPECT_TRUE(UISystem::IsUIInteractive());
    EXPECT_FALSE(loading->isOpened());
}

}  // namespace
}  // namespace lanesmith
