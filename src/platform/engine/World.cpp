#include "platform/engine/World.h"

#include <algorithm>

namespace lanesmith::engine {

World::~World() {
    DestroyAll();
}

Object* World::CreateObject(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object* object = objects_.back().get();
    object->parent_ = parent;
    if (parent)
        parent->children_.push_back(object);
    else
        roots_.push_back(object);
    return object;
}

void World::ScheduleDestroy(Object* object) {
    if (object->destroyed_) return;
    // Routines end at once; the hooks and the removal wait for the end of the frame.
    std::vector<Object*> stack{object};
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (auto& c : o->components_) c->StopAllRoutines();
        for (Object* child : o->children_) stack.push_back(child);
    }
    pendingDestroy_.push_back(object);
}

void World::DestroyNow(Object* object) {
    // Children first, so a parent's OnDestroy sees its children already gone.
    while (!object->children_.empty()) DestroyNow(object->children_.back());
    for (auto& c : object->components_) {
        if (c->destroyed_) continue;
        c->StopAllRoutines();
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
        c->OnDestroy();
        c->destroyed_ = true;
    }
    for (auto& slot : components_)
        if (slot && slot->object_ == object) slot = nullptr;
    componentsRemoved_ = true;
    if (object->parent_)
        object->parent_->RemoveChild(object);
    else
        RemoveRoot(object);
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
    while (!roots_.empty()) {
        ScheduleDestroy(roots_.back());
        CommitDestruction();
    }
    objects_.clear();
    components_.clear();
}

void World::RemoveRoot(Object* object) {
    std::erase(roots_, object);
}

void World::RunStarts() {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && !c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
        }
    }
}

void World::RunUpdates(float dt) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !c->destroyed_ && !c->object_->destroyed_ &&
            c->isActiveAndEnabled())
            c->Update(dt);
    }
}

void World::RunLateUpdates(float dt) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* c = components_[i];
        if (c && c->started_ && !c->destroyed_ && !c->object_->destroyed_ &&
            c->isActiveAndEnabled())
            c->LateUpdate(dt);
    }
}

void World::NotifyApplicationPause(bool paused) {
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
