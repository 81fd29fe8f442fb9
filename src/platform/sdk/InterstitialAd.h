#pragma once
// A full-screen interstitial of the simulated ad network. It is shown at most once: after
// it closed, IsLoaded() is false until a new load completes.
#include <memory>
#include <string>

#include "platform/sdk/AdRequest.h"
#include "platform/sdk/SdkEvent.h"

namespace lanesmith::engine {

struct AdUnitState;

class InterstitialAd {
public:
    explicit InterstitialAd(std::string unitId);
    ~InterstitialAd();
    InterstitialAd(const InterstitialAd&) = delete;
    InterstitialAd& operator=(const InterstitialAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Shows the ad if it is loaded and no other ad is on screen; otherwise does nothing.
    void Show();
    // After Destroy the ad does nothing and hears nothing.
    void Destroy();

    SdkSink<> OnAdLoaded();
    SdkSink<std::string> OnAdFailedToLoad();
    SdkSink<> OnAdOpening();
    SdkSink<> OnAdClosed();

private:
    std::shared_ptr<AdUnitState> unit_;
};

}  // namespace lanesmith::engine
