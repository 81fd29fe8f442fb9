#pragma once
// A behaviour attached to an Object. The engine calls the hooks in this order:
//   Awake        once, inside AddComponent, before anything else can reach the component
//   OnEnable     each time the component becomes active and enabled
//   Start        once, at the start of the first frame in which it is active and enabled
//   Update       every frame while active and enabled, in creation order
//   LateUpdate   every frame after the timed routines have resumed
//   OnDisable    each time it stops being active and enabled (also before OnDestroy)
//   OnDestroy    once, at the end of the frame in which its object was destroyed
//   OnApplicationPause(paused)  when the application loses or regains the foreground
//   OnApplicationQuit  when the window is closed; the game stops after that frame
// Hooks may create, show, hide and destroy objects; destruction is deferred to the end of
// the frame, and components created during a frame start in the next one.
#include "platform/engine/Routine.h"

namespace lanesmith::engine {

class Object;
class Transform;
class World;

class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& gameObject() const { return *object_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Runs `routine` at once up to its first wait. The routine ends when it returns, when
    // stopped, or when this component's object is deactivated or destroyed. A component that
    // is not active gets no routine (a warning is logged and an empty handle returned).
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update(float /*dt*/) {}
    virtual void LateUpdate(float /*dt*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Object;
    friend class World;
    friend class RoutineScheduler;
    int runningRoutines_ = 0;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
};

}  // namespace lanesmith::engine
