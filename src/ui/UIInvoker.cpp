/*
 * Walks the direct children of both roots once, initialising panels and the shared strip before
 * popups, and opens the default panel at the end.
 */
#include "ui/UIInvoker.h"

#include <vector>

#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "ui/SharedUI.h"
#include "ui/UISystem.h"
#include "ui/sDefaultPanel.h"

namespace lanesmith {

void UIInvoker::Invoke() {
    if (panelRoot) {
        // Init hides children and may reorder nothing, but walk a copy all the same.
        const std::vector<engine::Object*> children = panelRoot->children();
        for (engine::Object* child : children) {
            // A child with both components is treated as a panel; its SharedUI is not looked at.
            if (auto* panel = child->GetComponent<Panel>()) {
                if (dynamic_cast<sDefaultPanel*>(panel) && !child->activeInHierarchy())
                    SetActiveSelf(child, true);
                panel->Init();
            } else if (auto* shared = child->GetComponent<SharedUI>()) {
                // UISystem gets the strip before its OnInit hook runs.
                UISystem::SetSharedUI(shared);
                shared->Init();
            }
        }
    }
    if (popupRoot) {
        const std::vector<engine::Object*> children = popupRoot->children();
        for (engine::Object* child : children)
            if (auto* popup = child->GetComponent<Popup>()) popup->Init();
    }
    // This has to come last: Panel::Init hides its object, so a panel opened earlier would be
    // hidden again.
    UISystem::ForceOpenDefaultPanel();
}

}  // namespace lanesmith
