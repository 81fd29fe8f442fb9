/*
 * Keeps one process-wide list of event systems, the last enabled at the end, and lets that last
 * entry decide whether the GUI takes input. Disabling does not remove a system, so a disabled one
 * can stay current and switch input off.
 */
#include "platform/gui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/gui/GuiInput.h"

namespace lanesmith::engine {
namespace {
// Live event systems; the last is the current one.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> systems;
    return systems;
}
}  // namespace

void EventSystem::Awake() {
    GuiInput::Install(Engine::Current());
    Systems().push_back(this);
}

void EventSystem::OnEnable() {
    auto& systems = Systems();
    // Erased first so that the system moves to the end instead of being listed twice.
    std::erase(systems, this);
    systems.push_back(this);
}

void EventSystem::OnDestroy() {
    std::erase(Systems(), this);
}

EventSystem* EventSystem::current() {
    const auto& systems = Systems();
    return systems.empty() ? nullptr : systems.back();
}

bool EventSystem::IsInputEnabled() {
    const EventSystem* system = current();
    return !system || system->isActiveAndEnabled();
}

bool EventSystem::GetBackPressed() {
    return IsInputEnabled() && Input::GetBackPressed();
}

}  // namespace lanesmith::engine
