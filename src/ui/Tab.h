#pragma once
// One page of a tab container (PanelTab, PopupTab).
#include "frame/ExtensionClass.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lanesmith {

class Tab : public engine::Component {
public:
    // Once, when the container is initialised: hides the page.
    virtual void Init() { SetActiveSelf(&gameObject(), false); }
    virtual void Open() { SetActiveSelf(&gameObject(), true); }
    virtual void Close() { SetActiveSelf(&gameObject(), false); }
    // The page was chosen again while shown: refresh its content.
    virtual void RefreshTab() {}

    // Shown in the scene (itself and all its parents).
    bool isActive() const { return gameObject().activeInHierarchy(); }
};

}  // namespace lanesmith
