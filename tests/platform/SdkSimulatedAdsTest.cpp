/*
 * Drives the simulated ads through loading, showing, closing, skipping and failing, and checks
 * which events and results are reported and when. An ad is loaded, time is advanced past the
 * configured load time, then it is shown and a Step puts it on screen. The tests end it by calling
 * the simulator directly, by tapping its overlay, or by letting it run out. Results come by
 * callback in a later frame, not inside the call that causes them, so the tests step before they
 * look. The simulator's settings and current ad are shared by all ad kinds.
 */
#include "platform/sdk/SimulatedAds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Config.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Text.h"
#include "platform/sdk/BannerAd.h"
#include "platform/sdk/InterstitialAd.h"
#include "platform/sdk/PlacementVideoAds.h"
#include "platform/sdk/RewardedVideoAd.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

// GoogleTest builds a new fixture for every test, so each starts with its own engine and an empty
// event list.
class SimulatedAdsTest : public ::testing::Test {
protected:
    // Adds 0.05 s, three frames of 1/60 s, so that the load has finished and its event has been
    // delivered despite rounding. The time is read from the current settings on each call.
    void WaitForLoads() { harness.AdvanceSeconds(SimulatedAds::Settings().loadSeconds + 0.05); }
    void WatchToTheEnd() { harness.AdvanceSeconds(SimulatedAds::Settings().videoSeconds + 0.05); }

    // Records every event of the rewarded video, in order.
    std::vector<SdkConnection> Record(RewardedVideoAd& video) {
        std::vector<SdkConnection> c;
        c.push_back(video.OnAdLoaded().Connect([this] { events.push_back("loaded"); }));
        c.push_back(video.OnAdFailedToLoad().Connect(
            [this](const std::string&) { events.push_back("failed"); }));
        c.push_back(video.OnAdOpening().Connect([this] { events.push_back("opening"); }));
        c.push_back(video.OnAdRewarded().Connect(
            [this](const AdReward& reward) { events.push_back("reward " + reward.type); }));
        c.push_back(video.OnAdClosed().Connect([this] { events.push_back("closed"); }));
        // The tests hold on to the returned connections while the ad runs. The lambdas capture the
        // fixture, so they must not be called after it is gone.
        return c;
    }

    lanesmith::testing::EngineHarness harness;
    std::vector<std::string> events;
};

TEST_F(SimulatedAdsTest, RewardedVideoEventsComeInOrderAndPayOnce) {
    auto video = RewardedVideoAd::Instance();
    EXPECT_EQ(video, RewardedVideoAd::Instance());
    auto handlers = Record(*video);
    video->LoadAd(AdRequest::Default(), "unit");
    EXPECT_TRUE(events.empty());  // results never arrive inside the call
    WaitForLoads();
    ASSERT_TRUE(video->IsLoaded());
    video->Show();
    // Show uses up the loaded video within the call, a frame before the ad is checked as being on
    // screen. Another Show needs another LoadAd.
    EXPECT_FALSE(video->IsLoaded());
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::RewardedVideo);
    WatchToTheEnd();
    EXPECT_DOUBLE_EQ(SimulatedAds::CountdownRemaining(), 0);
    SimulatedAds::PressClose();
    // The second close and the skip come before the next frame, while the first close may still be
    // waiting to be reported. The list below must still hold a single reward and a single closed.
    SimulatedAds::PressClose();
    SimulatedAds::PressSkip();
    harness.Step(3);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward coins", "closed"}));
}

TEST_F(SimulatedAdsTest, SkippingOrNoFillPaysNothing) {
    auto video = RewardedVideoAd::Instance();
    auto handlers = Record(*video);
    video->LoadAd(AdRequest::Default(), "unit");
    WaitForLoads();
    video->Show();
    harness.Step();
    // Pressed one frame after the opening, long before the video's end, so closed follows without
    // a reward.
    SimulatedAds::PressSkip();
    harness.Step(2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));

    // Cleared so that the second half is judged by its own events alone.
    events.clear();
    // With no ad to deliver, the load still takes its time and then reports failed instead of
    // loaded.
    SimulatedAds::SetFill(AdFormat::RewardedVideo, false);
    video->LoadAd(AdRequest::Default(), "unit");
    WaitForLoads();
    EXPECT_EQ(events, (std::vector<std::string>{"failed"}));
    video->Show();  // nothing loaded: nothing shown
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
}

TEST_F(SimulatedAdsTest, DestroyedAdHearsNothingMore) {
    InterstitialAd ad("unit");
    int loaded = 0;
    auto handler = ad.OnAdLoaded().Connect([&] { ++loaded; });
    ad.LoadAd(AdRequest::Default());
    // The load is still pending here. Its result must be dropped when it comes due, and the
    // destroyed ad must then also ignore Show.
    ad.Destroy();
    WaitForLoads();
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(ad.IsLoaded());
    ad.Show();
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
}

