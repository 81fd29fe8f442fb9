// Drawing of one frame: the letterboxed layout, world sprites by sorting order, then the
// GUI in layer and hierarchy order. Everything is copied at whole pixels and, where it can
// be, at the raster's own size: the software renderer then copies without scaling.
#include <cmath>

#include "platform/backend/sdl/FreePages.h"
#include "platform/backend/sdl/PixelRounding.h"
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

// Multiplies channel by channel, alpha included, so white at full alpha leaves the other colour as
// it is and the order of several tints does not matter.
Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

// Rounds the edges and takes the size from them, so that two rectangles sharing an edge on the
// layout share it in pixels too, with no gap or overlap. With output x 10.4 and width 10.4 the
// edges 10.4 and 20.8 become 10 and 21, a width of 11, and a neighbour that starts at 20.8 also
// starts at 21.
SDL_Rect SdlBackend::Impl::ToPixels(const Rect& layout) const {
    const Rect out = letterbox.LayoutToOutput(layout);
    const int x0 = RoundToPixel(out.x), y0 = RoundToPixel(out.y);
    return {x0, y0, RoundToPixel(out.xMax()) - x0, RoundToPixel(out.yMax()) - y0};
}

// Draws and presents one frame. The letterbox and `clip` come first because every conversion to
// pixels and every visibility test below depends on them. Then the world and the GUI are
// collected, the search for a covering picture picks where drawing starts, and the rest is drawn
// from back to front.
void SdlBackend::Impl::Render(World& world) {
    const Uint64 started = SDL_GetPerformanceCounter();
    ++frame;
    stats = {};
    if (copies) copies->clear();
    // The caches count their own work; their counters start at zero here and are read into `stats`
    // once the frame is drawn.
    sprites->rasterisations = 0;
    sprites->texturesCreated = 0;
    texts->layouts = 0;
    glyphs->rasterisations = 0;
    glyphs->texturesCreated = 0;

    // The size is asked for every frame, so a resized window is fitted anew at its next frame.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    letterbox = Letterbox::Fit(w, h);
    sprites->SetOutputSize(w, h);
    SDL_RenderSetClipRect(renderer, nullptr);
    // `clip` mirrors the renderer's clip rectangle. The drawing code tests against it to skip what
    // cannot show, so the two have to change together.
    clip = ToPixels({0, 0, Letterbox::kLayoutWidth, Letterbox::kLayoutHeight});
    // Without bars this clear is skipped: the covering picture or the background fill then
    // overwrites the whole output.
    if (clip.x > 0 || clip.y > 0 || clip.w < w || clip.h < h) {  // bars to paint
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderSetClipRect(renderer, &clip);

    const CameraView view = CameraView::Current();
    worldDraws.Collect(world, view);
    gui.Collect(world);
    // The tints must be complete before the search below, since it calls ImageOf, which looks them
    // up. White is left out because multiplying by it changes nothing.
    buttonTints.clear();
    for (const GuiNode& node : gui.nodes()) {
        if (!node.button) continue;
        const Color tint = node.button->CurrentTint(node.interactable);
        if (tint == Color::White()) continue;
        if (const Image* target = node.button->targetGraphic())
            buttonTints.push_back({target, tint});
    }

    // Whatever lies under the last opaque picture that covers the whole layout (a backdrop,
    // a full-screen panel) is never seen: it is not drawn.
    const auto& draws = worldDraws.draws();
    const auto& nodes = gui.nodes();
    std::size_t firstDraw = 0, firstNode = 0;
    bool covered = false;
    // Searches from the topmost node down and stops at the first cover. With five nodes and a
    // cover at index 2, nodes 2, 3 and 4 are drawn and no world sprite is, as `firstDraw` moves
    // past the end of the list. Nodes under a mask do not count, because the mask may cut them
    // smaller than the layout.
    for (std::size_t i = nodes.size(); i-- > 0 && !covered;)
        if (nodes[i].image && !nodes[i].clipped && CoversLayout(ImageOf(nodes[i]))) {
            firstDraw = draws.size();
            firstNode = i;
            covered = true;
        }
    // Reached only when no GUI image covers the layout, so `firstNode` is still 0 and the whole
    // GUI is drawn over the world sprites kept here.
    for (std::size_t i = draws.size(); i-- > 0 && !covered;) {
        const SpriteDraw& d = draws[i];
        if (CoversLayout({d.sprite, d.rect, d.color, 1})) {
            firstDraw = i;
            covered = true;
        }
    }

    // Alpha is forced to 1 so that the fill replaces the previous frame's pixels instead of
    // blending with them.
    if (!covered) FillRect(clip, view.background.WithAlpha(1));
    for (std::size_t i = firstDraw; i < draws.size(); ++i) DrawSprite(draws[i]);
    for (std::size_t i = firstNode; i < nodes.size(); ++i) DrawNode(nodes[i]);

    SDL_RenderSetClipRect(renderer, nullptr);
    // Taken before presenting, because the present time is found by subtraction: 4 ms here and 10
    // ms after the present give 6 ms for presenting.
    stats.renderSeconds = static_cast<double>(SDL_GetPerformanceCounter() - started) /
                          static_cast<double>(SDL_GetPerformanceFrequency());
    SDL_RenderPresent(renderer);
    stats.presentSeconds = static_cast<double>(SDL_GetPerformanceCounter() - started) /
                               static_cast<double>(SDL_GetPerformanceFrequency()) -
                           stats.renderSeconds;
    // These counts include rasters made by the search for a cover, not only those made while
    // drawing.
    stats.spriteRasterisations = sprites->rasterisations;
    stats.textLayouts = texts->layouts;
    stats.glyphRasterisations = glyphs->rasterisations;
    stats.texturesCreated = sprites->texturesCreated + glyphs->texturesCreated;
    // The sweeps wait until the frame is drawn and presented, when no label, glyph or raster found
    // for it is still being used. The frame number gives the caches the present moment to measure
    // last use against.
    if (frame % 60 == 0) {
        texts->Sweep(frame);
        glyphs->Sweep(frame);
        sprites->Sweep(frame);
        ReturnFreePages();
    }
    // Read after the sweep, so it counts only the rasters that are still held.
    stats.spriteBytes = sprites->bytes();
}

// Empty rectangles and fully transparent colours are dropped before they reach the renderer or the
// draw count. An opaque colour is written without blending, which gives the same pixels.
void SdlBackend::Impl::FillRect(SDL_Rect dst, Color color) {
    if (dst.w <= 0 || dst.h <= 0 || color.a <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer, color.a >= 1 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, ToChannel(color.r), ToChannel(color.g), ToChannel(color.b),
                           ToChannel(color.a));
    SDL_RenderFillRect(renderer, &dst);
    ++stats.draws;
}

// Draws a sprite in up to two passes: its raster in the given colour, then its white silhouette on
// top at the strength of `glow`. A sprite that the cache reports as plain goes to FillRect instead
// and needs no texture.
void SdlBackend::Impl::CopySprite(const Sprite& sprite, SDL_Rect dst, const Color& color,
                                  float fill, float glow) {
    if (dst.w <= 0 || dst.h <= 0 || (color.a <= 0 && glow <= 0) || fill <= 0) return;
    // Tested before the cache is asked, so a sprite outside the visible area does not cause a
    // raster to be made.
    if (!SDL_HasIntersection(&dst, &clip)) return;
    // A glow needs the raster's silhouette, even of a plain colour.
    const SdlSpriteCache::Look look = sprites->Find(sprite, dst.w, dst.h, frame, glow <= 0);
    if (look.plain) {
        // The fill shortens the rectangle from the right: 200 pixels at a fill of 0.25 leave the
        // left 50.
        dst.w = RoundToPixel(static_cast<float>(dst.w) * fill);
        FillRect(dst, Multiply(color, look.colour));
        return;
    }
    SdlSpriteCache::Raster* raster = look.raster;
    if (!raster) return;
    SdlSpriteCache::Piece pieces[3];
    // The width recorded below ends at the right edge of the last piece, so it relies on the
    // pieces running from left to right. A count of zero means that no part of the sprite is to be
    // drawn.
    const int count = SdlSpriteCache::PiecesOf(*raster, dst, fill, pieces);
    if (count == 0) return;
    // What is recorded is the copy of the whole sprite, however many pieces it is drawn in.
    const SDL_Rect drawn{dst.x, dst.y, pieces[count - 1].dst.x + pieces[count - 1].dst.w - dst.x,
                         dst.h};
    // The matching part of the raster: one 80 pixels wide at a fill of 0.25 shows 20 of its
    // columns.
    const SDL_Rect shown{
        0, 0, fill < 1 ? RoundToPixel(static_cast<float>(raster->width) * fill) : raster->width,
        raster->height};
    if (color.a > 0) {
        // Blending is needed when either the raster has see-through pixels or the colour is
        // translucent; otherwise the pixels are simply replaced.
        const bool blend = !raster->opaque || color.a < 1;
        const bool tinted = color.r < 1 || color.g < 1 || color.b < 1;
        for (int i = 0; i < count; ++i) {
            const SdlSpriteCache::Piece& piece = pieces[i];
            SDL_Texture* texture = raster->texture;
            if (software) {
                const bool scaled = piece.src.w != piece.dst.w || piece.src.h != piece.dst.h;
                // The way of copying is packed into bits: 1 for blended, 2 for tinted, 4 for
                // translucent, 8 for scaled. A blended, tinted copy at full alpha and its own size
                // asks for 1 + 2 = 3.
                texture = sprites->TextureFor(
                    sprite, *raster, blend | tinted << 1 | (color.a < 1) << 2 | scaled << 3, frame);
                // A pulse between rasters: stretching with filtering and blending would go
                // through a scratch surface per copy.
                SDL_SetTextureScaleMode(texture,
                                        scaled ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            }
            // Blend mode, colour and alpha stay on a texture after a copy, and the same texture
            // may serve many draws. All three are therefore set each time, even when they are
            // neutral.
            SDL_SetTextureBlendMode(texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
            SDL_SetTextureColorMod(texture, ToChannel(color.r), ToChannel(color.g),
                                   ToChannel(color.b));
            SDL_SetTextureAlphaMod(texture, ToChannel(color.a));
            SDL_RenderCopy(renderer, texture, &piece.src, &piece.dst);
            ++stats.draws;
        }
        // One record per pass, outside the loop, so a sprite drawn in several pieces still counts
        // as one copy.
        if (copies) Record(&sprite, drawn, shown, color, false);
    }
    // The glow fades with the sprite: a glow of 0.5 on a sprite at alpha 0.5 is drawn at 0.25. If
    // there is no silhouette, the sprite stays without its glow.
    if (glow > 0) {
        if (SDL_Texture* white = sprites->Silhouette(sprite, *raster)) {
            SDL_SetTextureAlphaMod(white, ToChannel(glow * color.a));
            for (int i = 0; i < count; ++i) {
                SDL_RenderCopy(renderer, white, &pieces[i].src, &pieces[i].dst);
                ++stats.draws;
            }
            if (copies) Record(&sprite, drawn, shown, color.WithAlpha(glow * color.a), true);
        }
    }
}

// `copies` must not be null; the callers check it. Only the size of `src` is kept, not its
// position.
void SdlBackend::Impl::Record(const Sprite* sprite, const SDL_Rect& dst, const SDL_Rect& src,
                              Color color, bool additive) {
    copies->push_back({sprite, dst.x, dst.y, dst.w, dst.h, src.w, src.h, color, additive});
}

// Tells whether nothing beneath the image can show through. The checks that need no raster come
// first, since asking the cache may rasterise the sprite. It compares with `clip`, so it must be
// called while that is still the whole layout's area, before DrawNode narrows it to a mask.
bool SdlBackend::Impl::CoversLayout(const ImageDraw& image) {
    if (image.color.a < 1 || image.fill < 1) return false;
    const SDL_Rect dst = ToPixels(image.rect);
    if (dst.x > clip.x || dst.y > clip.y || dst.x + dst.w < clip.x + clip.w ||
        dst.y + dst.h < clip.y + clip.h)
        return false;
    // Without a sprite the image is a plain fill, already known to be opaque and large enough.
    if (!image.sprite) return true;
    const SdlSpriteCache::Look look = sprites->Find(*image.sprite, dst.w, dst.h, frame, true);
    return look.plain || (look.raster && look.raster->opaque);
}

// The sprite's `fillAlpha` becomes the glow of CopySprite; a draw without a sprite is a plain
// rectangle and has no glow.
void SdlBackend::Impl::DrawSprite(const SpriteDraw& draw) {
    const SDL_Rect dst = ToPixels(draw.rect);
    if (draw.sprite)
        CopySprite(*draw.sprite, dst, draw.color, 1, draw.fillAlpha);
    else
        FillRect(dst, draw.color);
}

// Works out what both the search for a cover and the drawing use, so that the two agree. The tints
// multiply: an image colour of 0.8 under a button tint of 0.5 gives 0.4, and several buttons with
// the same target image all apply.
SdlBackend::Impl::ImageDraw SdlBackend::Impl::ImageOf(const GuiNode& node) const {
    const Image* image = node.image;
    if (!image) return {};
    Color color = Multiply(image->color(), node.tint);
    for (const Tint& tint : buttonTints)
        if (tint.image == image) color = Multiply(color, tint.color);
    Rect rect = node.rect;
    const Sprite* sprite = image->sprite();
    // Fits the sprite inside the node by the tighter side and centres it. A 200 x 100 sprite in a
    // 300 x 300 node gets min(1.5, 3) = 1.5, so 300 x 150 with 75 free above and below. A sprite
    // without a size is stretched over the node instead, which avoids dividing by zero.
    if (sprite && image->preserveAspect && sprite->size.x > 0 && sprite->size.y > 0) {
        const float fit = std::min(rect.width / sprite->size.x, rect.height / sprite->size.y);
        const Vector2 c = rect.center();
        rect = {c.x - sprite->size.x * fit * 0.5f, c.y - sprite->size.y * fit * 0.5f,
                sprite->size.x * fit, sprite->size.y * fit};
    }
    return {sprite, rect, color, image->fillAmount()};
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
    // Leaves before `clip` is touched, so there is nothing to restore when the mask lies wholly
    // outside the layout.
    if (!SDL_IntersectRect(&layoutArea, &mask, &inside)) return;
    clip = inside;
    SDL_RenderSetClipRect(renderer, &clip);
    DrawNodeContent(node);
    // Both the member and the renderer go back to the full area, or the next unmasked node would
    // be cut by this mask.
    clip = layoutArea;
    SDL_RenderSetClipRect(renderer, &clip);
}

// A node's own parts go from back to front: image, then text, then particles.
void SdlBackend::Impl::DrawNodeContent(const GuiNode& node) {
    if (node.image) {
        ImageDraw image = ImageOf(node);
        if (image.sprite) {
            CopySprite(*image.sprite, ToPixels(image.rect), image.color, image.fill,
                       node.image->fillAlpha());
        } else {
            // The fill is applied in layout units before rounding, so only the final right edge is
            // rounded to a pixel.
            image.rect.width *= image.fill;
            FillRect(ToPixels(image.rect), image.color);
        }
    }
    if (node.text) DrawText(node);
    if (node.emitter) DrawParticles(node);
}

// Takes each particle's offset from the emitter, scales it by the node and places it around the
// node's centre: with the centre at x 360, a particle 10 to the right at scale 2 lands at 380.
// Particles are squares sized by the x scale alone, taken without its sign so that a mirrored node
// still gets a positive size.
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
    // laid-out glyphs instead of laying the label out again every frame of the animation.
    const float sx = std::fabs(node.scale.x) > 1e-4f ? std::fabs(node.scale.x) : 1e-4f;
    const float sy = std::fabs(node.scale.y) > 1e-4f ? std::fabs(node.scale.y) : 1e-4f;
    const float s = letterbox.scale;
    // The node's rectangle already includes its scale, so dividing by it gives back the label's
    // own box. A box 150 wide at scale 0.5 and a letterbox scale of 2 asks for 150 / 0.5 * 2 = 600
    // pixels, and the same at scale 1 with a box of 300, so the layout can be reused.
    SdlTextCache::Label& label = texts->Prepare(
        text, RoundToPixel(static_cast<float>(text.fontSize()) * s),
        RoundToPixel(node.rect.width / sx * s), RoundToPixel(node.rect.height / sy * s), frame);
    if (!label.face || label.glyphs.empty()) return;
    // Marks the face as used in this frame, for the sweep that is given the same frame numbers.
    label.face->lastUsed = frame;

    const Rect box = letterbox.LayoutToOutput(node.rect);
    const float w = static_cast<float>(label.width) * sx;
    const float h = static_cast<float>(label.height) * sy;
    // The alignment counts through three rows of three: 5 is column 2, row 1, which puts the label
    // at the right edge, centred vertically.
    const int slot = static_cast<int>(text.alignment());
    const int column = slot % 3, row = slot / 3;
    const float x = column == 0   ? box.x
                    : column == 1 ? box.x + (box.width - w) * 0.5f
                                  : box.xMax() - w;
    const float y = row == 0 ? box.y : row == 1 ? box.y + (box.height - h) * 0.5f : box.yMax() - h;
    // A scale that moves the edges by less than a pixel draws the label at its own size.
    const bool unscaled = RoundToPixel(w) == label.width && RoundToPixel(h) == label.height;
    const SDL_Rect dst{RoundToPixel(x), RoundToPixel(y), unscaled ? label.width : RoundToPixel(w),
                       unscaled ? label.height : RoundToPixel(h)};
    // An empty rectangle intersects nothing, so this also keeps labels of zero width or height
    // from the divisions below.
    if (!SDL_HasIntersection(&dst, &clip)) return;
    // Taken from the rounded size rather than from `sx` and `sy`, so the glyphs scale to exactly
    // the pixels of `dst`.
    const float kx = static_cast<float>(dst.w) / static_cast<float>(label.width);
    const float ky = static_cast<float>(dst.h) / static_cast<float>(label.height);
    DrawGlyphs(label, dst, kx, ky, unscaled, node.tint, alpha);
    if (copies)
        Record(nullptr, dst, {0, 0, label.width, label.height}, node.tint.WithAlpha(alpha), false);
}

// Places each glyph relative to `dst`, then either copies it at once (software renderer) or adds
// it to a run that goes out in one call. `alpha` already contains the tint's alpha, so only the
// tint's red, green and blue are applied here.
void SdlBackend::Impl::DrawGlyphs(SdlTextCache::Label& label, const SDL_Rect& dst, float kx,
                                  float ky, bool unscaled, const Color& tint, float alpha) {
    SdlGlyphAtlas::Face& face = *label.face;
    int batchPage = -1;
    // Sends the gathered run, if there is one, and empties both lists for the next.
    const auto flush = [&] {
        if (batchPage >= 0 && !glyphVertices.empty()) {
            SDL_RenderGeometry(renderer, glyphs->Texture(batchPage, 0), glyphVertices.data(),
                               static_cast<int>(glyphVertices.size()), glyphIndices.data(),
                               static_cast<int>(glyphIndices.size()));
            ++stats.draws;
        }
        glyphVertices.clear();
        glyphIndices.clear();
    };
    for (const SdlTextCache::PlacedGlyph& placed : label.glyphs) {
        SdlGlyphAtlas::Glyph& glyph = *placed.glyph;
        // Has to come before the glyph's offsets and source are read; a glyph that cannot be made
        // ready is left out and the rest of the label is still drawn.
        if (!glyphs->Ready(face, placed.codePoint, glyph)) continue;
        const int gx = placed.x + glyph.offsetX, gy = placed.y + glyph.offsetY;
        SDL_Rect to{dst.x + gx, dst.y + gy, glyph.source.w, glyph.source.h};
        if (!unscaled) {
            // Both edges are rounded, as in ToPixels. At a scale of 1.2 a glyph at 2 with width 6
            // runs from 2.4 to 9.6, so from 2 to 10: 8 pixels, where rounding the width alone
            // would give 7.
            const int x0 = dst.x + RoundToPixel(static_cast<float>(gx) * kx);
            const int y0 = dst.y + RoundToPixel(static_cast<float>(gy) * ky);
            to = {x0, y0, dst.x + RoundToPixel(static_cast<float>(gx + glyph.source.w) * kx) - x0,
                  dst.y + RoundToPixel(static_cast<float>(gy + glyph.source.h) * ky) - y0};
        }
        if (to.w <= 0 || to.h <= 0 || !SDL_HasIntersection(&to, &clip)) continue;
        const SDL_Color color{
            ToChannel(placed.color.r * tint.r), ToChannel(placed.color.g * tint.g),
            ToChannel(placed.color.b * tint.b), ToChannel(placed.color.a * alpha)};
        if (software) {
            // Stretched or not is the copy's own: a glyph of a scaled label may land at its
            // own size.
            const bool stretched = to.w != glyph.source.w || to.h != glyph.source.h;
            // Bits for the kind of copy, numbered differently from those of sprites: 1 tinted, 2
            // translucent, 4 stretched. The three channels ANDed give 0xFF only if each of them is
            // 0xFF. White text at half alpha and its own size asks for 2.
            const int way = ((color.r & color.g & color.b) != 0xFF ? 1 : 0) |
                            (color.a != 0xFF ? 2 : 0) | (stretched ? 4 : 0);
            SDL_Texture* texture = glyphs->Texture(glyph.page, way);
            if (!texture) continue;
            SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(texture, color.a);
            SDL_RenderCopy(renderer, texture, &glyph.source, &to);
            ++stats.draws;
            continue;
        }
        // Elsewhere one call draws a run of glyphs from one page, each in its own colour.
        if (glyph.page != batchPage) {
            // A geometry call takes a single texture, so a change of page ends the run: glyphs on
            // pages 0, 0, 1, 0 take three calls.
            flush();
            batchPage = glyph.page;
        }
        // SDL_RenderGeometry expects texture coordinates from 0 to 1, hence the division by the
        // page's side.
        constexpr float side = SdlGlyphAtlas::kPageSide;
        const float u0 = static_cast<float>(glyph.source.x) / side;
        const float v0 = static_cast<float>(glyph.source.y) / side;
        const float u1 = static_cast<float>(glyph.source.x + glyph.source.w) / side;
        const float v1 = static_cast<float>(glyph.source.y + glyph.source.h) / side;
        const float x0 = static_cast<float>(to.x), y0 = static_cast<float>(to.y);
        const float x1 = static_cast<float>(to.x + to.w), y1 = static_cast<float>(to.y + to.h);
        const int first = static_cast<int>(glyphVertices.size());
        glyphVertices.push_back({{x0, y0}, color, {u0, v0}});
        glyphVertices.push_back({{x1, y0}, color, {u1, v0}});
        glyphVertices.push_back({{x1, y1}, color, {u1, v1}});
        glyphVertices.push_back({{x0, y1}, color, {u0, v1}});
        // Two triangles share the diagonal from the top left to the bottom right corner; with
        // `first` at 4 the indices are 4, 5, 6 and 4, 6, 7.
        for (const int corner : {0, 1, 2, 0, 2, 3}) glyphIndices.push_back(first + corner);
    }
    // The last run has no page change after it to send it. On the software renderer the lists are
    // empty and this does nothing.
    flush();
}

}  // namespace lanesmith::engine
