// Fingers in a real SDL window (SDL's dummy video driver, no display needed): what SDL
// reports of a touch screen becomes the game's pointer events, each press exactly once,
// each finger a pointer of its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/engine/Log.h"

namespace lanesmith::engine {
namespace {

// A window 360 x 640 units: half the layout, so a finger at a share (x, y) of the window
// lands at (720 x, 1280 y) on the layout.
struct SdlTouchTest : ::testing::Test {
    std::unique_ptr<SdlBackend> backend;
    std::vector<InputEvent> polled;

    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (driver) previousDriver_ = driver;
        hadDriver_ = driver != nullptr;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Log::SetEcho(false);
        SdlBackendOptions options;
        options.width = 360;
        options.height = 640;
        options.audio = false;
        options.softwareRenderer = true;
        backend = std::make_unique<SdlBackend>(options);
        Poll();  // what the window's opening reported
    }
    void TearDown() override {
        backend.reset();
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", previousDriver_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }

    static void Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.tfinger.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    static void MouseButton(Uint32 type, Uint32 which, int x, int y) {
        SDL_Event e{};
        e.button.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
    static void MouseMotion(Uint32 which, int x, int y) {
        SDL_Event e{};
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }
    // The pointer events of what was pushed since the last call.
    const std::vector<InputEvent>& Poll() {
        polled.clear();
        backend->PollEvents(polled);
        std::erase_if(polled, [](const InputEvent& e) { return !e.isPointer(); });
        return polled;
    }

    struct Expected {
        InputEventType type;
        int pointer;
        Vector2 position;
    };
    void ExpectPolled(const std::vector<Expected>& expected) {
        Poll();
        ASSERT_EQ(polled.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(polled[i].type, expected[i].type);
            EXPECT_EQ(polled[i].pointer, expected[i].pointer);
            EXPECT_NEAR(polled[i].position.x, expected[i].position.x, 2.1f);
            EXPECT_NEAR(polled[i].position.y, expected[i].position.y, 2.1f);
        }
    }

private:
    std::string previousDriver_;
    bool hadDriver_ = false;
};

using T = InputEventType;

TEST_F(SdlTouchTest, AFingersTapArrivesOnceThoughSdlAlsoReportsItAsTheMouse) {
    // What SDL sends for one tap: the finger, and the mouse it makes of the first finger.
    Finger(SDL_FINGERDOWN, 7, 1001, 0.25f, 0.75f);
    MouseMotion(SDL_TOUCH_MOUSEID, 90, 480);
    MouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 90, 480);
    Finger(SDL_FINGERMOTION, 7, 1001, 0.3f, 0.75f);
    MouseMotion(SDL_TOUCH_MOUSEID, 108, 480);
    Finger(SDL_FINGERUP, 7, 1001, 0.3f, 0.75f);
    MouseButton(SDL_MOUSEBUTTONUP, SDL_TOUCH_MOUSEID, 108, 480);
    ExpectPolled({{T::PointerDown, 1, {180, 960}},
                  {T::PointerMove, 1, {216, 960}},
                  {T::PointerUp, 1, {216, 960}}});
}

TEST_F(SdlTouchTest, AMouseClickArrivesOnceThoughSdlAlsoReportsItAsATouch) {
    MouseButton(SDL_MOUSEBUTTONDOWN, 0, 180, 320);
    Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f);
    MouseButton(SDL_MOUSEBUTTONUP, 0, 180, 320);
    Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f);
    ExpectPolled({{T::PointerDown, kMouse, {360, 640}}, {T::PointerUp, kMouse, {360, 640}}});
}

TEST_F(SdlTouchTest, EveryFingerIsAPointerOfItsOwnUntilItLifts) {
    // Two thumbs land in one moment, each on its lane, and slide on their own.
    Finger(SDL_FINGERDOWN, 7, 50, 0.25f, 0.8f);
    Finger(SDL_FINGERDOWN, 7, 51, 0.75f, 0.8f);
    Finger(SDL_FINGERMOTION, 7, 51, 0.75f, 0.7f);
    Finger(SDL_FINGERMOTION, 7, 99, 0.5f, 0.5f);  // a finger that never landed
    Finger(SDL_FINGERUP, 7, 50, 0.25f, 0.8f);
    // The next finger takes the free pointer; the same number on another device is another
    // finger.
    Finger(SDL_FINGERDOWN, 7, 52, 0.5f, 0.25f);
    Finger(SDL_FINGERDOWN, 8, 51, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 7, 51, 0.75f, 0.7f);
    ExpectPolled({{T::PointerDown, 1, {180, 1024}},
                  {T::PointerDown, 2, {540, 1024}},
                  {T::PointerMove, 2, {540, 896}},
                  {T::PointerUp, 1, {180, 1024}},
                  {T::PointerDown, 1, {360, 320}},
                  {T::PointerDown, 3, {360, 640}},
                  {T::PointerUp, 2, {540, 896}}});
}

TEST_F(SdlTouchTest, FingersBeyondTheTenthAreIgnoredUntilOneLifts) {
    for (SDL_FingerID f = 0; f < 11; ++f) Finger(SDL_FINGERDOWN, 7, f, 0.5f, 0.5f);
    Poll();
    ASSERT_EQ(polled.size(), 10u);
    EXPECT_EQ(polled.back().pointer, kMaxFingers);
    Finger(SDL_FINGERUP, 7, 10, 0.5f, 0.5f);  // the eleventh: it held nothing
    Finger(SDL_FINGERUP, 7, 3, 0.5f, 0.5f);
    Finger(SDL_FINGERDOWN, 7, 11, 0.5f, 0.5f);
    ExpectPolled({{T::PointerUp, 4, {360, 640}}, {T::PointerDown, 4, {360, 640}}});
}

}  // namespace
}  // namespace lanesmith::engine
