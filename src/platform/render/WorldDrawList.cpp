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

WorldDrawList::WorldDrawList()
    : hierarchy_(ComponentRole::kSpriteRenderer | ComponentRole::kParticleEmitter,
                 ComponentRole::kSpriteRenderer | ComponentRole::kParticleEmitter |
                     ComponentRole::kAnimator) {}

void WorldDrawList::Collect(const World& world, const CameraView& view) {
    draws_.clear();
    hierarchy_.Update(world);
    inherited_.resize(hierarchy_.entries().size());
    const Inherited root{{0, 0}, {1, 1}, Color::White()};
    hierarchy_.ForEachShown([&](std::size_t i, const FlatHierarchy::Entry& entry) {
        Visit(entry, entry.parent < 0 ? root : inherited_[static_cast<std::size_t>(entry.parent)],
              inherited_[i], view);
    });
    SortByOrder();
}

void WorldDrawList::SortByOrder() {
    // The same sorting orders come out in the same sequence frame after frame, so the
    // drawing order found once serves until they change.
    const std::size_t n = draws_.size();
    bool same = orders_.size() == n;
    for (std::size_t i = 0; same && i < n; ++i) same = orders_[i] == draws_[i].order;
    if (!same) {
        orders_.resize(n);
        drawingOrder_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            orders_[i] = draws_[i].order;
            drawingOrder_[i] = static_cast<std::uint32_t>(i);
        }
        // Equal orders keep hierarchy order: the index breaks the tie.
        std::sort(drawingOrder_.begin(), drawingOrder_.end(),
                  [this](std::uint32_t a, std::uint32_t b) {
                      return orders_[a] != orders_[b] ? orders_[a] < orders_[b] : a < b;
                  });
    }
    sorted_.resize(n);
    for (std::size_t i = 0; i < n; ++i) sorted_[i] = draws_[drawingOrder_[i]];
    draws_.swap(sorted_);
}

void WorldDrawList::Visit(const FlatHierarchy::Entry& entry, const Inherited& parent,
                          Inherited& here, const CameraView& view) {
    const Transform& t = entry.object->transform();
    const Vector3 local = t.localPosition();
    const Vector3 localScale = t.localScale();
    here = {{parent.position.x + parent.scale.x * local.x,
             parent.position.y + parent.scale.y * local.y},
            {parent.scale.x * localScale.x, parent.scale.y * localScale.y},
            parent.tint};
    namespace role = ComponentRole;
    const auto components = hierarchy_.ComponentsOf(entry);
    const Animator* animator = nullptr;
    for (const Component* c : components) {
        if ((c->roles() & role::kAnimator) && c->enabled()) {
            animator = static_cast<const Animator*>(c);
            break;
        }
    }
    if (animator) {
        const AnimatorPose pose = animator->pose();
        here.position =
            here.position + Vector2{parent.scale.x * pose.offset.x, parent.scale.y * pose.offset.y};
        here.scale = {here.scale.x * pose.scale.x, here.scale.y * pose.scale.y};
        here.tint = Multiply(here.tint, pose.tint.WithAlpha(pose.tint.a * pose.alpha));
    }

    for (const Component* c : components) {
        const std::uint32_t roles = c->roles();
        if (!(roles & (role::kSpriteRenderer | role::kParticleEmitter)) || !c->enabled()) continue;
        if (roles & role::kSpriteRenderer) {
            const auto* sr = static_cast<const SpriteRenderer*>(c);
            if (!sr->sprite()) continue;
            const Vector2 natural =
                sr->size().x > 0 || sr->size().y > 0 ? sr->size() : sr->sprite()->size;
            const float w = std::fabs(natural.x * here.scale.x) * view.zoom;
            const float h = std::fabs(natural.y * here.scale.y) * view.zoom;
            const Vector2 centre = view.WorldToLayout({here.position.x, here.position.y, 0});
            draws_.push_back({sr->sprite(), Centred(centre, w, h), Multiply(sr->color(), here.tint),
                              sr->fillAlpha(), sr->sortingOrder(),
                              static_cast<std::uint32_t>(draws_.size())});
        } else if (const auto* emitter = static_cast<const ParticleEmitter*>(c);
                   !emitter->drawInGui) {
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
