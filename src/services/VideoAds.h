#pragma once
// The one entry to rewarded videos. It prefers the placement-based video SDK and falls back
// to the rewarded video of DisplayAds. Consumers check IsAvailable() before offering a
// video, then call WatchVideo with what the reward does.
#include <memory>
#include <string>

#include "frame/OnAction.h"
#include "platform/sdk/SdkEvent.h"
#include "services/BaseThirdParty.h"

namespace lanesmith {

class DisplayAds;

class VideoAds : public BaseThirdParty {
public:
    std::string zoneId;                // setting: placement of the primary SDK's video
    DisplayAds* displayAds = nullptr;  // authored
    // The reward callback of the latest WatchVideo call; kept after it ran.
    OnAction<>::Listener callback;

    void Init() override {}
    // Hears the reward of the DisplayAds video (when that adapter's video is enabled).
    void Setup() override;

    // Can a rewarded video be shown now.
    bool IsAvailable() const;
    // Shows a rewarded video if one is ready; `onReward` runs once the player earned the
    // reward, on the main thread, and never when the video was skipped or failed. With no
    // video ready nothing happens.
    void WatchVideo(OnAction<>::Listener onReward);

protected:
    void OnDestroy() override;

private:
    static bool PrimaryReady();
    bool FallbackEnabled() const;
    engine::SdkConnection rewardedHandler_;
    // Results of the primary SDK come later; they check that this adapter still lives.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lanesmith
