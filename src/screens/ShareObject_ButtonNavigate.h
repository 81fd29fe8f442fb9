#pragma once
// One button of the navigation bar: pressing it selects it in the header, which opens its
// panel. Its selected and unselected looks are two child objects.
#include "platform/engine/Component.h"
#include "screens/NavigateMode.h"

namespace lanesmith {

namespace engine {
class Object;
}
class ShareObject;

class ShareObject_ButtonNavigate : public engine::Component {
public:
    ShareObject* root = nullptr;
    NavigateMode mode = NavigateMode::Home;  // authored
    bool isEnable = false;
    engine::Object* obj_toggleOn = nullptr;   // authored
    engine::Object* obj_toggleOff = nullptr;  // authored

    NavigateMode Mode() const { return mode; }
    // The button: root->Select(this).
    void OnClick();
    void SetRoot(ShareObject* header) { root = header; }
    // Selected: the on look shows; not selected: the off look.
    void SetEnable(bool enable);
};

}  // namespace lanesmith
