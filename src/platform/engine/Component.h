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
#include <cstdint>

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

    // The ComponentRole bits of this component's kind (and of the kinds it derives from).
    std::uint32_t roles() const { return roles_; }

protected:
    // Called by the constructor of a kind that hot walks look for (see ComponentRole.h).
    void AddRoles(std::uint32_t roles) { roles_ |= roles; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that the kind has none of its own, so that the frame
    // stops calling them: a kind overrides them without calling the base.
    virtual void Update(float /*dt*/) { updates_ = false; }
    virtual void LateUpdate(float /*dt*/) { lateUpdates_ = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Object;
    friend class World;
    friend class RoutineScheduler;
    // Sets enabledCalled_ and keeps the world's lists of enabled and unstarted components.
    void MarkEnabled(bool enabled);

    int runningRoutines_ = 0;
    std::uint32_t roles_ = 0;
    std::uint64_t order_ = 0;  // creation number, for the world's lists
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool updates_ = true;         // until the base Update ran: the kind has an Update
    bool lateUpdates_ = true;
    bool destroyed_ = false;
};

}  // namespace lanesmith::engine
