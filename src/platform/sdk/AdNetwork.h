#pragma once
// Internal to platform/sdk: the state of the simulated ad network of one engine, owned by
// the SdkHost. Ad objects of the game share an AdUnitState with it; results that are queued
// hold it weakly, so an ad destroyed meanwhile hears nothing.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdk/AdRequest.h"
#include "platform/sdk/PlacementVideoAds.h"
#include "platform/sdk/SdkEvent.h"
#include "platform/sdk/SimulatedAds.h"

namespace lanesmith::engine {

class AdOverlay;
class RewardedVideoAd;
class SdkHost;

struct AdUnitState {
    explicit AdUnitState(AdFormat format) : format(format) {}
    AdFormat format;
    std::string unitId;
    bool loaded = false;
    bool visible = false;  // banners
    bool destroyed = false;
    std::uint64_t loadGeneration = 0;
    SdkEvent<> loadedEvent;
    SdkEvent<std::string> failedEvent;
    SdkEvent<> openingEvent;
    SdkEvent<AdReward> rewardedEvent;
    SdkEvent<> closedEvent;
};

class AdNetwork {
public:
    explicit AdNetwork(SdkHost& host);
    ~AdNetwork();

    SimulatedAdSettings settings;
    std::array<int, 4> loadRequests{};
    std::array<int, 4> showCount{};

    void Load(const std::shared_ptr<AdUnitState>& unit);
    // Starts showing a loaded interstitial or rewarded video; false when it cannot.
    bool Show(const std::shared_ptr<AdUnitState>& unit);
    void Destroy(const std::shared_ptr<AdUnitState>& unit);
    void SetBannerVisible(const std::shared_ptr<AdUnitState>& unit, bool visible);

    bool placementReady() const { return placementReady_; }
    void SetPlacementFill(bool fill);
    void ShowPlacement(std::string placementId, std::function<void(ShowResult)> onResult);

    std::shared_ptr<RewardedVideoAd> rewardedVideo();

    ShowingAd showing() const { return session_ ? session_->kind : ShowingAd::None; }
    double countdown() const { return session_ ? session_->countdown : 0; }
    // The ad unit or placement on screen, and the banner's unit.
    std::string showingSource() const { return session_ ? session_->source : std::string(); }
    std::string bannerUnit() const;
    bool CanSkip() const;
    bool CanClose() const;
    void PressClose();
    void PressSkip();
    bool IsBannerVisible() const;
    void ClickBanner();

    // Once per frame, with the real (unscaled) frame time.
    void Update(double realDelta);

private:
    struct Session {
        ShowingAd kind = ShowingAd::None;
        std::weak_ptr<AdUnitState> unit;
        std::function<void(ShowResult)> onResult;  // placement videos
        std::string source;                        // ad unit or placement, for the screen
        double countdown = 0;
        double shownFor = 0;
        bool rewardGiven = false;
    };
    enum class End { Closed, Skipped };

    void Begin(Session session);
    void Finish(End how);
    void LoadPlacement();
    void RefreshViews();

    SdkHost& host_;
    std::unique_ptr<Session> session_;
    std::weak_ptr<AdUnitState> banner_;
    bool placementReady_ = false;
    bool placementLoading_ = false;
    std::shared_ptr<RewardedVideoAd> rewardedVideo_;
    std::unique_ptr<AdOverlay> overlay_;
};

}  // namespace lanesmith::engine
