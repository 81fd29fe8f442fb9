#pragma once
// Controls of the simulated advertising network that stands in for the phone's ad SDKs.
// Its settings come from settings.json ("SimulatedAds"); tests and tools change them at run
// time through the setters below. Every simulated ad says on screen that it is simulated.
//
// Loads complete after `loadSeconds` of real time, with an ad when the format has fill and
// with a "no fill" failure otherwise. A shown interstitial waits for its close control; a
// shown video counts `videoSeconds` down, offers skip meanwhile and close afterwards, and
// only a close after the countdown earns the reward (once per video). With an outcome other
// than User the overlay ends by itself (after `autoSeconds`, or the countdown for Finished).
// All events reach the game on the main thread, in the order loaded, opening, reward
// earned, closed.
#include <array>
#include <string>

namespace lanesmith::engine {

class Config;

enum class AdFormat { Banner = 0, Interstitial = 1, RewardedVideo = 2, PlacementVideo = 3 };

enum class SimulatedAdOutcome {
    User,      // the player closes or skips
    Finished,  // the video plays to its end and closes: reward
    Skipped,   // the video is skipped: no reward
    Failed,    // the ad fails to show
};

enum class ShowingAd { None, Interstitial, RewardedVideo, PlacementVideo };

struct SimulatedAdSettings {
    std::array<bool, 4> fill{true, true, true, true};  // by AdFormat
    bool placementSupported = true;
    double loadSeconds = 0.5;
    double videoSeconds = 5;
    double autoSeconds = 1;
    SimulatedAdOutcome outcome = SimulatedAdOutcome::User;

    // Reads the "SimulatedAds" object of settings.json; a missing key throws ConfigError.
    static SimulatedAdSettings FromConfig(const Config& section);
};

class SimulatedAds {
public:
    // Where the overlay's controls are, in layout units (720 x 1280, y down), for players
    // and input scripts: x, y of the top-left corner, width, height.
    struct Area {
        float x, y, width, height;
        float centerX() const { return x + width / 2; }
        float centerY() const { return y + height / 2; }
    };
    // Close: the interstitial's, and the video's once its countdown is over.
    static constexpr Area kCloseButton{200, 1000, 320, 110};
    // Skip: the video's, during its countdown.
    static constexpr Area kSkipButton{480, 36, 200, 80};
    static constexpr Area kBannerStrip{0, 1170, 720, 110};
    // The settings of the current engine's network (read from settings.json on first use).
    static const SimulatedAdSettings& Settings();
    static void Configure(const SimulatedAdSettings& settings);
    static void SetFill(bool fill);  // every format
    static void SetFill(AdFormat format, bool fill);
    static void SetOutcome(SimulatedAdOutcome outcome);
    static void SetPlacementSupported(bool supported);
    static void SetLoadSeconds(double seconds);
    static void SetVideoSeconds(double seconds);

    // What the overlay shows now.
    static ShowingAd Showing();
    static double CountdownRemaining();
    static bool CanSkip();   // a video still counting down
    static bool CanClose();  // an interstitial, or a video whose countdown is over
    // The overlay's controls, as the player would press them. Ignored when not offered.
    static void PressClose();
    static void PressSkip();
    // The banner strip, when it is visible.
    static bool IsBannerVisible();
    static void ClickBanner();

    // Load requests made so far, by format (for tests and diagnostics).
    static int LoadRequests(AdFormat format);
    static int ShowCount(AdFormat format);

    static SimulatedAdOutcome OutcomeFromName(const std::string& name, const std::string& where);
};

}  // namespace lanesmith::engine
