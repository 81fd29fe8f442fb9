#pragma once
// The drawn-frame bench's yardstick: the recorded draws of a game frame replayed bare by SDL,
// with nothing of the game around them (the same sprites at the same places, with the same
// tints; each label as a translucent block of its size). It is naive, as a first version of
// a game would draw: every sprite rasterised once at its own size, blended and stretched to
// where it goes.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/render/Sprite.h"

namespace lanesmith::bench {

class BareReplay {
public:
    static constexpr int kWidth = 720, kHeight = 1280;
    enum class Mode { Offscreen, WindowAccelerated, WindowSoftware };

    // Offscreen with the software renderer, or in a window like the game's (its size and
    // flags, vsync asked for) on the accelerated or the software renderer.
    BareReplay(const std::vector<engine::DrawCopy>& copies, Mode mode) {
        if (mode != Mode::Offscreen) {
            SDL_InitSubSystem(SDL_INIT_VIDEO);
            window_ =
                SDL_CreateWindow("replay", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth,
                                 kHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            const Uint32 flags = mode == Mode::WindowSoftware
                                     ? SDL_RENDERER_SOFTWARE
                                     : SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC;
            renderer_ = window_ ? SDL_CreateRenderer(window_, -1, flags) : nullptr;
        } else {
            target_ =
                SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
            renderer_ = SDL_CreateSoftwareRenderer(target_);
        }
        if (!renderer_) return;
        for (const engine::DrawCopy& c : copies) {
            SDL_Texture* texture = c.sprite ? SpriteTexture(*c.sprite, c.additive)
                                            : LabelTexture(c.sourceWidth, c.sourceHeight);
            if (!texture) continue;
            draws_.push_back({texture, {c.x, c.y, c.width, c.height}, c.color});
        }
    }
    ~BareReplay() {
        for (auto& [key, texture] : textures_) SDL_DestroyTexture(texture);
        for (SDL_Texture* texture : labels_) SDL_DestroyTexture(texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (target_) SDL_FreeSurface(target_);
        if (window_) SDL_DestroyWindow(window_);
    }
    bool ok() const { return renderer_ && !draws_.empty(); }

    // One frame; returns the seconds spent before the frame is presented.
    double Frame() {
        const auto start = std::chrono::steady_clock::now();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        for (const Draw& d : draws_) {
            SDL_SetTextureColorMod(d.texture, Channel(d.color.r), Channel(d.color.g),
                                   Channel(d.color.b));
            SDL_SetTextureAlphaMod(d.texture, Channel(d.color.a));
            SDL_RenderCopy(renderer_, d.texture, nullptr, &d.dst);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        SDL_RenderPresent(renderer_);
        return seconds;
    }
    // One frame, then the rest of a 60th of a second asleep, as the game's frames are.
    double PacedFrame() {
        const auto start = std::chrono::steady_clock::now();
        const double seconds = Frame();
        const auto next = start + std::chrono::microseconds(1000000 / 60);
        if (const auto now = std::chrono::steady_clock::now(); now < next)
            SDL_Delay(static_cast<Uint32>(
                std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()));
        return seconds;
    }
    std::size_t copies() const { return draws_.size(); }
    std::size_t textures() const { return textures_.size() + labels_.size(); }

private:
    struct Draw {
        SDL_Texture* texture;
        SDL_Rect dst;
        engine::Color color;
    };
    static Uint8 Channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255); }

    SDL_Texture* SpriteTexture(const engine::Sprite& sprite, bool additive) {
        SDL_Texture*& texture = textures_[{sprite.id, additive}];
        if (texture) return texture;
        SDL_RWops* rw = SDL_RWFromFile(sprite.path.c_str(), "rb");
        SDL_Surface* pixels = rw ? IMG_LoadSizedSVG_RW(rw, static_cast<int>(sprite.size.x),
                                                       static_cast<int>(sprite.size.y))
                                 : nullptr;
        if (rw) SDL_RWclose(rw);
        if (!pixels) return nullptr;
        if (additive) Whiten(pixels);
        texture = SDL_CreateTextureFromSurface(renderer_, pixels);
        SDL_FreeSurface(pixels);
        if (texture) {
            SDL_SetTextureBlendMode(texture, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        }
        return texture;
    }
    static void Whiten(SDL_Surface* s) {
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!argb) return;
        for (int y = 0; y < argb->h; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; ++x) row[x] |= 0x00FFFFFFu;
        }
        SDL_BlitSurface(argb, nullptr, s, nullptr);
        SDL_FreeSurface(argb);
    }
    // A label's blending cost without its glyphs: a translucent block of the same size.
    SDL_Texture* LabelTexture(int w, int h) {
        if (w <= 0 || h <= 0) return nullptr;
        SDL_Texture* texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture) return nullptr;
        std::vector<Uint32> pixels(static_cast<std::size_t>(w * h), 0x80FFFFFFu);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), w * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        labels_.push_back(texture);
        return texture;
    }

    SDL_Window* window_ = nullptr;
    SDL_Surface* target_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<std::pair<std::string, bool>, SDL_Texture*> textures_;
    std::vector<SDL_Texture*> labels_;
    std::vector<Draw> draws_;
};

}  // namespace lanesmith::bench
