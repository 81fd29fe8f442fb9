/*
 * Gives the UI tests a common start: the fixture builds the system with the instant animation
 * helper and empty roots, and offers helpers to add screens and press back. The recording panel
 * and popup types append their object's name and the hook to one list, which tests compare with
 * the expected order. Adding a screen does not register it; that waits for Init or the invoker.
 */
#pragma once
// A headless engine with a started UISystem, an EventSystem, the two roots of the main
// scene and screens that write their hooks into one shared log.
#include <string>
#include <vector>

#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/gui/EventSystem.h"
#include "support/EngineHarness.h"
#include "ui/OrderedPanel.h"
#include "ui/Popup.h"
#include "ui/UIPanelAnimationHelper.h"
#include "ui/UISystem.h"

namespace lanesmith::testing {

// One list for the whole process, since an inline function shares its static across source files;
// UIFixture clears it so a test does not see the calls of an earlier one.
inline std::vector<std::string>& Hooks() {
    static std::vector<std::string> hooks;
    return hooks;
}

template <class Base>
struct RecordingPanel : Base {
    void OnPostInit() override { Hooks().push_back(this->gameObject().name() + ".OnPostInit"); }
    void OnPhysicBackButtonDown() override {
        Hooks().push_back(this->gameObject().name() + ".OnPhysicBackButtonDown");
    }
    void OnPreClose() override { Hooks().push_back(this->gameObject().name() + ".OnPreClose"); }
    void OnPostOpen() override { Hooks().push_back(this->gameObject().name() + ".OnPostOpen"); }
    void ResetPanel() override { Hooks().push_back(this->gameObject().name() + ".ResetPanel"); }
};
// Separate types without members of their own, because the system tells panels apart by exact
// type.
struct PanelA : RecordingPanel<OrderedPanel> {};
struct PanelB : RecordingPanel<OrderedPanel> {};
struct PanelC : RecordingPanel<OrderedPanel> {};
struct PlainPanel : RecordingPanel<Panel> {};
// Derived from a registered kind: must not match PanelA.
struct PanelAChild : PanelA {};

template <class Base = Popup>
struct RecordingPopup : Base {
protected:
    void OnPostShow() override { Hooks().push_back(this->gameObject().name() + ".OnPostShow"); }
    void OnPreClose() override { Hooks().push_back(this->gameObject().name() + ".OnPreClose"); }
};
struct PopupX : RecordingPopup<> {};
struct PopupY : RecordingPopup<> {};

// Records log lines of every kind while alive.
class LogCapture {
public:
    // The subscribed lambda keeps a pointer to this object, so the destructor has to unsubscribe
    // before lines goes away.
    LogCapture() {
        id_ = engine::Log::Subscribe(
            [this](const engine::LogMessage& m) { lines.push_back(m.text); });
    }
    ~LogCapture() { engine::Log::Unsubscribe(id_); }
    // Compares complete lines, not parts of them, so the expected text must include trailing
    // spaces too.
    bool Contains(const std::string& text) const {
        for (const auto& line : lines)
            if (line == text) return true;
        return false;
    }
    std::vector<std::string> lines;

private:
    int id_ = 0;
};

class UIFixture {
public:
    UIFixture() {
        Hooks().clear();
        engine::Object* object = engine::Object::Create("UISystem");
        system = object->AddComponent<UISystem>();
        system->panelAnimHelper = object->AddComponent<UIPanelAnimationHelper>();
        system->StartSystem();
        engine::Object::Create("EventSystem")->AddComponent<engine::EventSystem>();
        panelRoot = engine::Object::Create("PanelRoot");
        popupRoot = engine::Object::Create("PopupRoot");
    }

    template <class T>
    T* AddPanel(const std::string& name, int order = 0, bool isDefault = false) {
        T* panel = engine::Object::Create(name, panelRoot)->AddComponent<T>();
        // PlainPanel is not an OrderedPanel; for it the branch is dropped at compile time and the
        // order argument is ignored.
        if constexpr (std::is_base_of_v<OrderedPanel, T>) panel->orderNumb = order;
        panel->isDefault = isDefault;
        return panel;
    }
    template <class T>
    T* AddPopup(const std::string& name) {
        return engine::Object::Create(name, popupRoot)->AddComponent<T>();
    }

    void PressBack() {
        // Press and release are both queued before the single step, so they arrive in the same
        // frame.
        engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Escape, {}});
        engine::Input::Inject({engine::InputEventType::KeyUp, engine::Key::Escape, {}});
        h.Step();
    }

    // A member, so it is built before the constructor body creates the first object.
    EngineHarness h;
    UISystem* system = nullptr;
    engine::Object* panelRoot = nullptr;
    engine::Object* popupRoot = nullptr;
};

}  // namespace lanesmith::testing
