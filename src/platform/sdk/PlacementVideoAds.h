#pragma once
// The placement-based video SDK (the primary source of rewarded videos). The platform
// starts it; the game only asks whether it is supported and ready and shows a video for a
// placement id, hearing the result once, on the main thread.
#include <functional>
#include <string>

namespace lanesmith::engine {

// The given values of the result.
enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
    std::function<void(ShowResult)> resultCallback;
};

class PlacementVideoAds {
public:
    static bool IsSupported();
    // Whether the default placement has a video ready.
    static bool IsReady();
    static bool IsReady(const std::string& placementId);
    // Shows a video for `placementId`. A video that is not ready, or another ad on screen,
    // gives Failed; the result callback runs once in every case, never inside this call.
    static void Show(const std::string& placementId, ShowOptions options);
};

}  // namespace lanesmith::engine
