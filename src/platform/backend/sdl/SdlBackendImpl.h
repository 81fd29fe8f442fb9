#pragma once
// Internal to the SDL backend: the state behind SdlBackend, shared by its start-up and
// event code (SdlBackend.cpp) and its drawing (SdlDraw.cpp).
#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/backend/sdl/FingerSlots.h"
#include "platform/backend/sdl/ForegroundState.h"
#include "platform/backend/sdl/FramePacer.h"
#include "platform/backend/sdl/SdlAudioDevice.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlFullscreen.h"
#include "platform/backend/sdl/SdlGlyphAtlas.h"
#include "platform/backend/sdl/SdlSpriteCache.h"
#include "platform/backend/sdl/SdlTextCache.h"
#include "platform/gui/GuiLayout.h"
#include "platform/render/Letterbox.h"
#include "platform/render/WorldDrawList.h"

namespace lanesmith::engine {

class Image;
struct GuiNode;
struct SpriteDraw;

struct SdlBackend::Impl {
    SdlBackendOptions options;
    bool sdlStarted = false;
    bool ttfStarted = false;
    bool imageStarted = false;
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr;  // offscreen only
    SDL_Renderer* renderer = nullptr;
    Uint32 textureFormat = SDL_PIXELFORMAT_ARGB8888;
    bool vsync = false;
    bool software = false;  // the software renderer draws
    int refreshRate = 60;
    int shortFrames = 0;  // frames in a row that vsync did not hold back
    SdlFullscreen fullscreen;
    ForegroundState foreground;
    FingerSlots fingers;

    std::unique_ptr<SdlSpriteCache> sprites;
    std::unique_ptr<SdlGlyphAtlas> glyphs;
    std::unique_ptr<SdlTextCache> texts;
    std::unique_ptr<SdlAudioDevice> audio;

    Letterbox letterbox;
    WorldDrawList worldDraws;
    GuiLayout gui;
    RenderStats stats;
    std::vector<DrawCopy>* copies = nullptr;
    int frame = 0;
    SDL_Rect clip{};  // the layout's area, or the current mask's part of it
    // Images tinted by the buttons that show their state through them, for this frame.
    struct Tint {
        const Image* image;
        Color color;
    };
    std::vector<Tint> buttonTints;
    // A run of glyphs from one atlas page, drawn in one call (not on the software renderer).
    std::vector<SDL_Vertex> glyphVertices;
    std::vector<int> glyphIndices;

    Uint64 lastFrameStart = 0;
    FramePacer pacer;  // when vsync does not pace the frames
    FramePacing pacing;
#ifdef __EMSCRIPTEN__
    // The page's frame loop (SdlWebPage.cpp): the frame to run, events the page raised
    // outside SDL's queue, and whether this frame goes undrawn (later steps of a batch).
    std::function<bool()> frameToRun;
    std::vector<InputEvent> pageEvents;
    bool skipDrawing = false;
    bool firstFrameShown = false;
    void WatchPageVisibility();
#endif

    ~Impl();
    void Start();
    void StartWindow();
    void StartOffscreen();

    // What an Image draws this frame: its sprite (or none for a plain fill), rectangle on
    // the layout, colour with every tint applied, and fill amount.
    struct ImageDraw {
        const Sprite* sprite = nullptr;
        Rect rect;
        Color color;
        float fill = 1;
    };

    void Render(World& world);
    ImageDraw ImageOf(const GuiNode& node) const;
    // Whether `image` is an opaque sprite covering the whole layout (rasterises it if new).
    bool CoversLayout(const ImageDraw& image);
    void DrawSprite(const SpriteDraw& draw);
    void DrawNode(const GuiNode& node);
    void DrawNodeContent(const GuiNode& node);
    // Copies a sprite raster to `dst` (output pixels), `fill` of it from the left.
    void CopySprite(const Sprite& sprite, SDL_Rect dst, const Color& color, float fill, float glow);
    void FillRect(SDL_Rect dst, Color color);
    void Record(const Sprite* sprite, const SDL_Rect& dst, const SDL_Rect& src, Color color,
                bool additive);
    void DrawText(const GuiNode& node);
    // The glyphs of a laid-out label, its corner at `dst` and scaled by kx, ky.
    void DrawGlyphs(SdlTextCache::Label& label, const SDL_Rect& dst, float kx, float ky,
                    bool unscaled, const Color& tint, float alpha);
    void DrawParticles(const GuiNode& node);
    SDL_Rect ToPixels(const Rect& layout) const;

    Vector2 WindowToLayout(int x, int y) const;
    // A finger's position (shares of the window's width and height) on the layout.
    Vector2 FingerToLayout(float x, float y) const;
    // A finger event as the game's pointer event; none for a finger it does not follow.
    std::optional<InputEvent> FromFinger(const SDL_TouchFingerEvent& finger);
};

}  // namespace lanesmith::engine
