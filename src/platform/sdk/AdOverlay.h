#pragma once
// Internal to platform/sdk: what the simulated ad network shows on screen — the banner
// strip and the full-screen overlay of an interstitial or a video, each saying plainly that
// it is a simulated ad. It draws the network's state and turns presses on its controls into
// the network's PressClose / PressSkip / ClickBanner.
//
// The controls take the pointer themselves, whatever the game's EventSystem says (a native
// ad is not part of the game's GUI): a press is a pointer that goes down and up over the
// same control. The overlay's backdrop covers the game's GUI, so nothing beneath hears it.
#include <memory>

namespace lanesmith::engine {

class AdNetwork;

class AdOverlay {
public:
    explicit AdOverlay(AdNetwork& network);
    ~AdOverlay();
    AdOverlay(const AdOverlay&) = delete;
    AdOverlay& operator=(const AdOverlay&) = delete;

    // Brings the objects on screen in line with the network's state.
    void Refresh();
    // Reads this frame's pointer events; once per frame.
    void HandleInput();

    struct Views;  // the objects on screen

private:
    enum class Control { None, Close, Skip, Banner };
    Control ControlAt(float x, float y) const;
    void Build();

    AdNetwork& network_;
    std::unique_ptr<Views> views_;
    Control pressed_ = Control::None;
};

}  // namespace lanesmith::engine
