/*
 * Keeps the object tree's links, cached active flags and component hooks in step. SetActive and
 * SetParent note the old effective state, make their change, then let PropagateActive update the
 * flags and run the hooks down the tree. A root object is listed by the World and any other by its
 * parent, so a move has to update both the old list and the new one. Attach brings a new component
 * into the same scheme, and destruction is handed to the World.
 */
#include "platform/engine/Object.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Engine.h"
#include "platform/engine/World.h"

namespace lanesmith::engine {

Object* Object::Create(std::string name, Object* parent) {
    World& world = parent ? parent->world() : Engine::Current().world();
    return world.CreateObject(std::move(name), parent);
}

Object* Object::Instantiate(const ObjectTemplate& objectTemplate, Object* parent) {
    assert(objectTemplate && "Instantiate needs a template function");
    return objectTemplate(parent);
}

void Object::Destroy(Object* object) {
    if (object) object->world().ScheduleDestroy(object);
}

Object::Object(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Object::~Object() = default;

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    PropagateActive(wasActive);
}

// Runs OnEnable / OnDisable on every component whose effective state changed. Children
// and components are walked by index and re-checked, because a hook may add or remove
// them during the walk.
void Object::PropagateActive(bool wasActive) {
    const bool isActive = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    activeInHierarchy_ = isActive;
    // Nothing below can have changed either: activating an object under an inactive parent stops
    // here with both states false.
    if (isActive == wasActive) return;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (isActive && c->enabled_ && !c->enabledCalled_) {
            c->MarkEnabled(true);
            c->OnEnable();
        } else if (!isActive && c->enabledCalled_) {
            c->StopAllRoutines();
            c->MarkEnabled(false);
            c->OnDisable();
        } else if (!isActive) {
            // A component that is not enabled may still have routines running, so they are stopped
            // too.
            c->StopAllRoutines();
        }
    }
    for (std::size_t i = 0; i < children_.size(); ++i) {
        Object* child = children_[i];
        // A child that is inactive itself did not change.
        if (child->activeSelf_) child->PropagateActive(wasActive);
    }
}

void Object::SetParent(Object* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Object* p = parent; p; p = p->parent_)
        assert(p != this && "SetParent would make an object its own ancestor");
    const bool wasActive = activeInHierarchy();
    // Taken while the old parent is still linked, so that the same position can be restored under
    // the new one.
    const Vector3 worldPosition = transform_.position();
    if (holdsRoles_) world_.NoteHierarchyChange();
    if (parent_)
        parent_->RemoveChild(this);
    else
        world_.RemoveRoot(this);
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else
        world_.AddRoot(this);
    if (holdsRoles_ && parent_) parent_->MarkHoldsRoles();
    if (worldPositionStays) transform_.SetPosition(worldPosition);
    PropagateActive(wasActive);
}

Object* Object::FindChild(std::string_view name) const {
    for (Object* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

void Object::RemoveChild(Object* child) {
    std::erase(children_, child);
}

int Object::GetSiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_.roots();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void Object::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_.roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    // The index is the final position, counted after removal: moving A to 2 in [A, B, C] leaves
    // [B, C], then gives [B, C, A]. Clamping to size - 1 keeps the insert in range.
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    if (index == it - list.begin()) return;  // already there: nothing moves
    list.erase(it);
    list.insert(list.begin() + index, this);
    if (holdsRoles_) world_.NoteReorder(parent_);
}

void Object::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

void Object::MarkHoldsRoles() {
    // Stops at the first flagged object, because its ancestors are flagged already; SetParent
    // keeps that true by marking the new parent.
    for (Object* o = this; o && !o->holdsRoles_; o = o->parent_) o->holdsRoles_ = true;
}

void Object::DontDestroyOnLoad() {
    if (parent_) SetParent(nullptr);
    survives_ = true;
}

void Object::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->object_ = this;
    components_.push_back(std::move(component));
    world_.Register(c);
    c->awoken_ = true;
    c->Awake();
    // Awake runs even on an inactive object. It may have destroyed, disabled or already enabled
    // the component, so the state is checked afresh before OnEnable.
    if (!c->destroyed_ && c->enabled_ && activeInHierarchy() && !c->enabledCalled_) {
        c->MarkEnabled(true);
        c->OnEnable();
    }
}

}  // namespace lanesmith::engine
