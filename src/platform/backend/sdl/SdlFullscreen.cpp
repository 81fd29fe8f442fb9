/*
 * Switches a window between its windowed place and full screen by one of two routes. On entry
 * Toggle saves the window's rectangle, asks HasWindowManager whether a full-screen request will be
 * acted on, and keeps the answer in covering_, so that leaving undoes the route that was taken.
 * The rectangle and covering_ are rewritten on each entry and read only while active_ is true.
 */
#include "platform/backend/sdl/SdlFullscreen.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11) && !defined(__EMSCRIPTEN__)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#define LANESMITH_X11 1
#endif

namespace lanesmith::engine {

bool HasWindowManager(SDL_Window* window) {
#ifdef LANESMITH_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // When the window system cannot be learned, or is not X11, a manager is assumed, which selects
    // SDL's own full-screen mode.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    Display* display = info.info.x11.display;
    // A running manager keeps the id of its check window in this property of the root.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    // The atom was looked up without creating it, so None means no client has ever named this
    // property on the server.
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    const bool found = status == Success && type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return found;
#else
    (void)window;
    return true;
#endif
}

void SdlFullscreen::Toggle(SDL_Window* window) {
    if (!window) return;
    if (!active_) {
        SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
        SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
        covering_ = !HasWindowManager(window);
        if (covering_) {
            SDL_Rect display{};
            // Returning here leaves active_ false and the window untouched, so the next call is a
            // fresh entry.
            if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0) return;
            SDL_SetWindowBordered(window, SDL_FALSE);
            SDL_SetWindowPosition(window, display.x, display.y);
            SDL_SetWindowSize(window, display.w, display.h);
        } else {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
        active_ = true;
        return;
    }
    if (!covering_) SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
    active_ = false;
}

}  // namespace lanesmith::engine
