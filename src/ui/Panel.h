#pragma once
// A full screen of the game; exactly one panel is current. The popup system drives it:
//   Init()       at scene start: registers the panel, hides it, then OnPostInit
//   Open(force)  shows it when `force`, then OnPostOpen (a switch leaves showing to the
//                panel animation)
//   Close(force) OnPreClose, then hides it when `force`
// A destroyed panel unregisters itself.
#include "platform/engine/Component.h"

namespace lanesmith {

class Panel : public engine::Component {
public:
    bool isDefault = false;  // authored: this panel is the default panel
    bool IsDefault() const { return isDefault; }

    // Once, at the end of Init (the panel is registered and hidden).
    virtual void OnPostInit() {}
    // The back key reached this panel (no popup was open).
    virtual void OnPhysicBackButtonDown() {}
    // Before the panel is left.
    virtual void OnPreClose() {}
    // After the panel became current (it may not be visible yet during a slide).
    virtual void OnPostOpen() {}
    // Just before the panel is opened by a switch.
    virtual void ResetPanel() {}

    void Init();
    void Open(bool forceActive);
    void Close(bool forceActive);

protected:
    void OnDestroy() override;
};

}  // namespace lanesmith
