/*
 * Ties the interstitial format to the shared ad unit handle: IsLoaded reads the unit's own flags,
 * and Show passes the unit to the network.
 */
#include "platform/sdk/InterstitialAd.h"

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {

InterstitialAd::InterstitialAd(std::string unitId)
    : AdUnitHandle(AdFormat::Interstitial, std::move(unitId)) {}

bool InterstitialAd::IsLoaded() const {
    return unit_->loaded && !unit_->destroyed;
}
void InterstitialAd::Show() {
    SdkHost::Get().ads().Show(unit_);
}

}  // namespace lanesmith::engine
