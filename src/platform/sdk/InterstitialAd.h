#pragma once
// A full-screen interstitial of the simulated ad network. It is shown at most once: after
// it closed, IsLoaded() is false until a new load completes.
#include <string>

#include "platform/sdk/AdUnitHandle.h"

namespace lanesmith::engine {

class InterstitialAd : public AdUnitHandle {
public:
    explicit InterstitialAd(std::string unitId);

    bool IsLoaded() const;
    // Shows the ad if it is loaded and no other ad is on screen; otherwise does nothing.
    void Show();
};

}  // namespace lanesmith::engine
