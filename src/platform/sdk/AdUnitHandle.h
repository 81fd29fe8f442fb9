#pragma once
// What the banner and the interstitial share: the game's hold on one ad unit of the
// simulated network, its loading, its destruction and its events. Destroying the handle
// destroys the unit.
#include <memory>
#include <string>

#include "platform/sdk/AdRequest.h"
#include "platform/sdk/SdkEvent.h"

namespace lanesmith::engine {

struct AdUnitState;
enum class AdFormat;

class AdUnitHandle {
public:
    AdUnitHandle(const AdUnitHandle&) = delete;
    AdUnitHandle& operator=(const AdUnitHandle&) = delete;

    void LoadAd(const AdRequest& request);
    // After Destroy the ad does nothing and hears nothing.
    void Destroy();

    SdkSink<> OnAdLoaded();
    SdkSink<std::string> OnAdFailedToLoad();
    SdkSink<> OnAdOpening();
    SdkSink<> OnAdClosed();

protected:
    AdUnitHandle(AdFormat format, std::string unitId);
    ~AdUnitHandle();

    std::shared_ptr<AdUnitState> unit_;
};

}  // namespace lanesmith::engine
