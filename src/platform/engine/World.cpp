/*
 * Creates objects, feeds enabled components to the per-frame hook walks and destroys objects in
 * two steps. ScheduleDestroy flags a subtree and queues its top; CommitDestruction later runs the
 * hooks through DestroyNow and frees the memory. Register gives each component the order number
 * that the walk lists are keyed by, and NoteEnabled moves components in and out of those lists.
 * The hierarchy and order revisions tell lists kept elsewhere when they are out of date.
 */
#include "platform/engine/World.h"

#include <algorithm>
#include <atomic>

namespace lanesmith::engine {
namespace {

// One counter serves the ids and revisions of all worlds, so no two draws match. It starts at 1,
// so GuiInput's initial layoutWorld of 0 matches no world.
std::uint64_t NextRevision() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace

World::World()
    : id_(NextRevision()), hierarchyRevision_(NextRevision()), orderRevision_(NextRevision()) {}

World::~World() {
    DestroyAll();
}

void World::NoteHierarchyChange() {
    hierarchyRevision_ = NextRevision();
}

void World::NoteReorder(const Object* parent) {
    orderRevision_ = NextRevision();
    reorders_[reorderCount_++ % kReorderLog] = {orderRevision_, parent};
}

// Walks the ring from newest to oldest and stops at the first entry the caller already knew. After
// 40 reorders only the last 32 remain; if all of those are newer than the given revision, earlier
// ones may be lost and the result is false.
bool World::ReorderedSince(std::uint64_t orderRevision, std::vector<const Object*>& parents) const {
    parents.clear();
    if (orderRevision == orderRevision_) return true;
    const std::uint64_t logged = std::min<std::uint64_t>(reorderCount_, kReorderLog);
    for (std::uint64_t back = 1; back <= logged; ++back) {
        const Reorder& r = reorders_[(reorderCount_ - back) % kReorderLog];
        if (r.revision <= orderRevision) return true;
        if (std::find(parents.begin(), parents.end(), r.parent) == parents.end())
            parents.push_back(r.parent);
    }
    return reorderCount_ <= kReorderLog;  // else the log does not reach back that far
}

Object* World::CreateObject(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object* object = objects_.back().get();
    object->parent_ = parent;
    object->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    if (parent)
        parent->children_.push_back(object);
    else
        roots_.push_back(object);
    return object;
}

void World::Register(Component* component) {
    component->order_ = nextOrder_++;
    components_.push_back(component);
    if (component->roles()) {
        component->object_->MarkHoldsRoles();
        NoteHierarchyChange();
    }
}

void World::NoteEnabled(Component* c, bool enabled) {
    if (enabled) {
        if (c->updates_) updating_.Add(c, c->order_);
        if (c->lateUpdates_) lateUpdating_.Add(c, c->order_);
        // A component that has started stays out, so enabling it again brings no second Start.
        if (!c->started_) unstarted_.Add(c, c->order_);
    } else {
        updating_.Remove(c, c->order_);
        lateUpdating_.Remove(c, c->order_);
        unstarted_.Remove(c, c->order_);
    }
}

void World::ScheduleDestroy(Object* object) {
    if (object->destroyed_) return;
    if (object->holdsRoles_) NoteHierarchyChange();
    // Routines end at once; the hooks and the removal wait for the end of the frame.
    std::vector<Object*> stack{object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (auto& c : o->components_) c->StopAllRoutines();
        for (Object* child : o->children_) stack.push_back(child);
    }
    // Only the top is queued, as DestroyNow takes the children with it. A child scheduled earlier
    // on its own has its own entry too.
    pendingDestroy_.push_back(object);
}

void World::DestroyNow(Object* object) {
    // Changed again although ScheduleDestroy did so: a list collected since then may still point
    // at the object about to be freed.
    if (object->holdsRoles_) NoteHierarchyChange();
    // Children first, so a parent's OnDestroy sees its children already gone.
    while (!object->children_.empty()) DestroyNow(object->children_.back());
    for (auto& c : object->components_) {
        if (c->destroyed_) continue;
        c->StopAllRoutines();
        if (c->enabledCalled_) {
            c->MarkEnabled(false);
            c->OnDisable();
        }
        c->OnDestroy();
        c->destroyed_ = true;
        // In case OnDisable or OnDestroy enabled it again.
        updating_.Remove(c.get(), c->order_);
        lateUpdating_.Remove(c.get(), c->order_);
        unstarted_.Remove(c.get(), c->order_);
    }
    // Nulled rather than erased, so the other entries keep their index until CommitDestruction
    // sweeps the nulls.
    for (auto& slot : components_)
        if (slot && slot->object_ == object) slot = nullptr;
    componentsRemoved_ = true;
    if (object->parent_)
        object->parent_->RemoveChild(object);
    else
        RemoveRoot(object);
    // A child queued before its parent may be destroyed through the parent; leaving its entry
    // would hand CommitDestruction a freed pointer.
    std::erase(pendingDestroy_, object);
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [object](auto& owned) { return owned.get() == object; });
    if (it != objects_.end()) objects_.erase(it);
}

void World::CommitDestruction() {
    // OnDestroy may destroy further objects; they are committed in the same pass.
    while (!pendingDestroy_.empty()) DestroyNow(pendingDestroy_.front());
    if (componentsRemoved_) {
        std::erase(components_, nullptr);
        componentsRemoved_ = false;
    }
}

void World::DestroySceneObjects() {
    std::vector<Object*> doomed;
    for (Object* root : roots_)
        if (!root->survives_) doomed.push_back(root);
    for (Object* root : doomed) ScheduleDestroy(root);
    CommitDestruction();
}

void World::DestroyAll() {
    // Takes survivors too, and reads roots_ afresh each round so that roots created by an
    // OnDestroy hook go as well.
    while (!roots_.empty()) {
        ScheduleDestroy(roots_.back());
        CommitDestruction();
    }
    objects_.clear();
    components_.clear();
    NoteHierarchyChange();
    updating_.Clear();
    lateUpdating_.Clear();
    unstarted_.Clear();
}

void World::RemoveRoot(Object* object) {
    std::erase(roots_, object);
}

// Components created during a walk (by a hook) wait for the next frame's walk.
void World::RunStarts() {
    if (unstarted_.empty()) return;
    unstarted_.Walk(nextOrder_, [this](Component* c) {
        if (c->started_ || c->destroyed_ || !c->enabledCalled_) return;
        // Marked and removed before Start runs, so a Start that disables and re-enables its own
        // component does not queue it again.
        c->started_ = true;
        unstarted_.Remove(c, c->order_);
        c->Start();
    });
}

void World::RunUpdates(float dt) {
    updating_.Walk(nextOrder_, [this, dt](Component* c) {
        // ScheduleDestroy already sets the object's flag, while the component's own is set only in
        // DestroyNow; testing the object stops updates for the rest of the frame.
        if (!c->started_ || c->destroyed_ || c->object_->destroyed_ || !c->enabledCalled_) return;
        c->Update(dt);
        if (!c->updates_) updating_.Remove(c, c->order_);
    });
}

void World::RunLateUpdates(float dt) {
    lateUpdating_.Walk(nextOrder_, [this, dt](Component* c) {
        if (!c->started_ || c->destroyed_ || c->object_->destroyed_ || !c->enabledCalled_) return;
        c->LateUpdate(dt);
        if (!c->lateUpdates_) lateUpdating_.Remove(c, c->order_);
    });
}

void World::NotifyApplicationPause(bool paused) {
    // Counted up front and walked by index, because a hook may add components and make the vector
    // reallocate; the added ones are not notified.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_) c->OnApplicationPause(paused);
}

void World::NotifyApplicationQuit() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && !c->destroyed_) c->OnApplicationQuit();
}

}  // namespace lanesmith::engine
