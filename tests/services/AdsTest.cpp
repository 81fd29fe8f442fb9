/*
 * Runs the ad adapters and their hub against a simulated ad network with interstitials, a banner
 * and two sources of rewarded video. A test calls Build, adjusts which formats get filled, and
 * only then calls Start, because the first load requests go out during start-up. It then lets time
 * pass, shows an ad, presses a control on the simulated screen and steps the harness so that the
 * outcome reaches the adapters. The checks read the request counts and on-screen state of
 * SimulatedAds next to the adapters' own fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/sdk/RewardedVideoAd.h"
#include "platform/sdk/SimulatedAds.h"
#include "services/DisplayAds.h"
#include "services/ServiceTestSupport.h"
#include "services/ThirdPartySystem.h"
#include "services/VideoAds.h"

namespace lanesmith {
namespace {

using engine::AdFormat;
using engine::ShowingAd;
using engine::SimulatedAds;
using engine::Time;

// The hub with a DisplayAds and a VideoAds, as the start-up scene builds it.
class AdsTest : public ::testing::Test {
protected:
    // Everything is on by default, so a test names only what it turns off, as in Build({.iads =
    // false}).
    struct Flags {
        bool banner = true;
        bool iads = true;
        bool videos = true;
    };
    // Only wires up components and settings; nothing starts before Start. Tests change fills or
    // the party order between the two calls.
    void Build(Flags flags) {
        object = engine::Object::Create("ThirdPartySystem");
        display = object->AddComponent<DisplayAds>();
        display->enableBanner = flags.banner;
        display->enableIads = flags.iads;
        display->enableVideos = flags.videos;
        display->AndroidBannerId = "banner-id";
        display->AndroidIadsId = "iad-id";
        display->AndroidVideoId = "video-id";
        // The waits of 9.9 and 0.2 seconds in the tests below are chosen to fall just before and
        // just after this period.
        display->DA_reload = 10;
        video = object->AddComponent<VideoAds>();
        video->zoneId = "rewardedVideo";
        // Gives VideoAds its fallback: the rewarded video that DisplayAds owns.
        video->displayAds = display;
        hub = object->AddComponent<ThirdPartySystem>();
        hub->parties = {display, video};
    }
    void Start() {
        hub->StartSystem();
        harness.Step();
    }
    // Real seconds pass (the simulated network runs on real time).
    void Wait(double seconds) { harness.AdvanceSeconds(seconds); }
    // The extra 0.05 s puts the clock safely past the simulated load time, so that success or
    // failure has been reported.
    void WaitForLoads() { Wait(SimulatedAds::Settings().loadSeconds + 0.05); }

    testing::EngineHarness harness;
    engine::Object* object = nullptr;
    DisplayAds* display = nullptr;
    VideoAds* video = nullptr;
    ThirdPartySystem* hub = nullptr;
};

TEST_F(AdsTest, InterstitialsOffMeansNoneIsCreatedShownOrReloaded) {
    Build({.iads = false});
    Start();
    EXPECT_EQ(display->DA_Iad, nullptr);
    WaitForLoads();
    display->ShowIads();
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
    // More than three reload periods of 10 s, so a countdown still running for the disabled format
    // would show up as a request.
    Wait(35);
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::Interstitial), 0);
}

TEST_F(AdsTest, InterstitialThatNeverLoadsIsRequestedEveryReloadPeriodOfGameTime) {
    Build({});
    SimulatedAds::SetFill(AdFormat::Interstitial, false);
    testing::LogCapture log;
    Start();
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::Interstitial), 1);
    // The failure is already reported by now, but it does not trigger a new request; only the end
    // of the 10 s period does.
    Wait(9.9);
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::Interstitial), 1);
    EXPECT_TRUE(log.Contains("interstitial failed to load"));
    Wait(0.2);
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::Interstitial), 2);

    Time::SetTimeScale(0.5f);  // game time now runs at half speed
    // The countdown began again at the second request, about 10 s in, so 9.5 s of game time is
    // still too short.
    Wait(19);                  // 9.5 s of game time
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::Interstitial), 2);
    // Now 20.5 real seconds have passed at half speed, which is 10.25 s of game time and past the
    // period.
    Wait(1.5);
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::Interstitial), 3);
    EXPECT_FALSE(display->iad_loaded);
}

TEST_F(AdsTest, ShowWhileLoadingDoesNothingAndALoadedAdHoldsTheCountdown) {
    Build({});
    Start();
    display->ShowIads();  // still loading
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
    WaitForLoads();
    EXPECT_TRUE(display->iad_loaded);
    // Four whole periods pass without a second request, and the timer is still at its full 10: it
    // does not run while a loaded ad waits to be shown.
    Wait(40);
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::Interstitial), 1);
    EXPECT_FLOAT_EQ(display->timer, 10);
}

TEST_F(AdsTest, InterstitialFreezesTheGameAndItsCloseSetsTheScaleToExactlyOne) {
    Build({});
    Start();
    WaitForLoads();
    // A scale other than 1 before the ad tells apart "set to one" from "put back to what it was":
    // the latter would give 0.25 after the close.
    Time::SetTimeScale(0.25f);
    display->ShowIads();
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::Interstitial);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    Wait(3);  // an open interstitial waits for its close control
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::Interstitial);
    EXPECT_EQ(Time::timeScale(), 0.0f);

    SimulatedAds::PressClose();
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(display->iad_loaded);
    display->ShowIads();  // an interstitial is shown once
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);

    // The next one is asked for DA_reload seconds of game time after the close.
    Wait(9.9);
    // The single request counted here is still the one from start-up.
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::Interstitial), 1);
    Wait(0.2);
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::Interstitial), 2);
}

TEST_F(AdsTest, BannerIsCreatedHiddenAndShownOnlyWhenAsked) {
    Build({});
    Start();
    WaitForLoads();
    ASSERT_NE(display->DA_Banner, nullptr);
    EXPECT_FALSE(SimulatedAds::IsBannerVisible());
    display->ShowBanner();
    // Banner calls take effect at once, with no harness step between the call and the check.
    EXPECT_TRUE(SimulatedAds::IsBannerVisible());
    display->HideBanner();
    EXPECT_FALSE(SimulatedAds::IsBannerVisible());
}

TEST_F(AdsTest, DisplayVideoIsRequestedAgainAfterCloseAndBacksOffOnRepeatedFailures) {
    Build({});
    SimulatedAds::SetFill(AdFormat::RewardedVideo, false);
    Start();
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::RewardedVideo), 1);
    WaitForLoads();  // fails; the first failure asks again at once
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::RewardedVideo), 2);
    WaitForLoads();  // fails again: the next request waits 2 s
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::RewardedVideo), 2);
    Wait(2);
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::RewardedVideo), 3);

    SimulatedAds::SetFill(AdFormat::RewardedVideo, true);
    Wait(5);
    ASSERT_TRUE(display->Video()->IsLoaded());
    // One successful load clears the failure count, so the back-off starts afresh with the next
    // failure.
    EXPECT_EQ(display->videoLoadFailures(), 0);
    // A relative count, so the check below does not depend on how many requests the earlier
    // failures caused.
    const int before = SimulatedAds::LoadRequests(AdFormat::RewardedVideo);
    display->Video()->Show();
    harness.Step();
    // Leaving the video early also leads to a new request, just as a close after the end would.
    SimulatedAds::PressSkip();
    harness.Step();
    EXPECT_EQ(SimulatedAds::LoadRequests(AdFormat::RewardedVideo), before + 1);
}

TEST_F(AdsTest, HubRunsEveryInitBeforeAnySetupWhateverTheOrder) {
    Build({});
    hub->parties = {video, display};  // VideoAds.Setup needs the video DisplayAds.Init makes
    // With the primary source empty, the video can only be available through the fallback, which
    // proves that VideoAds found it during Setup.
    SimulatedAds::SetFill(AdFormat::PlacementVideo, false);
    Start();
    WaitForLoads();
    int rewards = 0;
    ASSERT_TRUE(video->IsAvailable());
    video->WatchVideo([&] { ++rewards; });
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::RewardedVideo);
    // Reaching the end of the video is what earns the reward; the margin makes sure that the close
    // comes after it.
    Wait(SimulatedAds::Settings().videoSeconds + 0.1);
    SimulatedAds::PressClose();
    harness.Step(3);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsTest, GetFindsTheFirstAdapterOfExactlyThatClass) {
    struct SpecialVideoAds : VideoAds {};
    Build({});
    auto* special = object->AddComponent<SpecialVideoAds>();
    auto* second = object->AddComponent<VideoAds>();
    // The derived adapter stands before the plain one, so a lookup that accepted subclasses would
    // return special for VideoAds.
    hub->parties = {display, special, video, second};
    EXPECT_EQ(ThirdPartySystem::Get<VideoAds>(), video);
    EXPECT_EQ(ThirdPartySystem::Get<SpecialVideoAds>(), special);
    EXPECT_EQ(ThirdPartySystem::Get<DisplayAds>(), display);
    // With only the subclass left, asking for the base class must give null.
    hub->parties = {display, special};
    EXPECT_EQ(ThirdPartySystem::Get<VideoAds>(), nullptr);
}

TEST_F(AdsTest, PrimaryVideoIsPreferredWhenBothAreReady) {
    Build({});
    Start();
    WaitForLoads();
    // Both sources are loaded at this point, so the choice made below is a real preference and not
    // a lack of alternatives.
    ASSERT_TRUE(display->Video()->IsLoaded());
    int rewards = 0;
    video->WatchVideo([&] { ++rewards; });
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::PlacementVideo);
    EXPECT_TRUE(SimulatedAds::CanSkip());
    EXPECT_FALSE(SimulatedAds::CanClose());
    SimulatedAds::PressClose();  // no close control during the countdown
    harness.Step();
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::PlacementVideo);
    Wait(SimulatedAds::Settings().videoSeconds + 0.1);
    ASSERT_TRUE(SimulatedAds::CanClose());
    SimulatedAds::PressClose();
    harness.Step(3);
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(display->Video()->IsLoaded());  // the fallback was not used
}

TEST_F(AdsTest, SkippedPrimaryVideoPaysNothing) {
    Build({});
    Start();
    WaitForLoads();
    int rewards = 0;
    video->WatchVideo([&] { ++rewards; });
    harness.Step();
    // One second in, the video is still running, so the skip comes before the reward is earned.
    Wait(1);
    SimulatedAds::PressSkip();
    harness.Step(3);
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, FallbackVideoPaysOnceAndOnlyWhenWatchedToTheEnd) {
    Build({});
    SimulatedAds::SetFill(AdFormat::PlacementVideo, false);
    Start();
    WaitForLoads();
    int rewards = 0;
    ASSERT_TRUE(video->IsAvailable());
    video->WatchVideo([&] { ++rewards; });
    harness.Step();
    ASSERT_EQ(SimulatedAds::Showing(), ShowingAd::RewardedVideo);
    // The first viewing is cut short and must pay nothing; the second, after a reload, runs to its
    // end.
    SimulatedAds::PressSkip();
    harness.Step(3);
    EXPECT_EQ(rewards, 0);

    WaitForLoads();  // reloaded after the close
    video->WatchVideo([&] { ++rewards; });
    harness.Step();
    Wait(SimulatedAds::Settings().videoSeconds + 0.1);
    SimulatedAds::PressClose();
    // A second press before the next step must not pay the reward again.
    SimulatedAds::PressClose();
    harness.Step(5);
    EXPECT_EQ(rewards, 1);
}

TEST_F(AdsTest, WithTheFallbackOffOnlyThePrimaryCounts) {
    Build({.videos = false});
    SimulatedAds::SetFill(AdFormat::PlacementVideo, false);
    Start();
    WaitForLoads();
    // With videos off, DisplayAds has no video object at all, so VideoAds has to cope with a null
    // fallback.
    EXPECT_EQ(display->Video(), nullptr);
    EXPECT_FALSE(video->IsAvailable());
    int rewards = 0;
    video->WatchVideo([&] { ++rewards; });  // nothing ready: nothing happens
    harness.Step(3);
    EXPECT_EQ(SimulatedAds::Showing(), ShowingAd::None);
    EXPECT_EQ(rewards, 0);

    // The test asks for nothing itself: once ads are available again, the primary source recovers
    // within one load time.
    SimulatedAds::SetFill(AdFormat::PlacementVideo, true);
    WaitForLoads();
    EXPECT_TRUE(video->IsAvailable());
}

TEST_F(AdsTest, OnlyTheLatestCallbackIsStoredAndPaid) {
    Build({});
    Start();
    WaitForLoads();
    std::vector<std::string> paid;
    video->WatchVideo([&] { paid.push_back("first"); });
    video->WatchVideo([&] { paid.push_back("second"); });  // refused: a video is on screen
    harness.Step();
    Wait(SimulatedAds::Settings().videoSeconds + 0.1);
    SimulatedAds::PressClose();
    harness.Step(3);
    // The second call shows no new video, yet its callback replaces the first, so the one video on
    // screen pays "second".
    EXPECT_EQ(paid, std::vector<std::string>{"second"});
    EXPECT_EQ(SimulatedAds::ShowCount(AdFormat::PlacementVideo), 1);
}

TEST_F(AdsTest, ResultOfAVideoForADestroyedAdapterIsDropped) {
    Build({});
    Start();
    WaitForLoads();
    int rewards = 0;
    video->WatchVideo([&] { ++rewards; });
    harness.Step();
    Wait(SimulatedAds::Settings().videoSeconds + 0.1);
    // The video has been watched to its end, so closing it would pay if the adapter still existed.
    // Destroying the object first shows that the late result calls nobody.
    engine::Object::Destroy(object);
    harness.Step();
    SimulatedAds::PressClose();
    harness.Step(3);
    EXPECT_EQ(rewards, 0);
}

}  // namespace
}  // namespace lanesmith
