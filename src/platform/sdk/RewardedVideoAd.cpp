/*
 * Wraps one shared AdUnitState made in the constructor: LoadAd and Show pass it to the ad network,
 * and the event methods give out sinks of its events. The same unit serves every load, so handlers
 * stay connected from one video to the next.
 */
#include "platform/sdk/RewardedVideoAd.h"

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {

std::shared_ptr<RewardedVideoAd> RewardedVideoAd::Instance() {
    return SdkHost::Get().ads().rewardedVideo();
}

RewardedVideoAd::RewardedVideoAd()
    : unit_(std::make_shared<AdUnitState>(AdFormat::RewardedVideo)) {}
RewardedVideoAd::~RewardedVideoAd() {
    // Other holders of the shared unit can outlive this object and can tell from the flag that it
    // is gone.
    unit_->destroyed = true;
}

void RewardedVideoAd::LoadAd(const AdRequest& /*request*/, const std::string& unitId) {
    // Set before Load, which receives only the unit.
    unit_->unitId = unitId;
    SdkHost::Get().ads().Load(unit_);
}

bool RewardedVideoAd::IsLoaded() const {
    return unit_->loaded && !unit_->destroyed;
}
void RewardedVideoAd::Show() {
    SdkHost::Get().ads().Show(unit_);
}

SdkSink<> RewardedVideoAd::OnAdLoaded() {
    return unit_->loadedEvent.sink();
}
SdkSink<std::string> RewardedVideoAd::OnAdFailedToLoad() {
    return unit_->failedEvent.sink();
}
SdkSink<> RewardedVideoAd::OnAdOpening() {
    return unit_->openingEvent.sink();
}
SdkSink<AdReward> RewardedVideoAd::OnAdRewarded() {
    return unit_->rewardedEvent.sink();
}
SdkSink<> RewardedVideoAd::OnAdClosed() {
    return unit_->closedEvent.sink();
}

}  // namespace lanesmith::engine
