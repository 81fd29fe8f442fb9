#pragma once
// The view of the world.
//
// Units. The world is measured in layout units, the units of the 720 x 1280 portrait
// reference space, with x to the right and y DOWNWARDS, as on the GUI and for the pointer
// (Input::mousePosition). A camera at (0, 0) with orthographicSize 640 (half the visible
// height in world units) shows the world exactly where the layout is: world point (x, y)
// is drawn at layout point (x, y), so a tap converts to the world unchanged. Moving the
// camera by (dx, dy) moves the view by as much (a shake is a small move); a smaller size
// zooms in about the centre of the view. "Up" on screen is -y: a gold bag that rises has
// a negative y velocity.
//
// The first active camera (in creation order) is the main one; without any, the default
// view is used and the background is kDefaultBackground.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

class Camera : public Component {
public:
    static constexpr Vector2 kLayoutCentre{360, 640};
    static constexpr float kDefaultSize = 640;
    static constexpr Color kDefaultBackground{0.10f, 0.12f, 0.16f, 1};

    float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size > 0 ? size : kDefaultSize; }
    Color backgroundColor() const { return backgroundColor_; }
    void SetBackgroundColor(Color color) { backgroundColor_ = color; }

    // Layout units per world unit (1 at the default size).
    float zoom() const { return kDefaultSize / orthographicSize_; }
    // The camera's position (its displacement from the default view).
    Vector2 offset() const;
    Vector2 WorldToLayout(Vector3 world) const;
    Vector3 LayoutToWorld(Vector2 layout) const;

    // The main camera, or null when there is none.
    static Camera* main();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    float orthographicSize_ = kDefaultSize;
    Color backgroundColor_ = kDefaultBackground;
};

// The view the renderer uses: the main camera's, or the default one.
struct CameraView {
    Vector2 offset{};
    float zoom = 1;
    Color background = Camera::kDefaultBackground;

    static CameraView Current();
    Vector2 WorldToLayout(Vector3 world) const {
        constexpr Vector2 c = Camera::kLayoutCentre;
        return {(world.x - offset.x - c.x) * zoom + c.x, (world.y - offset.y - c.y) * zoom + c.y};
    }
    Vector3 LayoutToWorld(Vector2 layout) const {
        constexpr Vector2 c = Camera::kLayoutCentre;
        return {(layout.x - c.x) / zoom + c.x + offset.x, (layout.y - c.y) / zoom + c.y + offset.y,
                0};
    }
};

}  // namespace lanesmith::engine
