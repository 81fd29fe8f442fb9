#pragma once
// A banner of the simulated ad network: a strip across the bottom (or top) of the layout,
// shown only while the banner is loaded and visible. Clicking it opens and closes it.
#include <string>

#include "platform/sdk/AdUnitHandle.h"

namespace lanesmith::engine {

struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Standard() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

class BannerAd : public AdUnitHandle {
public:
    BannerAd(std::string unitId, AdSize size, AdPosition position);

    void Show();
    void Hide();
    bool IsVisible() const;
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }

private:
    AdSize size_;
    AdPosition position_;
};

}  // namespace lanesmith::engine
