/*
 * Turns the world into a flat, sorted list of rectangles for one frame. Collect refreshes the
 * flattened hierarchy and visits its shown entries; Visit combines the parent's resolved position,
 * scale and tint with the entry's own Transform and animator pose, stores the result for the
 * children, and appends a draw for each sprite or particle. A parent therefore has to be visited
 * before its children. Sorting comes last, once the sequence numbers hold the visiting order.
 */
#include "platform/render/WorldDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ComponentRole.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"

namespace lanesmith::engine {
namespace {

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Rect Centred(Vector2 centre, float width, float height) {
    return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
}

}  // namespace

// Animators appear in the second mask only: Visit needs them for the pose, but they draw nothing
// themselves.
WorldDrawList::WorldDrawList()
    : hierarchy_(ComponentRole::kSpriteRenderer | ComponentRole::kParticleEmitter,
                 ComponentRole::kSpriteRenderer | ComponentRole::kParticleEmitter |
                     ComponentRole::kAnimator) {}

void WorldDrawList::Collect(const World& world, const CameraView& view) {
    draws_.clear();
    hierarchy_.Update(world);
    // Sized before the walk because Visit holds references to two elements at once, which a
    // reallocation would leave dangling.
    inherited_.resize(hierarchy_.entries().size());
    const Inherited root{{0, 0}, {1, 1}, Color::White()};
    hierarchy_.ForEachShown([&](std::size_t i, const FlatHierarchy::Entry& entry) {
        Visit(entry, entry.parent < 0 ? root : inherited_[static_cast<std::size_t>(entry.parent)],
              inherited_[i], view);
    });
    // Each sequence number is unique within the frame, so the order is total and std::sort needs
    // no stability to keep equal orders in place.
    std::sort(draws_.begin(), draws_.end(), [](const SpriteDraw& a, const SpriteDraw& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
}

void WorldDrawList::Visit(const FlatHierarchy::Entry& entry, const Inherited& parent,
                          Inherited& here, const CameraView& view) {
    const Transform& t = entry.object->transform();
    const Vector3 local = t.localPosition();
    const Vector3 localScale = t.localScale();
    // The local position is scaled by the parent, not by the object itself: a parent at x 100 with
    // scale 2 puts a child with local x 10 at 120. Rotation plays no part.
    here = {{parent.position.x + parent.scale.x * local.x,
             parent.position.y + parent.scale.y * local.y},
            {parent.scale.x * localScale.x, parent.scale.y * localScale.y},
            parent.tint};
    namespace role = ComponentRole;
    const auto components = hierarchy_.ComponentsOf(entry);
    const Animator* animator = nullptr;
    for (const Component* c : components) {
        // The first enabled animator decides the pose; further ones on the same object are passed
        // over.
        if ((c->roles() & role::kAnimator) && c->enabled()) {
            animator = static_cast<const Animator*>(c);
            break;
        }
    }
    if (animator) {
        const AnimatorPose pose = animator->pose();
        // The offset is measured in the parent's space, so the object's own scale does not stretch
        // it.
        here.position =
            here.position + Vector2{parent.scale.x * pose.offset.x, parent.scale.y * pose.offset.y};
        // Changing the scale after the position makes the object grow about its own position,
        // while its children, which read this entry, spread out with it.
        here.scale = {here.scale.x * pose.scale.x, here.scale.y * pose.scale.y};
        here.tint = Multiply(here.tint, pose.tint.WithAlpha(pose.tint.a * pose.alpha));
    }

    for (const Component* c : components) {
        const std::uint32_t roles = c->roles();
        if (!(roles & (role::kSpriteRenderer | role::kParticleEmitter)) || !c->enabled()) continue;
        if (roles & role::kSpriteRenderer) {
            const auto* sr = static_cast<const SpriteRenderer*>(c);
            if (!sr->sprite()) continue;
            // One positive component is enough for the given size to replace the natural one as a
            // whole.
            const Vector2 natural =
                sr->size().x > 0 || sr->size().y > 0 ? sr->size() : sr->sprite()->size;
            // A negative scale still has to give a positive width, so mirroring is not carried
            // into the rectangle.
            const float w = std::fabs(natural.x * here.scale.x) * view.zoom;
            const float h = std::fabs(natural.y * here.scale.y) * view.zoom;
            const Vector2 centre = view.WorldToLayout({here.position.x, here.position.y, 0});
            // The sequence is the list's length before this push, that is, the draw's own index.
            draws_.push_back({sr->sprite(), Centred(centre, w, h), Multiply(sr->color(), here.tint),
                              sr->fillAlpha(), sr->sortingOrder(),
                              static_cast<std::uint32_t>(draws_.size())});
        } else if (const auto* emitter = static_cast<const ParticleEmitter*>(c);
                   !emitter->drawInGui) {
            // Particles already hold world positions, so the object's resolved position is not
            // applied again; only its scale and tint are.
            for (const Particle& p : emitter->particles()) {
                const float size = emitter->SizeOf(p) * std::fabs(here.scale.x) * view.zoom;
                const Vector2 centre = view.WorldToLayout({p.position.x, p.position.y, 0});
                draws_.push_back({emitter->sprite, Centred(centre, size, size),
                                  Multiply(emitter->ColorOf(p), here.tint), 0,
                                  emitter->sortingOrder,
                                  static_cast<std::uint32_t>(draws_.size())});
            }
        }
    }
}

}  // namespace lanesmith::engine
