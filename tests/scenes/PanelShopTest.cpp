// The shop's video offer played through the real screens: the clicks land where a player's
// would, the simulated videos end by themselves.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "MainSceneGame.h"
#include "platform/engine/Prefs.h"
#include "platform/gui/Text.h"
#include "platform/sdk/AnalyticsService.h"
#include "platform/sdk/SimulatedAds.h"
#include "player/TrackingKeys.h"
#include "screens/PanelShop.h"
#include "screens/ShareObject_UserBuff.h"
#include "services/ThirdPartySystem.h"
#include "services/VideoAds.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"

namespace lanesmith {
namespace {

using engine::SimulatedAdOutcome;
using engine::SimulatedAds;
using namespace testing;

// The game with the shop open and a video ready; videos play for a fifth of a second.
struct Shop : Game {
    // Boots the game, sets up the simulated ads, then opens the shop and waits for the offer. The
    // result of that last wait is not checked, so a test that depends on an active offer should
    // assert it.
    explicit Shop(const std::filesystem::path& dir,
                  SimulatedAdOutcome outcome = SimulatedAdOutcome::Finished)
        : Game(dir) {
        SimulatedAds::SetOutcome(outcome);
        SimulatedAds::SetVideoSeconds(0.2);
        SimulatedAds::SetLoadSeconds(0.05);
        Click(kNavShop);
        harness.AdvanceSeconds(1);  // the slide
        panel = UISystem::GetPanel<PanelShop>();
        harness.StepUntil([&] { return panel->IsVideoOfferActive(); }, 600);
    }
    PopupDialog* Dialog() { return UISystem::GetPopup<PopupDialog>(); }
    // Waits until the video has come and gone.
    void WaitForTheVideo() {
        // Waits for the video to start before waiting for its end; with the second wait alone, the
        // call would return at once while nothing is showing yet. The frames after it let the
        // reward and its dialog appear.
        harness.StepUntil([] { return SimulatedAds::Showing() != engine::ShowingAd::None; }, 60);
        harness.StepUntil([] { return SimulatedAds::Showing() == engine::ShowingAd::None; }, 600);
        harness.Step(2);
    }
    // Total play time in seconds, the clock that the offer's cooldown is measured on.
    double Played() { return Stats().Tracking().GetValue(TrackingKeys::TimeTotalPlayed); }
    // Counts the lines of the analytics log that contain the text, each line once however often it
    // occurs there. If the file cannot be opened, the result is 0.
    int AnalyticsLines(const std::string& needle) {
        std::ifstream in(engine::AnalyticsService::FilePath());
        int count = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(needle) != std::string::npos) ++count;
        return count;
    }

