#pragma once
// The adapter of the advertising SDK: a banner (created hidden), an interstitial that is
// requested again every DA_reload seconds of game time until one loads, and the SDK's
// rewarded video, which VideoAds uses as its fallback.
//
// While an interstitial is on screen the game is frozen (time scale 0); its close sets the
// time scale back to exactly 1. The SDK delivers every event on the main thread.
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/SdkEvent.h"
#include "services/BaseThirdParty.h"

namespace lanesmith {

namespace engine {
class BannerAd;
class Config;
class InterstitialAd;
class RewardedVideoAd;
}  // namespace engine

class DisplayAds : public BaseThirdParty {
public:
    DisplayAds();
    ~DisplayAds() override;

    // Settings (settings.json "DisplayAds"), authored with the scene.
    bool enableBanner = false;
    bool enableIads = false;
    bool enableVideos = false;
    std::string AndroidBannerId;
    std::string AndroidIadsId;
    std::string AndroidVideoId;

    std::unique_ptr<engine::BannerAd> DA_Banner;
    std::unique_ptr<engine::InterstitialAd> DA_Iad;  // replaced on every reload
    std::shared_ptr<engine::RewardedVideoAd> DA_Video;
    float DA_reload = 60;  // seconds of game time between interstitial requests
    float timer = 0;       // counts down to the next interstitial request
    bool iad_loaded = false;

    // Reads the settings above (and DA_reload) from `section`; a missing key throws
    // ConfigError naming it.
    void ApplySettings(const engine::Config& section);

    void Init() override;
    // Shows the interstitial if one is loaded; otherwise does nothing.
    void ShowIads();
    void ShowBanner();
    void HideBanner();

    const std::shared_ptr<engine::RewardedVideoAd>& Video() const { return DA_Video; }
    void SetVideo(std::shared_ptr<engine::RewardedVideoAd> video);
    bool EnableVideo() const { return enableVideos; }
    void SetEnableVideo(bool enable) { enableVideos = enable; }

    void LoadVideoAds();
    // Consecutive failed video loads since the last success.
    int videoLoadFailures() const { return videoFailures_; }

protected:
    void Update(float dt) override;
    void OnDestroy() override;

private:
    void CreateIad();
    void ReloadIads();
    void OnVideoFailed(const std::string& message);

    std::vector<engine::SdkConnection> bannerHandlers_;
    std::vector<engine::SdkConnection> iadHandlers_;
    std::vector<engine::SdkConnection> videoHandlers_;
    int videoFailures_ = 0;
    double videoRetryAt_ = -1;  // real time of a delayed video request, -1: none
};

}  // namespace lanesmith
