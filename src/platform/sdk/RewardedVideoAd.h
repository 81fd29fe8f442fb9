#pragma once
// The rewarded video of the simulated ad network: one object per running game, reached
// through Instance(). Load it for an ad unit, show it when loaded; the reward event comes
// at most once per video, before the closed event.
#include <memory>
#include <string>

#include "platform/sdk/AdRequest.h"
#include "platform/sdk/SdkEvent.h"

namespace lanesmith::engine {

struct AdUnitState;

class RewardedVideoAd {
public:
    static std::shared_ptr<RewardedVideoAd> Instance();

    RewardedVideoAd();
    ~RewardedVideoAd();
    RewardedVideoAd(const RewardedVideoAd&) = delete;
    RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

    void LoadAd(const AdRequest& request, const std::string& unitId);
    bool IsLoaded() const;
    void Show();

    SdkSink<> OnAdLoaded();
    SdkSink<std::string> OnAdFailedToLoad();
    SdkSink<> OnAdOpening();
    SdkSink<AdReward> OnAdRewarded();
    SdkSink<> OnAdClosed();

private:
    std::shared_ptr<AdUnitState> unit_;
};

}  // namespace lanesmith::engine
