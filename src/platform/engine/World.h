#pragma once
// The set of live objects and components of one engine. It runs the per-frame hooks in
// creation order and commits destruction at the end of the frame. Lists are never changed
// while they are walked: components added during a walk wait for the next one, destroyed
// ones are skipped and removed afterwards. The per-frame walks go over two short lists
// only (components that are enabled, and enabled ones not yet started), so the hidden
// objects that pools keep cost nothing per frame.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/ComponentList.h"
#include "platform/engine/Object.h"

namespace lanesmith::engine {

class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    Object* CreateObject(std::string name, Object* parent);
    void ScheduleDestroy(Object* object);
    // Destroys every root object not marked to survive scene loads (at once, hooks run).
    void DestroySceneObjects();
    void DestroyAll();

    void RunStarts();
    void RunUpdates(float dt);
    void RunLateUpdates(float dt);
    void NotifyApplicationPause(bool paused);
    void NotifyApplicationQuit();
    void CommitDestruction();

    const std::vector<Object*>& roots() const { return roots_; }
    // Unique for the life of the process: what is kept for one world never passes for
    // another's, even one made where it stood.
    std::uint64_t id() const { return id_; }
    // Changes whenever a component with role bits (one the drawing walks look for) is
    // attached, or an object holding one (itself or below) is destroyed or moves to another
    // parent; not when objects are shown or hidden. Never the same in two worlds, so a list
    // kept for one world cannot pass for another's.
    std::uint64_t hierarchyRevision() const { return hierarchyRevision_; }
    // Changes whenever such an object moves to another sibling index (a number brought to
    // the front); its parent is logged, so a list can reorder just that part of itself.
    std::uint64_t orderRevision() const { return orderRevision_; }
    // The parents whose children were reordered after `orderRevision` (null: the roots), in
    // `parents`; false when the log no longer reaches back that far.
    bool ReorderedSince(std::uint64_t orderRevision, std::vector<const Object*>& parents) const;
    // Every live object in creation order.
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    // The first active object's component of kind T, in creation order.
    template <class T>
    T* FindObjectOfType() const {
        for (auto& object : objects_)
            if (!object->IsDestroyed() && object->activeInHierarchy())
                if (T* t = object->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> found;
        for (auto& object : objects_)
            if (!object->IsDestroyed() && object->activeInHierarchy())
                if (T* t = object->GetComponent<T>()) found.push_back(t);
        return found;
    }

private:
    friend class Object;
    friend class Component;
    void Register(Component* component);
    // A component's OnEnable is about to run (true) or its OnDisable (false).
    void NoteEnabled(Component* component, bool enabled);
    void NoteHierarchyChange();
    void NoteReorder(const Object* parent);
    void AddRoot(Object* object) { roots_.push_back(object); }
    void RemoveRoot(Object* object);
    void DestroyNow(Object* object);

    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Object*> roots_;
    std::vector<Component*> components_;  // creation order; null once destroyed
    ComponentList updating_;              // enabled, and their kind has an Update
    ComponentList lateUpdating_;          // enabled, and their kind has a LateUpdate
    ComponentList unstarted_;             // enabled, Start not yet run
    std::uint64_t nextOrder_ = 1;
    const std::uint64_t id_;
    std::uint64_t hierarchyRevision_;
    std::uint64_t orderRevision_;
    struct Reorder {
        std::uint64_t revision = 0;
        const Object* parent = nullptr;
    };
    static constexpr std::size_t kReorderLog = 32;
    std::array<Reorder, kReorderLog> reorders_{};  // a ring, the newest at reorderCount_ - 1
    std::uint64_t reorderCount_ = 0;
    std::vector<Object*> pendingDestroy_;
    bool componentsRemoved_ = false;
};

}  // namespace lanesmith::engine
