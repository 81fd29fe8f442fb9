/*
 * Starts up to three kinds of ad and keeps asking for new ones while the component runs. Init
 * creates what the settings enable, so ApplySettings has to come first. SDK events then change a
 * little shared state (iad_loaded, timer, videoFailures_, videoRetryAt_), and Update reads it to
 * decide when to ask again. Interstitials follow a countdown in game time and delayed video
 * requests a deadline in real time, so neither schedule holds up the other.
 */
#include "services/DisplayAds.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/sdk/BannerAd.h"
#include "platform/sdk/InterstitialAd.h"
#include "platform/sdk/RewardedVideoAd.h"

namespace lanesmith {

using engine::Log;
using engine::Time;

namespace {
// Repeated failed video loads wait 2, 4, 8 ... seconds (at most this) before asking again,
// so an empty ad network is not asked once per frame.
constexpr double kMaxVideoRetrySeconds = 64;
}  // namespace

// The constructor and destructor are defined here because the header only forward-declares the ad
// classes, and unique_ptr needs the complete type to delete its object.
DisplayAds::DisplayAds() = default;
DisplayAds::~DisplayAds() = default;

void DisplayAds::ApplySettings(const engine::Config& section) {
    enableBanner = section.Bool("enableBanner");
    enableIads = section.Bool("enableIads");
    enableVideos = section.Bool("enableVideos");
    AndroidBannerId = section.String("AndroidBannerId");
    AndroidIadsId = section.String("AndroidIadsId");
    AndroidVideoId = section.String("AndroidVideoId");
    DA_reload = section.Float("DA_reload");
    // The negated comparison refuses NaN as well as zero and negative values. The settings above
    // already hold their new values when this throws.
    if (!(DA_reload > 0)) throw engine::ConfigError(section.path() + ".DA_reload must be above 0");
}

void DisplayAds::SetVideo(std::shared_ptr<engine::RewardedVideoAd> video) {
    DA_Video = std::move(video);
}

void DisplayAds::Init() {
    Log::Info("DisplayAds: starting the ad adapter");
    if (enableBanner) {
        DA_Banner = std::make_unique<engine::BannerAd>(AndroidBannerId, engine::AdSize::Standard(),
                                                       engine::AdPosition::Bottom);
        const engine::AdRequest request = engine::AdRequest::Default();
        bannerHandlers_.clear();
        bannerHandlers_.push_back(
            DA_Banner->OnAdLoaded().Connect([] { Log::Info("DisplayAds: banner loaded"); }));
        bannerHandlers_.push_back(DA_Banner->OnAdFailedToLoad().Connect(
            [](const std::string& m) { Log::Error("DisplayAds: banner failed to load: " + m); }));
        bannerHandlers_.push_back(
            DA_Banner->OnAdClosed().Connect([] { Log::Info("DisplayAds: banner closed"); }));
        bannerHandlers_.push_back(
            DA_Banner->OnAdOpening().Connect([] { Log::Info("DisplayAds: banner opening"); }));
        // Requested only once the handlers are connected, so the outcome of the load reaches the
        // log.
        DA_Banner->LoadAd(request);
        DA_Banner->Hide();
    }
    if (enableIads) {
        Log::Info("DisplayAds: loading an interstitial");
        CreateIad();
        timer = DA_reload;
    }
    if (enableVideos) {
        DA_Video = engine::RewardedVideoAd::Instance();
        videoHandlers_.clear();
        videoHandlers_.push_back(DA_Video->OnAdFailedToLoad().Connect(
            [this](const std::string& message) { OnVideoFailed(message); }));
        videoHandlers_.push_back(DA_Video->OnAdClosed().Connect([this] { LoadVideoAds(); }));
        // A successful load ends the run of failures, so the next failure counts as a first one
        // and is retried without delay.
        videoHandlers_.push_back(DA_Video->OnAdLoaded().Connect([this] { videoFailures_ = 0; }));
        LoadVideoAds();
    }
}

// A new interstitial for AndroidIadsId, loaded with a default request, its four handlers
// attached.
void DisplayAds::CreateIad() {
    DA_Iad = std::make_unique<engine::InterstitialAd>(AndroidIadsId);
    DA_Iad->LoadAd(engine::AdRequest::Default());
    iadHandlers_.clear();
    iadHandlers_.push_back(DA_Iad->OnAdLoaded().Connect([this] {
        Log::Info("DisplayAds: interstitial loaded");
        // Update leaves the countdown alone while iad_loaded is true, so this value keeps until
        // the ad closes. With DA_reload at 60, the next request goes out 60 seconds of game time
        // after the close, however long the ad was held.
        timer = DA_reload;
        iad_loaded = true;
    }));
    iadHandlers_.push_back(DA_Iad->OnAdFailedToLoad().Connect([this](const std::string& message) {
        Log::Error("DisplayAds: interstitial failed to load: " + message);
        // The countdown running since the request brings the next one.
        iad_loaded = false;
    }));
    iadHandlers_.push_back(DA_Iad->OnAdClosed().Connect([this] {
        Log::Info("DisplayAds: interstitial closed");
        Time::SetTimeScale(1);
        // The countdown resumes from DA_reload, set when the ad loaded.
        iad_loaded = false;
    }));
    iadHandlers_.push_back(DA_Iad->OnAdOpening().Connect([] {
        Log::Info("DisplayAds: interstitial opening");
        Time::SetTimeScale(0);
    }));
}

// The old ad's handlers go before the ad is destroyed, so that its late events cannot change
// iad_loaded or timer, which from here on describe its successor.
void DisplayAds::ReloadIads() {
    iadHandlers_.clear();
    if (DA_Iad) DA_Iad->Destroy();
    CreateIad();
    timer = DA_reload;
}

void DisplayAds::Update(float /*dt*/) {
    if (videoRetryAt_ >= 0 && Time::realtimeSinceStartup() >= videoRetryAt_) {
        // Cleared here as well as in LoadVideoAds, which returns before its own reset when there
        // is no video object; the expired deadline would otherwise fire on every frame.
        videoRetryAt_ = -1;
        LoadVideoAds();
    }
    if (!enableIads || !DA_Iad || iad_loaded) return;
    timer -= Time::deltaTime();
    if (timer < 0) ReloadIads();
}

void DisplayAds::ShowIads() {
    if (!enableIads || !DA_Iad || !DA_Iad->IsLoaded()) return;
    DA_Iad->Show();
    Log::Info("DisplayAds: showing the interstitial");
}

void DisplayAds::ShowBanner() {
    if (enableBanner && DA_Banner) DA_Banner->Show();
}

void DisplayAds::HideBanner() {
    if (enableBanner && DA_Banner) DA_Banner->Hide();
}

// Drops any delayed retry before asking, so a request made by hand or after a close is not
// followed by a second one from Update.
void DisplayAds::LoadVideoAds() {
    if (!DA_Video) return;
    videoRetryAt_ = -1;
    DA_Video->LoadAd(engine::AdRequest::Default(), AndroidVideoId);
}

void DisplayAds::OnVideoFailed(const std::string& message) {
    ++videoFailures_;
    Log::Warning("DisplayAds: rewarded video failed to load: " + message);
    // The first failure asks again at once; a run of failures backs off.
    if (videoFailures_ == 1) {
        LoadVideoAds();
        return;
    }
    // The second failure in a row gives 2^1 = 2 seconds, the third 4 and the seventh 64; the
    // eighth would give 128 and is held at 64.
    const double delay = std::min(kMaxVideoRetrySeconds, std::ldexp(1.0, videoFailures_ - 1));
    videoRetryAt_ = Time::realtimeSinceStartup() + delay;
}

// The video object is shared and can outlive this component, while its handlers capture this, so
// the connections must not remain after destruction.
void DisplayAds::OnDestroy() {
    bannerHandlers_.clear();
    iadHandlers_.clear();
    videoHandlers_.clear();
}

}  // namespace lanesmith
