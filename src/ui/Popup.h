#pragma once
// A layer over the panels. A popup is open exactly while its object is active; several can
// be open at once, the last one moved to the end of its siblings drawing on top.
//   Init()        at scene start: registers the popup, hides it, then OnPostInit
//   Show()        shows it, then OnPostShow (ShowPopup<T> also makes it current and moves
//                 it to the top; a popup that calls its own Show does neither)
//   Hide()        hides it, no hook
//   ForceClose()  OnPreClose, then hides it; overrides call the base and add their steps
//   Close()       UISystem::ClosePopup(this)
// A destroyed popup unregisters itself.
#include "platform/engine/Component.h"

namespace lanesmith {

class Popup : public engine::Component {
public:
    virtual bool isOpened() const;
    virtual void Init();
    virtual void Show();
    virtual void Hide();
    virtual void ForceClose();
    // The back key reached this popup: closes it through the popup system.
    virtual void OnPhysicBackButtonDown();

    void Close();

protected:
    // Once, at the end of Init (the popup is registered and hidden).
    virtual void OnPostInit() {}
    // Each time Show has made the popup visible, also when it was open already.
    virtual void OnPostShow() {}
    // At the start of ForceClose, also when the popup is already closed.
    virtual void OnPreClose() {}

    void OnDestroy() override;
};

}  // namespace lanesmith
