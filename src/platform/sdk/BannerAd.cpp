#include "platform/sdk/BannerAd.h"

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {

BannerAd::BannerAd(std::string unitId, AdSize size, AdPosition position)
    : unit_(std::make_shared<AdUnitState>(AdFormat::Banner)), size_(size), position_(position) {
    unit_->unitId = std::move(unitId);
}

BannerAd::~BannerAd() {
    Destroy();
}

void BannerAd::LoadAd(const AdRequest& /*request*/) {
    SdkHost::Get().ads().Load(unit_);
}
void BannerAd::Show() {
    SdkHost::Get().ads().SetBannerVisible(unit_, true);
}
void BannerAd::Hide() {
    SdkHost::Get().ads().SetBannerVisible(unit_, false);
}

void BannerAd::Destroy() {
    if (unit_->destroyed) return;
    // The network may already be gone with its engine; the ad is then dead anyway.
    if (SdkHost* host = SdkHost::Find())
        host->ads().Destroy(unit_);
    else
        unit_->destroyed = true;
}

bool BannerAd::IsVisible() const {
    return unit_->visible && !unit_->destroyed;
}

SdkSink<> BannerAd::OnAdLoaded() {
    return unit_->loadedEvent.sink();
}
SdkSink<std::string> BannerAd::OnAdFailedToLoad() {
    return unit_->failedEvent.sink();
}
SdkSink<> BannerAd::OnAdOpening() {
    return unit_->openingEvent.sink();
}
SdkSink<> BannerAd::OnAdClosed() {
    return unit_->closedEvent.sink();
}

}  // namespace lanesmith::engine
