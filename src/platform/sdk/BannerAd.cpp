/*
 * Passes Show and Hide to the ad network, and answers IsVisible from the shared unit state.
 */
#include "platform/sdk/BannerAd.h"

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {

BannerAd::BannerAd(std::string unitId, AdSize size, AdPosition position)
    : AdUnitHandle(AdFormat::Banner, std::move(unitId)), size_(size), position_(position) {}

void BannerAd::Show() {
    SdkHost::Get().ads().SetBannerVisible(unit_, true);
}
void BannerAd::Hide() {
    SdkHost::Get().ads().SetBannerVisible(unit_, false);
}

bool BannerAd::IsVisible() const {
    // The loaded flag plays no part, so true does not prove the strip is on screen.
    return unit_->visible && !unit_->destroyed;
}

}  // namespace lanesmith::engine
