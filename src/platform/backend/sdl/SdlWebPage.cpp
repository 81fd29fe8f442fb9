// What the SDL backend does differently in a browser page: the frames run from the
// browser's animation frames, and a hidden tab is an application sent to the background.
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/backend/sdl/SdlBackendImpl.h"
#include "platform/engine/Log.h"

namespace lanesmith::engine {
namespace {

// Of each animation frame, the share a fixed-step run may spend stepping, so that the page
// still draws and answers between batches.
constexpr double kStepBudgetMs = 12;

void EndFrames(SdlBackend::Impl& s) {
    emscripten_cancel_main_loop();
    s.frameToRun = nullptr;
    Log::Info("the game has ended");
    // The page shows that the game is over (a page without the hook shows its last frame).
    EM_ASM({
        if (Module.onGameEnded) Module.onGameEnded();
    });
}

// Tells the page that the game has drawn (its loading line goes, tests start timing).
void ShowFirstFrame(SdlBackend::Impl& s) {
    if (s.firstFrameShown) return;
    s.firstFrameShown = true;
    EM_ASM({
        if (Module.onFirstFrame) Module.onFirstFrame();
    });
}

void RunAnimationFrame(void* impl) {
    SdlBackend::Impl& s = *static_cast<SdlBackend::Impl*>(impl);
    if (!s.frameToRun) return;
    struct AfterFrame {
        SdlBackend::Impl& s;
        ~AfterFrame() { ShowFirstFrame(s); }
    } afterFrame{s};
    if (!s.options.fixedSteps) {
        if (!s.frameToRun()) EndFrames(s);
        return;
    }
    // Fixed steps run as fast as they can, as headless runs do; only the first step of a
    // batch draws, since the page shows one picture per animation frame anyway.
    const double start = emscripten_get_now();
    do {
        const bool more = s.frameToRun();
        s.skipDrawing = true;
        if (!more) {
            s.skipDrawing = false;
            EndFrames(s);
            return;
        }
    } while (emscripten_get_now() - start < kStepBudgetMs);
    s.skipDrawing = false;
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void* impl) {
    SdlBackend::Impl& s = *static_cast<SdlBackend::Impl*>(impl);
    if (const auto type = s.foreground.Set(ForegroundState::Reason::Background, event->hidden))
        s.pageEvents.push_back({*type});
    // A hidden page gets no animation frames (and may be closed without another word): run
    // one frame now, so the game pauses and saves while it still can.
    if (event->hidden && s.frameToRun && !s.frameToRun()) EndFrames(s);
    return EM_FALSE;
}

}  // namespace

void SdlBackend::Impl::WatchPageVisibility() {
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibilityChange);
}

void SdlBackend::RunFrames(std::function<bool()> frame) {
    impl_->frameToRun = std::move(frame);
    // 0: at the display's rate; true: the caller's stack is left as it is, never returned to.
    emscripten_set_main_loop_arg(RunAnimationFrame, impl_.get(), 0, true);
}

}  // namespace lanesmith::engine
#endif