TEST_F(SimulatedAdsTest, OnlyOneAdIsOnScreenAtATime) {
    InterstitialAd ad("unit");
    ad.LoadAd(AdRequest::Default());
    WaitForLoads();
    ad.Show();
    std::vector<ShowResult> results;
    // No load was asked for: placement videos load by themselves, and the wait above covered both.
    ASSERT_TRUE(PlacementVideoAds::IsReady());
    // Called before the interstitial's first frame, yet the earlier Show already holds the screen.
    // The second ad fails through its callback in the next frame and leaves the first one in
    // place.
    PlacementVideoAds::Show("zone", {[&](ShowResult r) { results.push_back(r); }});
    EXPECT_TRUE(results.empty());
    harness.Step();
    EXPECT_EQ(results, std::vector<ShowResult>{ShowResult::Failed});
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::Interstitial);
    // An interstitial can be closed as soon as it is up and offers no skip, whereas the rewarded
    // video has to play before its close control appears.
    EXPECT_TRUE(SimulatedAds::CanClose());
    EXPECT_FALSE(SimulatedAds::CanSkip());
}

struct OutcomeCase {
    const char* name;
    SimulatedAdOutcome outcome;
    ShowResult result;
};

// The base fixture already derives from Test, so only the parameter interface is added;
// TestWithParam would bring in Test a second time.
class SimulatedAdsOutcomeTest : public SimulatedAdsTest,
                                public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(SimulatedAdsOutcomeTest, PlacementVideoEndsByItselfWithTheSetOutcome) {
    SimulatedAds::SetOutcome(GetParam().outcome);
    WaitForLoads();
    std::vector<ShowResult> results;
    PlacementVideoAds::Show("zone", {[&](ShowResult r) { results.push_back(r); }});
    // Nothing is pressed here, so the video has to end by itself. The 600 frames, ten seconds at
    // 1/60 s, bound the wait if it does not.
    ASSERT_TRUE(harness.StepUntil([&] { return !results.empty(); }, 600));
    EXPECT_EQ(results, std::vector<ShowResult>{GetParam().result});
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
    EXPECT_FALSE(PlacementVideoAds::IsReady());  // the next video is on its way
    WaitForLoads();
    EXPECT_TRUE(PlacementVideoAds::IsReady());
    // Further frames show that the callback is not called a second time, even after the next video
    // has loaded.
    harness.Step(5);
    EXPECT_EQ(results.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SimulatedAdsOutcomeTest,
    ::testing::Values(OutcomeCase{"Finished", SimulatedAdOutcome::Finished, ShowResult::Finished},
                      OutcomeCase{"Skipped", SimulatedAdOutcome::Skipped, ShowResult::Skipped},
                      OutcomeCase{"Failed", SimulatedAdOutcome::Failed, ShowResult::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedAdsTest, PlacementIsUnavailableWhenUnsupportedOrEmpty) {
    WaitForLoads();
    EXPECT_TRUE(PlacementVideoAds::IsReady());
    SimulatedAds::SetPlacementSupported(false);
    EXPECT_FALSE(PlacementVideoAds::IsSupported());
    EXPECT_FALSE(PlacementVideoAds::IsReady());
    SimulatedAds::SetPlacementSupported(true);
    SimulatedAds::SetFill(AdFormat::PlacementVideo, false);
    // Taking the fill away makes the placement unready at once, with no frame in between, and the
    // wait below shows that a new load does not bring it back.
    EXPECT_FALSE(PlacementVideoAds::IsReady());
    WaitForLoads();
    EXPECT_FALSE(PlacementVideoAds::IsReady());
}

TEST_F(SimulatedAdsTest, BannerClickOpensAndCloses) {
    BannerAd banner("unit", AdSize::Standard(), AdPosition::Bottom);
    std::vector<std::string> heard;
    auto a = banner.OnAdOpening().Connect([&] { heard.push_back("opening"); });
    auto b = banner.OnAdClosed().Connect([&] { heard.push_back("closed"); });
    banner.LoadAd(AdRequest::Default());
    // Show is remembered while the banner is still loading: it appears when the load is done,
    // without a second call.
    banner.Show();
    EXPECT_FALSE(SimulatedAds::IsBannerVisible());  // not loaded yet
    WaitForLoads();
    EXPECT_TRUE(SimulatedAds::IsBannerVisible());
    SimulatedAds::ClickBanner();
    harness.Step();
    // One click gives both events, in this order and within a single frame.
    EXPECT_EQ(heard, (std::vector<std::string>{"opening", "closed"}));
    banner.Hide();
    EXPECT_FALSE(SimulatedAds::IsBannerVisible());
}

// Queues a press and a release at the same point, which together make a click. Nothing reacts
// until the next Step handles the input.
void Tap(float x, float y) {
    Input::Inject({InputEventType::PointerDown, Key::Unknown, {x, y}});
    Input::Inject({InputEventType::PointerUp, Key::Unknown, {x, y}});
}

bool ScreenSays(World& world, const std::string& words) {
    // Matches on a part of the text and stops at the first hit, so the words may stand inside a
    // longer label.
    for (Text* text : world.FindObjectsOfType<Text>())
        if (text->text().find(words) != std::string::npos) return true;
    return false;
}

TEST_F(SimulatedAdsTest, OverlayControlsTakeTapsBeforeTheGameBeneath) {
    // A game button right under the close control, and the game's input switched off.
    Object* gameButton = Object::Create("GameButton");
    // Stretched over its whole parent, the button lies under both overlay controls, so a tap let
    // through by the overlay would show up in gameClicks.
    gameButton->AddComponent<RectTransform>()->Stretch();
    gameButton->AddComponent<Image>();
    int gameClicks = 0;
    gameButton->AddComponent<Button>()->AddClickListener([&] { ++gameClicks; });
    auto* eventSystem = Object::Create("EventSystem")->AddComponent<EventSystem>();

    auto video = RewardedVideoAd::Instance();
    auto handlers = Record(*video);
    video->LoadAd(AdRequest::Default(), "unit-7");
    WaitForLoads();
    video->Show();
    harness.Step();
    EXPECT_TRUE(ScreenSays(harness.world(), "SIMULATED AD"));
    EXPECT_TRUE(ScreenSays(harness.world(), "unit-7"));
    // From here the overlay has to take taps without the help of the game's event system.
    eventSystem->SetEnabled(false);

    Tap(SimulatedAds::kCloseButton.centerX(), SimulatedAds::kCloseButton.centerY());
    harness.Step(2);  // no close control yet: the tap lands on the overlay and goes nowhere
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::RewardedVideo);
    WatchToTheEnd();
    // The same tap as before, but the video has now played to its end and the close control is
    // there. The reward was earned by then, so closing comes after it in the list.
    Tap(SimulatedAds::kCloseButton.centerX(), SimulatedAds::kCloseButton.centerY());
    harness.Step(2);
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "reward coins", "closed"}));
    EXPECT_FALSE(ScreenSays(harness.world(), "SIMULATED AD"));

    // With the game's input on again, the skip tap could reach the button beneath. The count of 0
    // further down shows that the overlay kept it.
    eventSystem->SetEnabled(true);
    video->LoadAd(AdRequest::Default(), "unit-7");
    WaitForLoads();
    video->Show();
    harness.Step();
    Tap(SimulatedAds::kSkipButton.centerX(), SimulatedAds::kSkipButton.centerY());
    harness.Step(2);
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
    EXPECT_EQ(gameClicks, 0);
    Tap(360, 640);  // with the overlay gone the game hears taps again
    harness.Step();
    EXPECT_EQ(gameClicks, 1);
}

