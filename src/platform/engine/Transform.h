#pragma once
// Position, local position and local scale of an Object. World values follow the parent
// chain: world position = parent world position + parent world scale * local position.
// Rotation is not part of this game.
#include "platform/engine/Math.h"

namespace lanesmith::engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& gameObject() const { return owner_; }
    Transform* parent() const;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }

    Vector3 position() const;
    void SetPosition(Vector3 worldPosition);
    Vector3 lossyScale() const;

    void SetParent(Transform* parent, bool worldPositionStays = true);

private:
    Object& owner_;
    Vector3 localPosition_{};
    Vector3 localScale_ = Vector3::One();
};

}  // namespace lanesmith::engine
