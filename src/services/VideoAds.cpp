/*
 * Routes a rewarded video to the placement SDK or, failing that, to DisplayAds; both paths end in
 * the shared callback member. WatchVideo stores the reward there before showing, and the fallback
 * pays out only through the handler that Setup connected.
 */
#include "services/VideoAds.h"

#include "platform/sdk/PlacementVideoAds.h"
#include "platform/sdk/RewardedVideoAd.h"
#include "services/DisplayAds.h"

namespace lanesmith {

bool VideoAds::PrimaryReady() {
    return engine::PlacementVideoAds::IsSupported() && engine::PlacementVideoAds::IsReady();
}

bool VideoAds::FallbackEnabled() const {
    return displayAds && displayAds->EnableVideo();
}

void VideoAds::Setup() {
    if (!FallbackEnabled() || !displayAds->Video()) return;
    rewardedHandler_ = displayAds->Video()->OnAdRewarded().Connect([this](const engine::AdReward&) {
        if (callback) callback();
    });
}

bool VideoAds::IsAvailable() const {
    if (FallbackEnabled())
        return PrimaryReady() || (displayAds->Video() && displayAds->Video()->IsLoaded());
    return PrimaryReady();
}

void VideoAds::WatchVideo(OnAction<>::Listener onReward) {
    callback = std::move(onReward);
    if (PrimaryReady()) {
        // The result can arrive after OnDestroy, so the lambda tests this weak pointer before it
        // touches a member.
        std::weak_ptr<int> alive = alive_;
        engine::ShowOptions options;
        options.resultCallback = [this, alive](engine::ShowResult result) {
            if (alive.expired()) return;
            if (result == engine::ShowResult::Finished && callback) callback();
        };
        engine::PlacementVideoAds::Show(zoneId, std::move(options));
        return;
    }
    if (FallbackEnabled() && displayAds->Video() && displayAds->Video()->IsLoaded())
        displayAds->Video()->Show();
}

void VideoAds::OnDestroy() {
    rewardedHandler_.Disconnect();
    // Expires the weak pointers held by pending results, which then return without paying out.
    alive_.reset();
}

}  // namespace lanesmith
