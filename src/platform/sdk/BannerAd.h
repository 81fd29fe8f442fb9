#pragma once
// A banner of the simulated ad network: a strip across the bottom (or top) of the layout,
// shown only while the banner is loaded and visible. Clicking it opens and closes it.
#include <memory>
#include <string>

#include "platform/sdk/AdRequest.h"
#include "platform/sdk/SdkEvent.h"

namespace lanesmith::engine {

struct AdUnitState;

struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Standard() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

class BannerAd {
public:
    BannerAd(std::string unitId, AdSize size, AdPosition position);
    ~BannerAd();
    BannerAd(const BannerAd&) = delete;
    BannerAd& operator=(const BannerAd&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // After Destroy the banner does nothing and hears nothing.
    void Destroy();
    bool IsVisible() const;
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

    SdkSink<> OnAdLoaded();
    SdkSink<std::string> OnAdFailedToLoad();
    SdkSink<> OnAdOpening();
    SdkSink<> OnAdClosed();

private:
    std::shared_ptr<AdUnitState> unit_;
    AdSize size_;
    AdPosition position_;
};

}  // namespace lanesmith::engine
