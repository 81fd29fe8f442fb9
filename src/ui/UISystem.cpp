/*
 * Keeps the lists of panels and popups, tracks which of them is current and decides who receives
 * the back key. A panel switch runs the hooks of both panels and then leaves showing and hiding to
 * the animation helper, or swaps them at once when there is none. Popups do not replace one
 * another: showing one moves it last among its siblings, and the topmost is worked out afresh from
 * the draw order. The lists hold plain pointers, so a destroyed screen must be unregistered before
 * the next lookup.
 */
#include "ui/UISystem.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "frame/ExtensionClass.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/gui/EventSystem.h"
#include "ui/SharedUI.h"
#include "ui/UIPanelAnimationHelper.h"

namespace lanesmith {
namespace {

// "PanelShop" for lanesmith::PanelShop.
std::string ShortTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

template <class T>
int IndexOf(const std::vector<T*>& list, const T* item) {
    // The item is compared by address only and never dereferenced, so any pointer may be looked
    // up; -1 means it is not in the list.
    auto it = std::find(list.begin(), list.end(), item);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Sibling indices from the root down to the object: the GUI draws in this order (an
// object before its children, earlier siblings first), so a larger path draws on top.
std::vector<int> DrawPath(const engine::Object& object) {
    std::vector<int> path;
    // The walk goes from the object up to the root, so the path comes out backwards and is
    // reversed before use.
    for (const engine::Object* o = &object; o; o = o->parent()) path.push_back(o->GetSiblingIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

void UISystem::StartSystem() {
    SingletonSystem::StartSystem();
    panels.clear();
    popups.clear();
}

void UISystem::RegisterPanel(Panel* panel) {
    UISystem* system = Instance();
    if (!system || !panel) return;
    if (IndexOf(system->panels, panel) >= 0) {
        engine::Log::Info("Can't register panel " + panel->gameObject().name());
        return;
    }
    system->panels.push_back(panel);
    // This follows the append so that RegisterDefaultPanel finds the panel in the list. If several
    // panels are marked as default, the last one registered wins.
    if (panel->IsDefault()) RegisterDefaultPanel(panel);
}

void UISystem::RegisterDefaultPanel(Panel* panel) {
    UISystem* system = Instance();
    if (!system || !panel) return;
    const int index = IndexOf(system->panels, panel);
    if (index >= 0) {
        system->defaultIndexPanel = index;
    } else {
        system->panels.push_back(panel);
        system->defaultIndexPanel = static_cast<int>(system->panels.size()) - 1;
    }
    system->currentPanel = panel;
}

void UISystem::UnregisterPanel(Panel* panel) {
    UISystem* system = Instance();
    if (!system) return;
    const int index = IndexOf(system->panels, panel);
    if (index < 0) return;
    // Erasing shifts the later panels down by one. With the default at 3, removing panel 1 makes
    // it 2, removing panel 5 leaves it at 3, and removing panel 3 itself falls back to the first
    // panel.
    if (index == system->defaultIndexPanel)
        system->defaultIndexPanel = 0;
    else if (index < system->defaultIndexPanel)
        --system->defaultIndexPanel;
    system->panels.erase(system->panels.begin() + index);
    if (system->panelAnimHelper) system->panelAnimHelper->ForgetPanel(panel);
    // A destroyed panel must not stay current: the back key would reach freed memory.
    if (system->currentPanel == panel) system->currentPanel = nullptr;
}

void UISystem::LogPanelMissing(const std::type_info& type) {
    engine::Log::Info("A panel type" + ShortTypeName(type) + " didnt got registered");
}

// The hooks and the animation run while currentPanel is still the panel being left; it changes
// only at the end. The target must not be null and the instance must exist, which OpenPanel
// ensures by finding the panel first.
void UISystem::SwitchTo(Panel* target) {
    UISystem* system = Instance();
    Panel* from = system->currentPanel;
    if (target != from) {
        if (from) from->Close(false);
        target->ResetPanel();
        target->Open(false);
        if (system->panelAnimHelper) {
            system->panelAnimHelper->DoAnimation(from, target);
        } else {
            // No helper authored: the instant switch.
            if (from) SetActiveSelf(&from->gameObject(), false);
            SetActiveSelf(&target->gameObject(), true);
        }
    }
    system->currentPanel = target;
}

void UISystem::ForceOpenDefaultPanel() {
    UISystem* system = Instance();
    if (!system || system->panels.empty()) return;
    // The clamp keeps the index inside the list: with 3 panels, an index of 5 opens panel 2.
    const int index =
        std::clamp(system->defaultIndexPanel, 0, static_cast<int>(system->panels.size()) - 1);
    // Unlike in SwitchTo, the panel is made current before Open, so its OnPostOpen already sees
    // itself as the current one.
    system->currentPanel = system->panels[static_cast<std::size_t>(index)];
    system->currentPanel->Open(true);
}

void UISystem::RegisterPopup(Popup* popup) {
    UISystem* system = Instance();
    if (!system || !popup || IndexOf(system->popups, popup) >= 0) return;
    system->popups.push_back(popup);
}

void UISystem::UnregisterPopup(Popup* popup) {
    UISystem* system = Instance();
    if (!system) return;
    std::erase(system->popups, popup);
    if (system->currentPopup == popup) system->currentPopup = nullptr;
}

void UISystem::ShowOnTop(Popup* popup) {
    // Made current and moved to the top before Show, so OnPostShow already finds both in place.
    Instance()->currentPopup = popup;
    popup->gameObject().SetAsLastSibling();
    popup->Show();
}

void UISystem::ClosePopup(Popup* popup) {
    UISystem* system = Instance();
    if (!system) return;
    // Membership is checked before anything is called on the popup, so an unregistered pointer is
    // only compared.
    if (IndexOf(system->popups, popup) < 0) {
        engine::Log::Info("This popup has not registered");
        return;
    }
    popup->ForceClose();
}

void UISystem::TemporaryHidePanel(bool active) {
    UISystem* system = Instance();
    if (!system) return;
    if (system->currentPanel) SetActiveSelf(&system->currentPanel->gameObject(), !active);
    if (system->shared) system->shared->SetActive(!active);
}

void UISystem::EnableUIInteractive(bool enable) {
    UISystem* system = Instance();
    if (!system) return;
    // The current dispatcher is the one kept while it exists; current() never returns a
    // destroyed one, so asking again also covers a kept one that is gone.
    system->evt = engine::EventSystem::current();
    if (system->evt) system->evt->SetEnabled(enable);
    // Stored even when there is no dispatcher, so IsUIInteractive and the back key still follow
    // the last request.
    system->uiInteractable = enable;
}

bool UISystem::IsUIInteractive() {
    UISystem* system = Instance();
    return system ? system->uiInteractable : true;
}

SharedUI* UISystem::GetSharedUI() {
    UISystem* system = Instance();
    return system ? system->shared : nullptr;
}

void UISystem::SetSharedUI(SharedUI* sharedUI) {
    if (UISystem* system = Instance()) system->shared = sharedUI;
}

void UISystem::ForgetSharedUI(SharedUI* sharedUI) {
    UISystem* system = Instance();
    // The comparison matters when a new header has already been set: the old one being destroyed
    // must not clear it.
    if (system && system->shared == sharedUI) system->shared = nullptr;
}

Panel* UISystem::CurrentPanel() {
    UISystem* system = Instance();
    return system ? system->currentPanel : nullptr;
}

Popup* UISystem::CurrentPopup() {
    UISystem* system = Instance();
    return system ? system->currentPopup : nullptr;
}

void UISystem::Update(float /*dt*/) {
    // The key is handled before the popups are counted, so a popup closed by this press no longer
    // holds the back gesture.
    if (engine::Input::GetBackPressed()) OnBackKey();
    // A browser page keeps its back gesture for the game only while a popup is open.
    const bool popupOpen = std::any_of(popups.begin(), popups.end(), [](const Popup* popup) {
        return popup->isOpened() && popup->gameObject().activeInHierarchy();
    });
    engine::Engine::Current().backend().SetBackKeyInUse(popupOpen);
}

Popup* UISystem::TopmostOpenPopup() {
    UISystem* system = Instance();
    if (!system) return nullptr;
    Popup* top = nullptr;
    std::vector<int> topPath;
    for (Popup* popup : system->popups) {
        const engine::Object& object = popup->gameObject();
        if (!popup->isOpened() || !object.activeInHierarchy() || object.IsDestroyed()) continue;
        std::vector<int> path = DrawPath(object);
        // Vectors compare element by element, and a longer path beats its own beginning: {0,2} is
        // above {0,1,7}, which is above {0,1}. A popup nested in another therefore counts as drawn
        // over it.
        if (!top || path > topPath) {
            top = popup;
            topPath = std::move(path);
        }
    }
    return top;
}

void UISystem::OnBackKey() {
    if (!uiInteractable || !engine::EventSystem::IsInputEnabled()) return;
    // A popup that closed stays current, and one that showed itself never becomes it: the
    // key goes by what the player sees instead.
    if (Popup* top = TopmostOpenPopup())
        top->OnPhysicBackButtonDown();
    else if (currentPanel)
        currentPanel->OnPhysicBackButtonDown();
    else
        engine::Log::Info("no panel now? ");
}

}  // namespace lanesmith
