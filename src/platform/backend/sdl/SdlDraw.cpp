// Drawing of one frame: the letterboxed layout, world sprites by sorting order, then the
// GUI in layer and hierarchy order. Everything is copied at whole pixels and, where it can
// be, at the raster's own size: the software renderer then copies without scaling.
#include <cmath>

#include "platform/backend/sdl/SdlBackendImpl.h"
#include "platform/engine/Transform.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Sprite.h"

namespace lanesmith::engine {
namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
int Round(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

}  // namespace

SDL_Rect SdlBackend::Impl::ToPixels(const Rect& layout) const {
    const Rect out = letterbox.LayoutToOutput(layout);
    const int x0 = Round(out.x), y0 = Round(out.y);
    return {x0, y0, Round(out.xMax()) - x0, Round(out.yMax()) - y0};
}

void SdlBackend::Impl::Render(World& world) {
    ++frame;
    stats = {};
    sprites->rasterisations = 0;
    texts->rasterisations = 0;

    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    letterbox = Letterbox::Fit(w, h);
    SDL_RenderSetClipRect(renderer, nullptr);
    clip = ToPixels({0, 0, Letterbox::kLayoutWidth, Letterbox::kLayoutHeight});
    if (clip.x > 0 || clip.y > 0 || clip.w < w || clip.h < h) {  // bars to paint
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderSetClipRect(renderer, &clip);

    const CameraView view = CameraView::Current();
    FillRect(clip, view.background.WithAlpha(1));
    worldDraws.Collect(world, view);
    for (const SpriteDraw& draw : worldDraws.draws()) DrawSprite(draw);

    gui.Collect(world);
    buttonTints.clear();
    for (const GuiNode& node : gui.nodes()) {
        if (!node.button) continue;
        const Color tint = node.button->CurrentTint(node.interactable);
        if (tint == Color::White()) continue;
        if (const Image* target = node.button->targetGraphic())
            buttonTints.push_back({target, tint});
    }
    for (const GuiNode& node : gui.nodes()) DrawNode(node);

    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderPresent(renderer);
    stats.spriteRasterisations = sprites->rasterisations;
    stats.textRasterisations = texts->rasterisations;
    if (frame % 60 == 0) texts->Sweep(frame);
}

void SdlBackend::Impl::FillRect(SDL_Rect dst, Color color) {
    if (dst.w <= 0 || dst.h <= 0 || color.a <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, Channel(color.r), Channel(color.g), Channel(color.b),
                           Channel(color.a));
    SDL_RenderFillRect(renderer, &dst);
    ++stats.draws;
}

void SdlBackend::Impl::CopySprite(const Sprite& sprite, SDL_Rect dst, Color color, float fill,
                                  float glow) {
    if (dst.w <= 0 || dst.h <= 0 || (color.a <= 0 && glow <= 0) || fill <= 0) return;
    if (!SDL_HasIntersection(&dst, &clip)) return;
    SdlSpriteCache::Raster* raster = sprites->Get(sprite, dst.w, dst.h, frame);
    if (!raster) return;
    SDL_Rect src{0, 0, raster->width, raster->height};
    if (fill < 1) {
        src.w = Round(static_cast<float>(raster->width) * fill);
        dst.w = Round(static_cast<float>(dst.w) * fill);
        if (src.w <= 0 || dst.w <= 0) return;
    }
    if (color.a > 0) {
        SDL_SetTextureColorMod(raster->texture, Channel(color.r), Channel(color.g),
                               Channel(color.b));
        SDL_SetTextureAlphaMod(raster->texture, Channel(color.a));
        SDL_RenderCopy(renderer, raster->texture, &src, &dst);
        ++stats.draws;
    }
    if (glow > 0) {
        if (SDL_Texture* white = sprites->Silhouette(*raster)) {
            SDL_SetTextureAlphaMod(white, Channel(glow * color.a));
            SDL_RenderCopy(renderer, white, &src, &dst);
            ++stats.draws;
        }
    }
}

void SdlBackend::Impl::DrawSprite(const SpriteDraw& draw) {
    const SDL_Rect dst = ToPixels(draw.rect);
    if (draw.sprite)
        CopySprite(*draw.sprite, dst, draw.color, 1, draw.fillAlpha);
    else
        FillRect(dst, draw.color);
}

void SdlBackend::Impl::DrawNode(const GuiNode& node) {
    if (!node.clipped) {
        DrawNodeContent(node);
        return;
    }
    // A node under a RectMask: draw inside the overlap of the mask and the layout's area.
    const SDL_Rect layoutArea = clip;
    const SDL_Rect mask = ToPixels(node.clip);
    SDL_Rect inside;
    if (!SDL_IntersectRect(&layoutArea, &mask, &inside)) return;
    clip = inside;
    SDL_RenderSetClipRect(renderer, &clip);
    DrawNodeContent(node);
    clip = layoutArea;
    SDL_RenderSetClipRect(renderer, &clip);
}

void SdlBackend::Impl::DrawNodeContent(const GuiNode& node) {
    if (const Image* image = node.image) {
        Color color = Multiply(image->color(), node.tint);
        for (const Tint& tint : buttonTints)
            if (tint.image == image) color = Multiply(color, tint.color);
        Rect rect = node.rect;
        const Sprite* sprite = image->sprite();
        if (sprite && image->preserveAspect && sprite->size.x > 0 && sprite->size.y > 0) {
            const float fit = std::min(rect.width / sprite->size.x, rect.height / sprite->size.y);
            const Vector2 c = rect.center();
            rect = {c.x - sprite->size.x * fit * 0.5f, c.y - sprite->size.y * fit * 0.5f,
                    sprite->size.x * fit, sprite->size.y * fit};
        }
        if (sprite) {
            CopySprite(*sprite, ToPixels(rect), color, image->fillAmount(), image->fillAlpha());
        } else {
            rect.width *= image->fillAmount();
            FillRect(ToPixels(rect), color);
        }
    }
    if (node.text) DrawText(node);
    if (node.emitter) DrawParticles(node);
}

void SdlBackend::Impl::DrawParticles(const GuiNode& node) {
    const ParticleEmitter& emitter = *node.emitter;
    const Vector3 origin = emitter.transform().position();
    const Vector2 centre = node.rect.center();
    for (const Particle& p : emitter.particles()) {
        const float size = emitter.SizeOf(p) * std::fabs(node.scale.x);
        const Vector2 at{centre.x + (p.position.x - origin.x) * node.scale.x,
                         centre.y + (p.position.y - origin.y) * node.scale.y};
        const Rect rect{at.x - size * 0.5f, at.y - size * 0.5f, size, size};
        const Color color = Multiply(emitter.ColorOf(p), node.tint);
        if (emitter.sprite)
            CopySprite(*emitter.sprite, ToPixels(rect), color, 1, 0);
        else
            FillRect(ToPixels(rect), color);
    }
}

void SdlBackend::Impl::DrawText(const GuiNode& node) {
    const Text& text = *node.text;
    const float alpha = text.color().a * node.tint.a;
    if (text.text().empty() || alpha <= 0) return;
    // Laid out at the label's own size; a scaled parent (a popup that pops in) scales the
    // finished raster instead of rasterising it again every frame of the animation.
    const float sx = std::fabs(node.scale.x) > 1e-4f ? std::fabs(node.scale.x) : 1e-4f;
    const float sy = std::fabs(node.scale.y) > 1e-4f ? std::fabs(node.scale.y) : 1e-4f;
    const float s = letterbox.scale;
    const SdlTextCache::Label& label =
        texts->Prepare(text, Round(static_cast<float>(text.fontSize()) * s),
                       Round(node.rect.width / sx * s), Round(node.rect.height / sy * s), frame);
    if (!label.texture) return;

    const Rect box = letterbox.LayoutToOutput(node.rect);
    const float w = static_cast<float>(label.width) * sx;
    const float h = static_cast<float>(label.height) * sy;
    const int slot = static_cast<int>(text.alignment());
    const int column = slot % 3, row = slot / 3;
    const float x = column == 0   ? box.x
                    : column == 1 ? box.x + (box.width - w) * 0.5f
                                  : box.xMax() - w;
    const float y = row == 0 ? box.y : row == 1 ? box.y + (box.height - h) * 0.5f : box.yMax() - h;
    const bool unscaled = sx == 1 && sy == 1;
    SDL_Rect dst{Round(x), Round(y), unscaled ? label.width : Round(w),
                 unscaled ? label.height : Round(h)};
    if (!SDL_HasIntersection(&dst, &clip)) return;
    SDL_SetTextureColorMod(label.texture, Channel(node.tint.r), Channel(node.tint.g),
                           Channel(node.tint.b));
    SDL_SetTextureAlphaMod(label.texture, Channel(alpha));
    SDL_RenderCopy(renderer, label.texture, nullptr, &dst);
    ++stats.draws;
}

}  // namespace lanesmith::engine
