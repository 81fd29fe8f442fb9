/*
 * Forwards the placement calls to the ad network held by SdkHost; both are created on first use,
 * so even a readiness query can bring them into being.
 */
#include "platform/sdk/PlacementVideoAds.h"

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {

bool PlacementVideoAds::IsSupported() {
    return SdkHost::Get().ads().settings.placementSupported;
}

bool PlacementVideoAds::IsReady() {
    // With placementSupported off this is false, whatever the network has ready.
    return IsSupported() && SdkHost::Get().ads().placementReady();
}

// Every placement of the simulated network shares one video.
bool PlacementVideoAds::IsReady(const std::string& /*placementId*/) {
    return IsReady();
}

void PlacementVideoAds::Show(const std::string& placementId, ShowOptions options) {
    SdkHost::Get().ads().ShowPlacement(placementId, std::move(options.resultCallback));
}

}  // namespace lanesmith::engine
