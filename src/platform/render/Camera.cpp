/*
 * Keeps a registry of cameras, filled in Awake and emptied in OnDestroy, from which main() takes
 * the first active one. The conversions go through a temporary CameraView, so the mapping formula
 * exists only once.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Object.h"

namespace lanesmith::engine {
namespace {
// Live cameras in creation order; kept so that finding the main one each frame is cheap.
std::vector<Camera*>& Cameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
}  // namespace

void Camera::Awake() {
    Cameras().push_back(this);
}
void Camera::OnDestroy() {
    std::erase(Cameras(), this);
}

Vector2 Camera::offset() const {
    const Vector3 p = transform().position();
    return {p.x, p.y};
}

Vector2 Camera::WorldToLayout(Vector3 world) const {
    // With size 320 the zoom is 2, so for a camera at (0, 0) world x 400 maps to (400 - 360) * 2 +
    // 360 = 440.
    return CameraView{offset(), zoom(), backgroundColor_}.WorldToLayout(world);
}

Vector3 Camera::LayoutToWorld(Vector2 layout) const {
    return CameraView{offset(), zoom(), backgroundColor_}.LayoutToWorld(layout);
}

Camera* Camera::main() {
    for (Camera* camera : Cameras())
        if (camera->isActiveAndEnabled()) return camera;
    return nullptr;
}

CameraView CameraView::Current() {
    if (const Camera* camera = Camera::main())
        return {camera->offset(), camera->zoom(), camera->backgroundColor()};
    return {};
}

}  // namespace lanesmith::engine
