/*
 * Refuses lane keys by elimination: the cheap global checks come first, then a scan of the
 * siblings that come after the HUD.
 */
#include "play/LaneKeyGate.h"

#include <vector>

#include "platform/engine/Object.h"
#include "platform/gui/EventSystem.h"
#include "play/PopupGameplay.h"
#include "ui/Popup.h"

namespace lanesmith {

bool LaneKeyGate::AcceptsKeys() const {
    if (!engine::EventSystem::IsInputEnabled() || hud->IsPaused()) return false;
    const engine::Object& self = gameObject();
    // The scan starts one past the HUD's own index, so the HUD, itself a Popup, never blocks its
    // own keys.
    const std::vector<engine::Object*>& siblings = self.parent()->children();
    // Later siblings are drawn, and take the pointer, above the HUD.
    for (std::size_t i = static_cast<std::size_t>(self.GetSiblingIndex()) + 1; i < siblings.size();
         ++i)
        if (siblings[i]->activeSelf() && siblings[i]->GetComponent<Popup>()) return false;
    return true;
}

}  // namespace lanesmith
