/*
 * Passes loading and destruction on to the ad network of the current host. The events live in the
 * shared unit state, so the sinks handed out here belong to that state and not to the handle.
 */
#include "platform/sdk/AdUnitHandle.h"

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {

AdUnitHandle::AdUnitHandle(AdFormat format, std::string unitId)
    : unit_(std::make_shared<AdUnitState>(format)) {
    unit_->unitId = std::move(unitId);
}

AdUnitHandle::~AdUnitHandle() {
    Destroy();
}

void AdUnitHandle::LoadAd(const AdRequest& /*request*/) {
    SdkHost::Get().ads().Load(unit_);
}

void AdUnitHandle::Destroy() {
    // The destructor calls this again after an explicit Destroy; once the flag is set, the network
    // is not asked twice.
    if (unit_->destroyed) return;
    // The network may already be gone with its engine; the ad is then dead anyway.
    if (SdkHost* host = SdkHost::Find())
        host->ads().Destroy(unit_);
    else
        unit_->destroyed = true;
}

SdkSink<> AdUnitHandle::OnAdLoaded() {
    return unit_->loadedEvent.sink();
}
SdkSink<std::string> AdUnitHandle::OnAdFailedToLoad() {
    return unit_->failedEvent.sink();
}
SdkSink<> AdUnitHandle::OnAdOpening() {
    return unit_->openingEvent.sink();
}
SdkSink<> AdUnitHandle::OnAdClosed() {
    return unit_->closedEvent.sink();
}

}  // namespace lanesmith::engine