    PanelShop* panel = nullptr;
};

TEST(ShopOffer, ANewPlayerWatchesAtOnceAndGetsTheBonusTheBadgeAndACooldown) {
    TempDir dir;
    Shop shop(dir.path());
    ASSERT_TRUE(shop.panel->IsVideoOfferActive());
    EXPECT_EQ(shop.panel->text_offer->text(),
              "<color=#D68910>200%</color> gold rate\nfor <color=#2F7FE0>3</color> games");
    EXPECT_EQ(shop.panel->text_current->text(), "No bonus in force");
    shop.Click(kShopWatch);
    EXPECT_FALSE(shop.Dialog()->isOpened()) << "nothing to override: no question";
    shop.WaitForTheVideo();

    PopupDialog* dialog = shop.Dialog();
    ASSERT_TRUE(dialog->isOpened());
    // The dialog has a question side and a one-button side; the reward uses the latter.
    EXPECT_TRUE(dialog->confirm->gameObject().activeSelf());
    EXPECT_EQ(dialog->confirm->text_title->text(), "Completed!");
    EXPECT_EQ(dialog->confirm->text_content->text(),
              "Thanks for your action! Now you can play with <#F7C315FF>200%</color> gold rate "
              "in <#3AA5FFFF>3</color> games !");
    EXPECT_EQ(dialog->confirm->text_confirmButton->text(), "Ok");
    EXPECT_EQ(shop.Stats().Buff().Multiply(), 200);
    EXPECT_EQ(shop.Stats().Buff().Times(), 3);
    ShareObject_UserBuff* badge = shop.Header()->BuffUI();
    EXPECT_TRUE(badge->isShowed);
    EXPECT_EQ(badge->text_content->text(), "<#F7C315FF>200%\n</color>[ <#3AA5FFFF>3</color> ]");
    // The cooldown is 300 seconds of play time from the reward. The tolerance allows for the
    // frames stepped between the reward and this check.
    EXPECT_NEAR(shop.Stats().Extra().NextVideoAdsTime(), shop.Played() + 300, 0.5);
    EXPECT_FALSE(shop.panel->IsVideoOfferActive()) << "closed at once after the reward";

    // Saved, and both events logged.
    engine::PrefsStore onDisk(shop.harness.dataDir());
    // A second store opened on the same dir reads what is on disk, so a match with the live value
    // shows that the reward was saved without waiting for the game to end.
    onDisk.Open();
    EXPECT_EQ(onDisk.GetString("##rivet_ore##"), engine::Prefs::GetString("##rivet_ore##"));
    EXPECT_EQ(shop.AnalyticsLines("Purchase Item"), 1);
    EXPECT_EQ(shop.AnalyticsLines("videoads"), 1);
    EXPECT_EQ(shop.AnalyticsLines("Watch Video success"), 1);

    shop.Click(kConfirmOk);
    EXPECT_FALSE(dialog->isOpened());
    EXPECT_EQ(shop.panel->text_current->text(),
              "In force: <color=#D68910>200%</color> for <color=#2F7FE0>3</color> game(s)");
}

TEST(ShopOffer, TheSameRateAddsItsGamesWithoutAsking) {
    TempDir dir;
    Shop shop(dir.path());
    // Five games instead of the usual three, so the sum below, 3 + 5 = 8, can only come from the
    // panel's own value.
    shop.panel->videoAdsTimes = 5;
    shop.Stats().Buff().SetMultiply(200);
    shop.Stats().Buff().SetTimes(3);
    shop.Click(kShopWatch);
    EXPECT_FALSE(shop.Dialog()->isOpened());
    shop.WaitForTheVideo();
    ASSERT_TRUE(shop.Dialog()->isOpened());
    EXPECT_EQ(shop.Stats().Buff().Multiply(), 200);
    EXPECT_EQ(shop.Stats().Buff().Times(), 8);
}

TEST(ShopOffer, AnotherRateAsksFirstNoKeepsItYesReplacesIt) {
    TempDir dir;
    Shop shop(dir.path());
    // 150 differs from the 200 on offer, and that difference is what brings up the question.
    shop.Stats().Buff().SetMultiply(150);
    shop.Stats().Buff().SetTimes(2);
    // The counts may already include earlier videos, so later ones are measured against this
    // start. Both formats are added up because either may serve the offer.
    const int shown = SimulatedAds::ShowCount(engine::AdFormat::PlacementVideo) +
                      SimulatedAds::ShowCount(engine::AdFormat::RewardedVideo);
    const auto videosShown = [&] {
        return SimulatedAds::ShowCount(engine::AdFormat::PlacementVideo) +
               SimulatedAds::ShowCount(engine::AdFormat::RewardedVideo) - shown;
    };

    shop.Click(kShopWatch);
    PopupDialog* dialog = shop.Dialog();
    ASSERT_TRUE(dialog->isOpened());
    EXPECT_TRUE(dialog->options->gameObject().activeSelf());
    EXPECT_EQ(dialog->options->text_title->text(), "Override Buff");
    EXPECT_EQ(dialog->options->text_content->text(),
              "You are having <#F7C315FF>150%</color> gold rate in <#3AA5FFFF>2</color> "
              "game(s). Do you want to override it with <#F7C315FF>200%</color> in "
              "<#3AA5FFFF>3</color> games?");
    EXPECT_EQ(dialog->options->text_confirmButton->text(), "Yes");
    EXPECT_EQ(dialog->options->text_cancelButton->text(), "No");

    shop.Click(kOptionsCancel);
    // Long enough for a video of 0.2 seconds to come and go, so the count of 0 below means that
    // none was started.
    shop.harness.AdvanceSeconds(1);
    EXPECT_FALSE(dialog->isOpened());
    EXPECT_EQ(videosShown(), 0);
    EXPECT_EQ(shop.Stats().Buff().Multiply(), 150);
    EXPECT_EQ(shop.Stats().Buff().Times(), 2);
    EXPECT_EQ(shop.AnalyticsLines("Purchase Item"), 0) << "nothing was taken";
    EXPECT_TRUE(shop.panel->IsVideoOfferActive());

    shop.Click(kShopWatch);
    ASSERT_TRUE(dialog->isOpened());
    shop.Click(kOptionsConfirm);
    shop.WaitForTheVideo();
    // One video over both rounds: only the Yes led to one.
    EXPECT_EQ(videosShown(), 1);
    ASSERT_TRUE(dialog->isOpened());
    EXPECT_EQ(dialog->confirm->text_title->text(), "Completed!");
    EXPECT_EQ(shop.Stats().Buff().Multiply(), 200);
    // Replaced, not added: 2 + 3 would have given 5.
    EXPECT_EQ(shop.Stats().Buff().Times(), 3) << "the old games are not kept";
}

TEST(ShopOffer, AVideoThatIsSkippedOrFailsGrantsNothingAndStartsNoCooldown) {
    for (const SimulatedAdOutcome outcome :
         {SimulatedAdOutcome::Skipped, SimulatedAdOutcome::Failed}) {
        SCOPED_TRACE(static_cast<int>(outcome));
        TempDir dir;
        Shop shop(dir.path(), outcome);
        shop.Click(kShopWatch);
        // A fixed time instead of WaitForTheVideo, so it does not matter whether a failing video
        // is ever showing.
        shop.harness.AdvanceSeconds(2);
        EXPECT_FALSE(shop.Dialog()->isOpened());
        EXPECT_TRUE(shop.Stats().Buff().IsDefault());
        // 0 is the value of a player who has no cooldown yet.
        EXPECT_EQ(shop.Stats().Extra().NextVideoAdsTime(), 0);
        EXPECT_FALSE(shop.Header()->BuffUI()->isShowed);
        // Taking the offer is logged even when the video comes to nothing; the success line needs
        // a finished one.
        EXPECT_EQ(shop.AnalyticsLines("Purchase Item"), 1);
        EXPECT_EQ(shop.AnalyticsLines("Watch Video success"), 0);
        EXPECT_TRUE(shop.harness.StepUntil([&] { return shop.panel->IsVideoOfferActive(); }, 600))
            << "offered again as soon as a video is ready";
    }
}

TEST(ShopOffer, StaysClosedUntilThePlayTimeReachesTheCooldownEnd) {
    TempDir dir;
    Shop shop(dir.path());
    shop.Click(kShopWatch);
    shop.WaitForTheVideo();
    shop.Click(kConfirmOk);
    const double opensAt = shop.Stats().Extra().NextVideoAdsTime();
    ASSERT_GT(opensAt, 0);

    // The play time is moved by hand instead of waiting out the 300 seconds. Five seconds before
    // the end, the panel should read 0:05.
    shop.Stats().Tracking().SetValue(TrackingKeys::TimeTotalPlayed, opensAt - 5);
    // The panel may take up to 30 frames to change its look, so 31 are sure to include a refresh.
    shop.harness.Step(31);
    EXPECT_FALSE(shop.panel->IsVideoOfferActive());
    EXPECT_EQ(shop.panel->text_cooldown->text(), "Back in 0:05\nof play time");
    shop.Click(kShopWatch);  // on the closed look
    shop.harness.AdvanceSeconds(1);
    EXPECT_FALSE(shop.Dialog()->isOpened());
    EXPECT_EQ(SimulatedAds::Showing(), engine::ShowingAd::None);
    // Still the three games of the first video: the click on the closed offer added none.
    EXPECT_EQ(shop.Stats().Buff().Times(), 3);

    // Exactly the end of the cooldown, not past it, is enough to open the offer.
    shop.Stats().Tracking().SetValue(TrackingKeys::TimeTotalPlayed, opensAt);
    int frames = 0;
    // The limit of 60 makes an offer that never opens fail the checks below instead of looping
    // forever.
    while (!shop.panel->IsVideoOfferActive() && frames < 60) {
        shop.harness.Step();
        ++frames;
    }
    EXPECT_TRUE(shop.panel->IsVideoOfferActive());
    EXPECT_LE(frames, 30) << "the look follows within 30 frames";
}

TEST(ShopOffer, WithoutAVideoTheOfferIsClosedAndSaysSo) {
    TempDir dir;
    // A skipped video starts no cooldown, so the lack of a video is the only thing left to close
    // the offer.
    Shop shop(dir.path(), SimulatedAdOutcome::Skipped);
    // Turned off only now, because the constructor needs one loaded video to see the offer open.
    SimulatedAds::SetFill(false);
    shop.Click(kShopWatch);  // uses up the loaded video; no other one comes
    shop.WaitForTheVideo();
    shop.harness.Step(31);
    ASSERT_FALSE(ThirdPartySystem::Get<VideoAds>()->IsAvailable());
    EXPECT_FALSE(shop.panel->IsVideoOfferActive());
    // The label that otherwise counts down the play time gives the reason here, with no time to
    // wait for.
    EXPECT_EQ(shop.panel->text_cooldown->text(), "No video right now,\ntry again soon");
}

}  // namespace
}  // namespace lanesmith
