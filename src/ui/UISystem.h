#pragma once
// The panel and popup system: a registry of every panel and popup of the main scene, found
// by exact type (a screen derived from T does not match T), the current panel and popup,
// the back key and the switch for all user-interface input.
//
//   UISystem::OpenPanel<PanelShop>();                  // switch panels (with the animation)
//   auto* dialog = UISystem::ShowPopup<PopupDialog>(); // show on top, becomes current
//   UISystem::ClosePopup<PopupDialog>();               // close every open one of the type
//   UISystem::EnableUIInteractive(false);              // no button, no back key
//
// Back key, once per frame: ignored while input is off; else it goes to the open popup that
// draws on top of the others (however it was shown), else to the current panel. Once per
// press: closing that popup leaves the ones beneath for the next press.
//
// All operations are static and act on the one instance; with no instance they do nothing
// and return null. Main thread only.
#include <string>
#include <typeinfo>
#include <vector>

#include "frame/SingletonSystem.h"
#include "ui/Panel.h"
#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class EventSystem;
}
class SharedUI;
class UIPanelAnimationHelper;

class UISystem : public SingletonSystem<UISystem> {
public:
    using SingletonSystem::SingletonSystem;

    std::vector<Panel*> panels;  // registration order, no duplicates
    std::vector<Popup*> popups;  // registration order, no duplicates
    int defaultIndexPanel = 0;
    Panel* currentPanel = nullptr;
    Popup* currentPopup = nullptr;  // last shown through ShowPopup<T>; closing keeps it
    engine::EventSystem* evt = nullptr;
    SharedUI* shared = nullptr;
    UIPanelAnimationHelper* panelAnimHelper = nullptr;  // authored
    bool uiInteractable = true;

    // Starts with empty lists.
    void StartSystem() override;

    // --- panels
    // Logs "Can't register panel <name>" for a panel already registered.
    static void RegisterPanel(Panel* panel);
    // Makes the panel the default (appending it when unregistered) and current; nothing is
    // opened or closed.
    static void RegisterDefaultPanel(Panel* panel);
    static void UnregisterPanel(Panel* panel);
    // The first panel of exact type T; logs and returns null when none.
    template <class T>
    static T* GetPanel() {
        T* panel = FindPanel<T>();
        if (!panel) LogPanelMissing(typeid(T));
        return panel;
    }
    // Switches to the panel of exact type T and returns it; null (no log) when none. The
    // panel already current runs no hook and no animation.
    template <class T>
    static T* OpenPanel() {
        T* panel = FindPanel<T>();
        if (panel) SwitchTo(panel);
        return panel;
    }
    // Makes the default panel current and opens it with Open(true); the panel current
    // before is not closed.
    static void ForceOpenDefaultPanel();

    // --- popups
    static void RegisterPopup(Popup* popup);
    static void UnregisterPopup(Popup* popup);
    // Shows the popup of exact type T on top of the others and makes it current; a popup
    // that is open already runs OnPostShow again. Null when none.
    template <class T>
    static T* ShowPopup() {
        T* popup = FindPopup<T>();
        if (popup) ShowOnTop(popup);
        return popup;
    }
    template <class T>
    static T* GetPopup() {
        return FindPopup<T>();
    }
    // ForceClose on every open popup of exact type T.
    template <class T>
    static void ClosePopup() {
        UISystem* system = Instance();
        if (!system) return;
        // ForceClose may register or unregister popups: walk a copy.
        const std::vector<Popup*> snapshot = system->popups;
        for (Popup* popup : snapshot)
            if (typeid(*popup) == typeid(T) && popup->isOpened()) popup->ForceClose();
    }
    // ForceClose of a registered popup; logs "This popup has not registered" otherwise.
    static void ClosePopup(Popup* popup);

    // --- screen-wide
    // true hides the current panel and the shared header, false shows them again.
    static void TemporaryHidePanel(bool active);
    // Switches the input-event dispatcher (and so every button and the back key) on or off.
    static void EnableUIInteractive(bool enable);
    static bool IsUIInteractive();
    static SharedUI* GetSharedUI();
    static void SetSharedUI(SharedUI* sharedUI);
    // Called by a header that is destroyed.
    static void ForgetSharedUI(SharedUI* sharedUI);
    static Panel* CurrentPanel();
    static Popup* CurrentPopup();
    // The open popup drawn above every other open one, or null: what the back key acts on.
    static Popup* TopmostOpenPopup();

protected:
    void Update(float dt) override;

private:
    template <class T>
    static T* FindPanel() {
        UISystem* system = Instance();
        if (!system) return nullptr;
        for (Panel* panel : system->panels)
            if (typeid(*panel) == typeid(T)) return static_cast<T*>(panel);
        return nullptr;
    }
    template <class T>
    static T* FindPopup() {
        UISystem* system = Instance();
        if (!system) return nullptr;
        for (Popup* popup : system->popups)
            if (typeid(*popup) == typeid(T)) return static_cast<T*>(popup);
        return nullptr;
    }
    static void LogPanelMissing(const std::type_info& type);
    static void SwitchTo(Panel* target);
    static void ShowOnTop(Popup* popup);
    void OnBackKey();
};

}  // namespace lanesmith
