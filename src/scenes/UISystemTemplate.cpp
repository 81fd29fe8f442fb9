/*
 * Builds the user-interface system's object and gives it a panel slide helper, whose timing and
 * width come from the tuning file.
 */
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "scenes/UITemplates.h"
#include "ui/UIPanelAnimationHelperExtended.h"
#include "ui/UISystem.h"

namespace lanesmith {

engine::Object* MakeUISystem(engine::Object* parent) {
    const engine::Config tuning =
        engine::Resources::LoadConfig("tuning").Child("UIPanelAnimationHelperExtended");
    engine::Object* object = engine::Object::Create("UISystem", parent);
    auto* system = object->AddComponent<UISystem>();
    auto* slide = object->AddComponent<UIPanelAnimationHelperExtended>();
    slide->animTime = tuning.Float("animTime");
    slide->screenWidthSize = tuning.Float("screenWidthSize");
    // Both components share one object; the system reaches the helper through this pointer, set
    // once the helper's values are filled in.
    system->panelAnimHelper = slide;
    return object;
}

}  // namespace lanesmith
