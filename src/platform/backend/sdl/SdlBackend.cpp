/*
 * Runs the game on SDL, either in a window or on an offscreen surface that needs no display. Start
 * brings up the libraries, then the renderer, then the caches that draw with it; Impl's destructor
 * undoes this in reverse. For each frame BeginFrame waits if needed and returns the seconds of
 * game time, PollEvents turns SDL's queue into input events in layout coordinates, and Render
 * draws the world. Offscreen there is no window, so the calls that need one return early or use
 * the base class.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include <SDL_image.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/backend/sdl/SdlBackendImpl.h"
#include "platform/backend/sdl/SdlPageInput.h"
#include "platform/engine/Log.h"

namespace lanesmith::engine {
namespace {

// Call this straight after the failing SDL call: SDL keeps one message, which a later call may
// replace.
std::string SdlError(const std::string& what) {
    return what + ": " + SDL_GetError();
}

// Physical key positions, whatever the keyboard layout says the keys are.
Key FromScancode(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_A:
            return Key::A;
        case SDL_SCANCODE_D:
            return Key::D;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_F11:
            return Key::F11;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return Key::Shift;
        // PollEvents drops Unknown, so a key has to be listed here before the game can see it.
        default:
            return Key::Unknown;
    }
}

// The game time of a frame in fixed steps, the headless backend's step.
constexpr double kFixedStep = 1.0 / 60.0;

// An alpha format laid out like the output's own, so copies need no conversion.
Uint32 AlphaFormatLike(Uint32 output) {
    // Formats without alpha map to the one with alpha in the same byte order: BGR888 becomes
    // ABGR8888. Any layout not listed gets ARGB8888, which also matches RGB888.
    switch (output) {
        case SDL_PIXELFORMAT_BGR888:
        case SDL_PIXELFORMAT_ABGR8888:
            return SDL_PIXELFORMAT_ABGR8888;
        case SDL_PIXELFORMAT_RGBX8888:
        case SDL_PIXELFORMAT_RGBA8888:
            return SDL_PIXELFORMAT_RGBA8888;
        case SDL_PIXELFORMAT_BGRX8888:
        case SDL_PIXELFORMAT_BGRA8888:
            return SDL_PIXELFORMAT_BGRA8888;
        default:
            return SDL_PIXELFORMAT_ARGB8888;
    }
}

}  // namespace

// Also runs after a Start that threw halfway, so each step is undone only if its pointer or flag
// was set. The order matters: texts refers to glyphs, the caches were built on the renderer, and
// the renderer draws to the target or window. The libraries go last, SDL itself after the others.
SdlBackend::Impl::~Impl() {
    texts.reset();
    glyphs.reset();
    sprites.reset();
    audio.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (target) SDL_FreeSurface(target);
    if (window) SDL_DestroyWindow(window);
    if (ttfStarted) TTF_Quit();
    if (imageStarted) IMG_Quit();
    if (sdlStarted) SDL_Quit();
}

// Each started flag is set right after its library comes up, so a throw further down leaves the
// destructor an exact record of what to shut down. The fonts are checked first, before anything
// has been started.
void SdlBackend::Impl::Start() {
    const std::filesystem::path regular = options.fontDir / kRegularFont;
    const std::filesystem::path bold = options.fontDir / kBoldFont;
    for (const auto& font : {regular, bold}) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(font, ec))
            throw BackendError("the font " + font.string() +
                               " is missing (it comes with the Debian package fonts-dejavu-core)");
    }
#ifdef __GLIBC__
    // Rasters are large and short-lived (a sprite's size during an animation). By default the
    // C allocator, after the first large block is freed, serves blocks up to that size from
    // the heap, which keeps their pages after they are freed; a fixed threshold hands every
    // raster back to the system when it goes.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    // Zero starts no subsystem. StartWindow adds video and events, and SdlAudioDevice adds audio,
    // so an offscreen run needs neither a display nor a sound device.
    if (SDL_Init(0) != 0) throw BackendError(SdlError("cannot start SDL"));
    sdlStarted = true;
    if (TTF_Init() != 0) throw BackendError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
    ttfStarted = true;
    IMG_Init(IMG_INIT_PNG);
    imageStarted = true;

    // Both branches must leave renderer and textureFormat set, because the caches below take them
    // at construction.
    if (options.mode == SdlBackendOptions::Mode::Offscreen)
        StartOffscreen();
    else
        StartWindow();

    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // Asked of the renderer rather than the options, since StartWindow may have fallen back to
    // software.
    software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    sprites = std::make_unique<SdlSpriteCache>(renderer, textureFormat, !software);
    glyphs = std::make_unique<SdlGlyphAtlas>(renderer, textureFormat, software, regular, bold);
    texts = std::make_unique<SdlTextCache>(*glyphs);
    if (options.mode == SdlBackendOptions::Mode::Window && options.audio) {
        audio = std::make_unique<SdlAudioDevice>();
        // Missing sound does not stop the game: with the device dropped, audio() hands out the
        // silent one.
        if (!audio->isOpen()) {
            Log::Warning("no sound (" + audio->error() + "); the game plays silently");
            audio.reset();
        }
    }
}

void SdlBackend::Impl::StartOffscreen() {
    // Width and height fall back to the layout's size separately, so a caller may give just one.
    const int w = options.width > 0 ? options.width : static_cast<int>(Letterbox::kLayoutWidth);
    const int h = options.height > 0 ? options.height : static_cast<int>(Letterbox::kLayoutHeight);
    // XRGB output with ARGB textures is the software renderer's fast blending path.
    target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!target) throw BackendError(SdlError("cannot create the offscreen surface"));
    renderer = SDL_CreateSoftwareRenderer(target);
    if (!renderer) throw BackendError(SdlError("cannot create the software renderer"));
    textureFormat = SDL_PIXELFORMAT_ARGB8888;
}

void SdlBackend::Impl::StartWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw BackendError(
            SdlError("cannot open a window (no display? try --headless or --screenshot)"));
    int w = options.width, h = options.height;
    // Unless both sizes are given, both are worked out. A usable height of 1040 gives a window 936
    // high, or the layout's height if that is smaller, and the width follows from the height.
    if (w <= 0 || h <= 0) {
        // Nine tenths of the display's usable height, in the layout's proportions.
        SDL_Rect usable{0, 0, 720, 1280};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 720, 1280};
        h = std::min(static_cast<int>(Letterbox::kLayoutHeight), usable.h * 9 / 10);
        w = static_cast<int>(std::lround(h * Letterbox::kLayoutWidth / Letterbox::kLayoutHeight));
    }
    window = SDL_CreateWindow("Lanesmith", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) throw BackendError(SdlError("cannot open a window"));
    // SDL reads this hint when a texture is created, so it must be set before the caches make
    // theirs.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
#ifdef __EMSCRIPTEN__
    // The browser's animation frames pace the drawing; asking for vsync too would set the
    // timing of a frame loop that does not exist yet.
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED;
#else
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
#endif
    if (!options.softwareRenderer) renderer = SDL_CreateRenderer(window, -1, accelerated);
    // Reached without a renderer in two cases: software was asked for, or the accelerated one
    // failed. Only the second is worth a warning.
    if (!renderer) {
        if (!options.softwareRenderer)
            Log::Warning(SdlError("no accelerated renderer, drawing in software"));
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) throw BackendError(SdlError("cannot create a renderer"));
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    // Vsync was only a request. BeginFrame relies on what the renderer reports having.
    vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    textureFormat = AlphaFormatLike(SDL_GetWindowPixelFormat(window));
    // A renderer that lists no formats keeps the choice made from the window. Otherwise the choice
    // must be in the list, or ARGB8888 takes its place.
    if (info.num_texture_formats > 0) {
        bool supported = false;
        for (Uint32 i = 0; i < info.num_texture_formats; ++i)
            supported = supported || info.texture_formats[i] == textureFormat;
        if (!supported) textureFormat = SDL_PIXELFORMAT_ARGB8888;
    }
    SDL_DisplayMode mode{};
    // SDL reports 0 for an unknown rate. The default then stays, which matters because BeginFrame
    // divides by refreshRate.
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        refreshRate = mode.refresh_rate;
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
    SDL_StopTextInput();  // until a text field asks: no input method should pop up
#ifdef __EMSCRIPTEN__
    WatchPageVisibility();
#endif
    const char* driver = SDL_GetCurrentVideoDriver();
    Log::Info(std::string("window on the ") + (driver ? driver : "unknown") + " video driver, " +
              (info.name ? info.name : "unknown") + " renderer" + (vsync ? " with vsync" : ""));
}

// Goes from window units to output pixels, then through the letterbox to layout units. In a window
// 360 units wide with 720 pixels of output, sx is 2 and x = 100 becomes pixel 200. A zero window
// size uses a factor of 1 instead of dividing by zero.
Vector2 SdlBackend::Impl::WindowToLayout(int x, int y) const {
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &pw, &ph);
    // HiDPI: window units are not pixels.
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    return Letterbox::Fit(pw, ph).OutputToLayout(
        {static_cast<float>(x) * sx, static_cast<float>(y) * sy});
}

// SDL gives finger positions as fractions of the window: 0.5 across a window 360 units wide is
// 180, which then takes the same path as a mouse position.
Vector2 SdlBackend::Impl::FingerToLayout(float x, float y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    return WindowToLayout(static_cast<int>(std::lround(x * static_cast<float>(ww))),
                          static_cast<int>(std::lround(y * static_cast<float>(wh))));
}

std::optional<InputEvent> SdlBackend::Impl::FromFinger(const SDL_TouchFingerEvent& finger) {
    // SDL makes a touch of every mouse press when asked to; the mouse arrives as itself.
    if (finger.touchId == SDL_MOUSE_TOUCHID) return std::nullopt;
    const FingerSlots::Finger id{finger.touchId, finger.fingerId};
    InputEventType type = InputEventType::PointerMove;
    int pointer = 0;
    switch (finger.type) {
        case SDL_FINGERDOWN:
            type = InputEventType::PointerDown;
            pointer = fingers.Land(id);
            break;
        case SDL_FINGERUP:
            type = InputEventType::PointerUp;
            pointer = fingers.Lift(id);
            break;
        default:
            pointer = fingers.Find(id);
            break;
    }
    // A finger that landed when every pointer was taken holds none, so its moves and its lift are
    // dropped too, even if a pointer has become free since. It has to land again to get one.
    if (pointer == 0) return std::nullopt;
    return InputEvent::Finger(type, pointer, FingerToLayout(finger.x, finger.y));
}

SdlBackend::SdlBackend(SdlBackendOptions options) : impl_(std::make_unique<Impl>()) {
    // impl_ is already complete here, so if Start throws, its destructor still releases whatever
    // was started.
    impl_->options = std::move(options);
    impl_->Start();
}

// Defined here because unique_ptr needs the complete Impl to delete it.
SdlBackend::~SdlBackend() = default;

// Returns the length of the frame in game seconds and, in a window, waits until the frame may
// begin. Fixed steps change only the value returned: the frame is paced the same, but the game
// advances 1/60 s however long it really took.
double SdlBackend::BeginFrame(int targetFrameRate) {
    Impl& s = *impl_;
    if (s.audio) s.audio->Update();
    // Zero or a negative target means 60; larger targets are held to 1000.
    const int fps = targetFrameRate > 0 ? std::clamp(targetFrameRate, 1, 1000) : 60;
    // Offscreen frames never wait: a target of 30 returns 1/30 s at once.
    if (s.options.mode == SdlBackendOptions::Mode::Offscreen) return 1.0 / fps;
#ifdef __EMSCRIPTEN__
    // The browser paces the frames: nothing may wait here.
    const Uint64 frameStart = SDL_GetPerformanceCounter();
    const double sinceLast =
        s.lastFrameStart == 0 ? 1.0 / fps
                              : static_cast<double>(frameStart - s.lastFrameStart) /
                                    static_cast<double>(SDL_GetPerformanceFrequency());
    s.lastFrameStart = frameStart;
    return s.options.fixedSteps ? kFixedStep : sinceLast;
#endif

    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto seconds = [&](Uint64 counter) { return static_cast<double>(counter) / frequency; };
    Uint64 now = SDL_GetPerformanceCounter();
    s.pacing = {};
    // The first frame has no earlier start to measure from. It puts the pacer's grid at this
    // moment and reports one nominal period.
    if (s.lastFrameStart == 0) {
        s.lastFrameStart = now;
        s.pacer.StartOf(seconds(now), 1.0 / fps);
        return s.options.fixedSteps ? kFixedStep : 1.0 / fps;
    }
    // Vsync paces frames at the display's rate, so then only a slower target needs a sleep.
    // A driver that claims vsync without waiting for it (offscreen drivers do) shows as a
    // run of frames far shorter than a refresh; from then on frames sleep: never spin.
    const double elapsed = seconds(now - s.lastFrameStart);
    // On a 60 Hz display, a target of 60 or none is left to vsync, while a target of 30 sleeps.
    bool vsyncPaces = s.vsync && (targetFrameRate <= 0 || targetFrameRate >= s.refreshRate);
    if (vsyncPaces) {
        // At 60 Hz, a frame under about 8.3 ms counts as short. One longer frame resets the count;
        // the eleventh short one in a row turns vsync pacing off for the rest of the run.
        s.shortFrames = elapsed < 0.5 / s.refreshRate ? s.shortFrames + 1 : 0;
        if (s.shortFrames > 10) s.vsync = vsyncPaces = false;
    }
    if (!vsyncPaces) {
        // To the start the grid sets, to the microsecond: SDL_Delay's whole milliseconds
        // would cut most waits short and the rest long.
        const double start = s.pacer.StartOf(seconds(now), 1.0 / fps);
        // At 30 fps with the last grid moment at 2.000 s, a frame asking at 2.010 starts at 2.033
        // and waits about 23 ms. A frame already due gets zero and goes straight on.
        const double wait = start - seconds(now);
        if (wait > 0) {
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            // The sleep may overrun, so the clock is read again. pacing gets the time slept and
            // how late the wake-up was; a frame that did not sleep keeps the zeros set above.
            const Uint64 woke = SDL_GetPerformanceCounter();
            s.pacing = {seconds(woke - now), std::max(0.0, seconds(woke) - start)};
            now = woke;
        }
    }
    // Measured from start to start, so it includes the sleep. A stall comes back at its full
    // length, since nothing here caps it.
    const double real = seconds(now - s.lastFrameStart);
    s.lastFrameStart = now;
    return s.options.fixedSteps ? kFixedStep : real;
}

const FramePacing& SdlBackend::lastFramePacing() const {
    return impl_->pacing;
}

// Appends to `events` and leaves what is already there. The whole SDL queue is drained on each
// call.
void SdlBackend::PollEvents(std::vector<InputEvent>& events) {
    Impl& s = *impl_;
    if (!s.window) return;
    // Set answers only when the paused state changes. Minimising a window that then loses focus
    // gives one Pause, and Resume comes only after both have ended.
    const auto report = [&](ForegroundState::Reason reason, bool holds) {
        if (const auto type = s.foreground.Set(reason, holds)) events.push_back({*type});
    };
#ifdef __EMSCRIPTEN__
    events.insert(events.end(), s.pageEvents.begin(), s.pageEvents.end());
    s.pageEvents.clear();
#endif
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                events.push_back({InputEventType::Quit});
                break;
            case SDL_TEXTINPUT:
                Input::AppendTextEvents(e.text.text, events);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Paste is tested before the key table, which has no V or Insert and would drop
                // the gesture.
                const SDL_Keycode sym = e.key.keysym.sym;
                const Uint16 mod = e.key.keysym.mod;
                // The paste gesture, by what the key means rather than where it sits.
                if ((sym == SDLK_v && (mod & KMOD_CTRL)) ||
                    (sym == SDLK_INSERT && (mod & KMOD_SHIFT))) {
                    if (e.type == SDL_KEYDOWN)
                        events.push_back({InputEventType::KeyDown, Key::Paste});
                    else
                        events.push_back({InputEventType::KeyUp, Key::Paste});
                    break;
                }
                const Key editKey = FromScancode(e.key.keysym.scancode);
                // Held editing keys repeat while a text field takes input (never in play).
                if (e.key.repeat && e.type == SDL_KEYDOWN && textInputActive() &&
                    (editKey == Key::Backspace || editKey == Key::Delete || editKey == Key::Left ||
                     editKey == Key::Right)) {
                    // The up before the down makes each repeat read as a fresh press, and the key
                    // still ends up held.
                    events.push_back({InputEventType::KeyUp, editKey});
                    events.push_back({InputEventType::KeyDown, editKey});
                    break;
                }
                if (e.key.repeat) break;
                // The back key sends a single Back event on release and nothing on the press.
                if (e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
                    if (e.type == SDL_KEYUP) events.push_back({InputEventType::Back});
                    break;
                }
                const Key key = FromScancode(e.key.keysym.scancode);
                if (key == Key::Unknown) break;
                // F11 switches the window here and is still passed on as an ordinary key event.
                if (key == Key::F11 && e.type == SDL_KEYDOWN) s.fullscreen.Toggle(s.window);
                events.push_back(
                    {e.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp, key});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                if (const auto finger = s.FromFinger(e.tfinger)) events.push_back(*finger);
                break;
            // SDL also makes mouse events of the first finger: that finger arrives as
            // itself, so its mouse copy is dropped and a tap counts once.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT || e.button.which == SDL_TOUCH_MOUSEID)
                    break;
                events.push_back({e.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown
                                                                : InputEventType::PointerUp,
                                  Key::Unknown, s.WindowToLayout(e.button.x, e.button.y)});
                break;
            case SDL_MOUSEWHEEL: {
                // Zero means the wheel moved only sideways, which the game is not told about.
                if (e.wheel.y == 0) break;
                int x = 0, y = 0;
                SDL_GetMouseState(&x, &y);
                // A flipped wheel reports the opposite sign, so -1 becomes 1 and the direction
                // means the same on every system.
                const float notches = static_cast<float>(
                    e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                events.push_back(
                    {InputEventType::Wheel, Key::Unknown, s.WindowToLayout(x, y), notches});
                break;
            }
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                events.push_back({InputEventType::PointerMove, Key::Unknown,
                                  s.WindowToLayout(e.motion.x, e.motion.y)});
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_MINIMIZED:
                        report(ForegroundState::Reason::Minimised, true);
                        break;
                    // Any of these shows the window is no longer minimised. Clearing a reason that
                    // was not set raises nothing.
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                    case SDL_WINDOWEVENT_SHOWN:
                        report(ForegroundState::Reason::Minimised, false);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        report(ForegroundState::Reason::Unfocused, true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        report(ForegroundState::Reason::Unfocused, false);
                        break;
                    default:
                        break;
                }
                break;
            // Pauses before the application leaves the foreground, and resumes only once it is
            // back.
            case SDL_APP_WILLENTERBACKGROUND:
                report(ForegroundState::Reason::Background, true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                report(ForegroundState::Reason::Background, false);
                break;
            default:
                break;
        }
    }
}

void SdlBackend::ToggleFullscreen() {
    impl_->fullscreen.Toggle(impl_->window);
}

// In pixels, which on a HiDPI display differ from the window's own units.
std::pair<int, int> SdlBackend::OutputSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return {w, h};
}

void SdlBackend::Render(World& world) {
#ifdef __EMSCRIPTEN__
    if (impl_->skipDrawing) return;
#endif
    impl_->Render(world);
}

void SdlBackend::SetTextInputActive(bool active) {
    // Without a change nothing is restarted or hidden, so callers may repeat the same state
    // freely.
    if (active == textInputActive()) return;
    Backend::SetTextInputActive(active);
    if (!impl_->window) return;
    if (active) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
        pageinput::HideTextInput();
    }
}

void SdlBackend::SetBackKeyInUse(bool inUse) {
    if (inUse == backKeyInUse()) return;
    Backend::SetBackKeyInUse(inUse);
    if (impl_->window) pageinput::SetBackKeyInUse(inUse);
}

void SdlBackend::SetTextInputField(const TextInputField& field) {
    Backend::SetTextInputField(field);
    Impl& s = *impl_;
    if (!s.window) return;
    pageinput::ShowTextInput(field);
    // The input method's candidates go beside the field, in window units.
    int ww = 0, wh = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    SDL_GetRendererOutputSize(s.renderer, &pw, &ph);
    // The divisions below need a real output size; without one the old rectangle stays.
    if (pw <= 0 || ph <= 0) return;
    const Letterbox fit = Letterbox::Fit(pw, ph);
    const Vector2 min = fit.LayoutToOutput(field.position);
    const Vector2 max = fit.LayoutToOutput(field.position + field.size);
    // The reverse of WindowToLayout's factor: with 720 pixels across 360 window units, pixel 200
    // becomes 100.
    const float sx = static_cast<float>(ww) / static_cast<float>(pw);
    const float sy = static_cast<float>(wh) / static_cast<float>(ph);
    SDL_Rect rect{static_cast<int>(min.x * sx), static_cast<int>(min.y * sy),
                  static_cast<int>((max.x - min.x) * sx), static_cast<int>((max.y - min.y) * sy)};
    SDL_SetTextInputRect(&rect);
}

std::string SdlBackend::ClipboardText() {
    if (!impl_->window) return Backend::ClipboardText();
    // SDL allocates this string, so it is copied before SDL_free releases it. Null gives an empty
    // text.
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

void SdlBackend::SetClipboardText(std::string text) {
    if (!impl_->window) return Backend::SetClipboardText(std::move(text));
    SDL_SetClipboardText(text.c_str());
}

float SdlBackend::MeasureText(std::string_view utf8, int fontSize, bool bold) {
    // At the size the label is drawn, then back to layout units.
    const float scale = impl_->letterbox.scale > 0 ? impl_->letterbox.scale : 1.0f;
    // Font size 20 at scale 1.5 is measured at 30 pixels, and a width of 90 pixels comes back as
    // 60 units. The size is at least 1 pixel, however small the scale.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
    return static_cast<float>(impl_->texts->Width(utf8, pixelSize, bold)) / scale;
}

bool SdlBackend::OpenURL(const std::string& url) {
    if (impl_->options.mode == SdlBackendOptions::Mode::Offscreen) return Backend::OpenURL(url);
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    Log::Warning("could not open " + url + ": " + SDL_GetError());
    return false;
}

AudioDevice& SdlBackend::audio() {
    // Callers always get a device and need no null check.
    return impl_->audio ? static_cast<AudioDevice&>(*impl_->audio) : AudioDevice::Silent();
}

const RenderStats& SdlBackend::lastFrameStats() const {
    return impl_->stats;
}

void SdlBackend::RecordCopies(std::vector<DrawCopy>* copies) {
    // Only the pointer is kept, so the vector must stay alive while copies are recorded.
    impl_->copies = copies;
}

std::string SdlBackend::rendererName() const {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(impl_->renderer, &info);
    return info.name ? info.name : "unknown";
}

// Returns 0xRRGGBB, so pure red is 0xFF0000. A failed read gives 0, the same as black. The mask
// clears the format's unused top byte.
std::uint32_t SdlBackend::ReadPixel(int x, int y) const {
    Uint32 pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    if (SDL_RenderReadPixels(impl_->renderer, &one, SDL_PIXELFORMAT_RGB888, &pixel, 4) != 0)
        return 0;
    return pixel & 0xFFFFFFu;
}

void SdlBackend::SaveScreenshot(const std::filesystem::path& file) {
    Impl& s = *impl_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!shot) throw BackendError(SdlError("cannot take the screenshot"));
    // The surface's own pitch is passed because its rows may be longer than the width times four.
    const bool read = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGB888,
                                           shot->pixels, shot->pitch) == 0;
    const bool saved = read && IMG_SavePNG(shot, file.c_str()) == 0;
    // The message is taken before the surface is freed, while it still belongs to the step that
    // failed.
    const std::string why = read ? IMG_GetError() : SDL_GetError();
    SDL_FreeSurface(shot);
    if (!saved) throw BackendError("cannot write the screenshot " + file.string() + ": " + why);
}

}  // namespace lanesmith::engine
