#pragma once
// The backend that draws: a resizable window (or, for screenshots, an offscreen surface
// with the software renderer), keys by physical position, the mouse and each finger of a
// touch screen as pointers of their own, fonts and SVG sprites rasterised at the size they
// are drawn, and sound through the mixer.
// No SDL type shows here; everything SDL lives behind `Impl`.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

// The platform could not start (no display, no renderer, a missing font ...); what()
// carries the library's own explanation.
class BackendError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SdlBackendOptions {
    enum class Mode { Window, Offscreen };
    Mode mode = Mode::Window;
    // Window: its size in window units (0 x 0: fit the display). Offscreen: the image size
    // in pixels (0 x 0: 720 x 1280).
    int width = 0, height = 0;
    bool audio = true;              // ignored offscreen, which is always silent
    bool softwareRenderer = false;  // window only; offscreen always uses it
    // Every frame advances the game by 1/60 s whatever the real time, as headless runs do,
    // so that a bot run repeats exactly; in a browser the frames then run as fast as the
    // page can step them, one of them drawn per animation frame.
    bool fixedSteps = false;
    std::filesystem::path fontDir = "/usr/share/fonts/truetype/dejavu";
};

struct Sprite;

// Counts of the last frame drawn.
struct RenderStats {
    int textLayouts = 0;          // labels laid out again (a new text, size or box)
    int glyphRasterisations = 0;  // glyphs new to the text atlas
    int spriteRasterisations = 0;
    int texturesCreated = 0;      // sprite rasters, their copies and atlas pages
    std::size_t spriteBytes = 0;  // texture bytes the sprite rasters hold after the frame
    int draws = 0;
    double renderSeconds = 0;   // time spent in Render before the frame is presented
    double presentSeconds = 0;  // and in presenting it
};

// How the last frame began: the time it slept for its start (none when vsync paces or the
// frame was already due) and how far past that start it woke.
struct FramePacing {
    double sleptSeconds = 0;
    double wokeLateSeconds = 0;
};

// One texture copy of a drawn frame, kept for a yardstick that replays the frame.
struct DrawCopy {
    const Sprite* sprite = nullptr;           // null: a text label
    int x = 0, y = 0, width = 0, height = 0;  // destination, in output pixels
    int sourceWidth = 0, sourceHeight = 0;    // the part of the raster copied
    Color color;
    bool additive = false;  // the white glow
};

class SdlBackend : public Backend {
public:
    static constexpr const char* kRegularFont = "DejaVuSans.ttf";
    static constexpr const char* kBoldFont = "DejaVuSans-Bold.ttf";

    // Throws BackendError when the platform cannot start.
    explicit SdlBackend(SdlBackendOptions options = {});
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool IsHeadless() const override { return false; }
    double BeginFrame(int targetFrameRate) override;
    void PollEvents(std::vector<InputEvent>& events) override;
    void Render(World& world) override;
    AudioDevice& audio() override;
    void SetTextInputActive(bool active) override;
    // Places the input method's window beside the field (on the web: the page's input
    // element the phone's keyboard types into).
    void SetTextInputField(const TextInputField& field) override;
    void SetBackKeyInUse(bool inUse) override;
    std::string ClipboardText() override;
    void SetClipboardText(std::string text) override;
    float MeasureText(std::string_view utf8, int fontSize, bool bold) override;
    // SDL_OpenURL in a window; offscreen (screenshots) only logs the address.
    bool OpenURL(const std::string& url) override;
#ifdef __EMSCRIPTEN__
    // The browser's animation frames run the frames (SdlWebPage.cpp).
    void RunFrames(std::function<bool()> frame) override;
#endif

    // Writes the last frame drawn as a PNG; throws BackendError naming the file on failure.
    void SaveScreenshot(const std::filesystem::path& file);
    const RenderStats& lastFrameStats() const;
    const FramePacing& lastFramePacing() const;
    // Every later frame's copies are written into `copies` (cleared per frame); null stops.
    void RecordCopies(std::vector<DrawCopy>* copies);
    // The colour of an output pixel of the last frame drawn, as 0xRRGGBB (for tests).
    std::uint32_t ReadPixel(int x, int y) const;
    // The renderer in use ("software", "opengl" ...).
    std::string rendererName() const;
    // What F11 does: the window to full screen and back.
    void ToggleFullscreen();
    // The pixels the renderer draws into now: the window's, or the offscreen surface's.
    std::pair<int, int> OutputSize() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace lanesmith::engine