TEST(SimulatedAdSettingsTest, BadSettingsNameTheKey) {
    // Takes the text of a whole settings file and returns the settings of its SimulatedAds part by
    // value, or lets the ConfigError out.
    const auto parse = [](const char* text) {
        return SimulatedAdSettings::FromConfig(
            Config::Parse(text, "settings.json").Child("SimulatedAds"));
    };
    // Holds all keys but outcome, and no braces, so each case below can add its own outcome, or
    // none, before closing the object.
    const std::string good =
        R"("bannerFill":true,"interstitialFill":false,"rewardedFill":true,"placementFill":true,)"
        R"("placementSupported":true,"loadSeconds":0.5,"videoSeconds":5,"autoSeconds":1)";
    // The joined string is a temporary that lives until the end of the full expression, so the
    // pointer from c_str() stays valid throughout the parse.
    const auto settings =
        parse(("{\"SimulatedAds\":{" + good + R"(,"outcome":"skipped"}})").c_str());
    EXPECT_FALSE(settings.fill[static_cast<int>(AdFormat::Interstitial)]);
    EXPECT_EQ(settings.outcome, SimulatedAdOutcome::Skipped);
    // A try block is used here instead of EXPECT_THROW because the message matters: it must give
    // the full path of the key, not just its last part.
    try {
        parse(("{\"SimulatedAds\":{" + good + "}}").c_str());
        FAIL() << "a missing key must throw";
    } catch (const ConfigError& e) {
        EXPECT_NE(std::string(e.what()).find("SimulatedAds.outcome is missing"), std::string::npos);
    }
    // Here the key is present but its value is not a known outcome; that must throw as well and
    // not fall back to a default.
    EXPECT_THROW(parse(("{\"SimulatedAds\":{" + good + R"(,"outcome":"maybe"}})").c_str()),
                 ConfigError);
}

}  // namespace
}  // namespace lanesmith::engine
