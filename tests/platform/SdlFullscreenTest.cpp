// F11 in a real window on an X server without a window manager (xvfb-run starts one; the
// test is skipped elsewhere): full screen covers the display, and leaving it gives the
// window back its size, place and letterbox, as SDL reports them and as the server has it.
// Xlib defines None and Bool as macros: it comes after everything else.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Log.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace lanesmith::engine {
namespace {

using Size = std::pair<int, int>;

// The window's size as the X server has it, whatever SDL believes.
Size ServerSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {0, 0};
    XWindowAttributes attributes{};
    XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes);
    return {attributes.width, attributes.height};
}

TEST(BareXServer, FullScreenCoversTheDisplayAndLeavingItRestoresTheWindow) {
    if (!std::getenv("LANESMITH_BARE_X")) GTEST_SKIP() << "needs an X server without a manager";
    Log::SetEcho(false);
    SdlBackendOptions options;
    options.width = 360;
    options.height = 640;
    options.audio = false;
    options.softwareRenderer = true;
    SdlBackend backend(options);
    SDL_Window* window = SDL_GetWindowFromID(1);
    ASSERT_NE(window, nullptr);
    std::vector<InputEvent> events;
    const auto settle = [&] {
        for (int i = 0; i < 20; ++i) {
            SDL_Delay(10);
            events.clear();
            backend.PollEvents(events);
        }
    };
    settle();
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    ASSERT_EQ(backend.OutputSize(), Size(360, 640));

    backend.ToggleFullscreen();
    settle();
    EXPECT_EQ(backend.OutputSize(), Size(display.w, display.h));
    EXPECT_EQ(ServerSize(window), Size(display.w, display.h)) << "the picture would be cropped";

    backend.ToggleFullscreen();
    settle();
    EXPECT_EQ(backend.OutputSize(), Size(360, 640)) << "the letterbox follows the output";
    EXPECT_EQ(ServerSize(window), Size(360, 640));
}

}  // namespace
}  // namespace lanesmith::engine
