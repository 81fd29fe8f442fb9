#include "platform/sdk/InterstitialAd.h"

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {

InterstitialAd::InterstitialAd(std::string unitId)
    : unit_(std::make_shared<AdUnitState>(AdFormat::Interstitial)) {
    unit_->unitId = std::move(unitId);
}

InterstitialAd::~InterstitialAd() {
    Destroy();
}

void InterstitialAd::LoadAd(const AdRequest& /*request*/) {
    SdkHost::Get().ads().Load(unit_);
}
bool InterstitialAd::IsLoaded() const {
    return unit_->loaded && !unit_->destroyed;
}
void InterstitialAd::Show() {
    SdkHost::Get().ads().Show(unit_);
}

void InterstitialAd::Destroy() {
    if (unit_->destroyed) return;
    if (SdkHost* host = SdkHost::Find())
        host->ads().Destroy(unit_);
    else
        unit_->destroyed = true;
}

SdkSink<> InterstitialAd::OnAdLoaded() {
    return unit_->loadedEvent.sink();
}
SdkSink<std::string> InterstitialAd::OnAdFailedToLoad() {
    return unit_->failedEvent.sink();
}
SdkSink<> InterstitialAd::OnAdOpening() {
    return unit_->openingEvent.sink();
}
SdkSink<> InterstitialAd::OnAdClosed() {
    return unit_->closedEvent.sink();
}

}  // namespace lanesmith::engine
