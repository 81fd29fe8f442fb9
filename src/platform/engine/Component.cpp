/*
 * Connects a component to its object, the world's lists and the routine scheduler. SetEnabled
 * checks the wanted state against enabledCalled_, so it does not run OnEnable or OnDisable twice
 * in a row. Routines go through the current Engine, with the component as their owner.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/RoutineScheduler.h"
#include "platform/engine/World.h"

namespace lanesmith::engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return object_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

void Component::MarkEnabled(bool enabled) {
    enabledCalled_ = enabled;
    object_->world().NoteEnabled(this, enabled);
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!object_ || destroyed_ || !object_->activeInHierarchy()) return;
    if (enabled && !enabledCalled_) {
        // Marked before the hook runs: if OnEnable itself calls SetEnabled(false), enabledCalled_
        // is already true and OnDisable still follows.
        MarkEnabled(true);
        OnEnable();
    } else if (!enabled && enabledCalled_) {
        MarkEnabled(false);
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!object_ || object_->IsDestroyed() || !object_->activeInHierarchy()) {
        Log::Warning("A routine cannot start on the inactive object \"" +
                     (object_ ? object_->name() : std::string("?")) + "\"");
        return {};
    }
    return Engine::Current().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    if (Engine::HasCurrent()) Engine::Current().routines().Stop(handle);
}

void Component::StopAllRoutines() {
    // The count saves the scheduler call for a component without running routines.
    if (runningRoutines_ > 0 && Engine::HasCurrent()) Engine::Current().routines().StopAllOf(this);
}

}  // namespace lanesmith::engine
