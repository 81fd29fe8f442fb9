#pragma once
// Internal to the SDL backend: F11 between the window and full screen.
//
// Under a window manager full screen is the desktop-sized full-screen mode, and leaving it
// puts the window back at the size and place it had before (SDL alone does not always).
// On a bare X server nothing acts on a full-screen request: SDL would report the display's
// size while the window keeps its own, so the letterboxed picture would be cropped and
// shifted, and stay so after leaving. There the window itself is moved and sized to cover
// the display, and put back on leaving.
#include <SDL.h>

namespace lanesmith::engine {

class SdlFullscreen {
public:
    // Enters or leaves full screen for `window`.
    void Toggle(SDL_Window* window);
    bool active() const { return active_; }

private:
    bool active_ = false;
    bool covering_ = false;  // full screen is the window moved over the display
    SDL_Rect windowed_{};    // where the window was before
};

// Whether a window manager runs on the window's display (always true off X11).
bool HasWindowManager(SDL_Window* window);

}  // namespace lanesmith::engine
