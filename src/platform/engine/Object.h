#pragma once
// A scene object: a name, an active flag, a parent and ordered children, a Transform and
// the components it owns. Objects are owned by the World; Destroy only schedules, and the
// object is removed at the end of the frame. Identity objects: no copies.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace lanesmith::engine {

class Object;
// An object template: a factory function that builds an object tree under `parent`.
using ObjectTemplate = std::function<Object*(Object* parent)>;

class Object {
public:
    // Creates an active object under `parent` (a root object when null) in the current world.
    static Object* Create(std::string name, Object* parent = nullptr);
    static Object* Instantiate(const ObjectTemplate& objectTemplate, Object* parent = nullptr);
    // Schedules `object` and its children for removal at the end of the frame.
    static void Destroy(Object* object);

    explicit Object(World& world, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent, so asking costs nothing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    Object* parent() const { return parent_; }
    void SetParent(Object* parent, bool worldPositionStays = true);
    const std::vector<Object*>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    Object* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    Object* FindChild(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Objects marked so survive SceneManager::LoadScene (only root objects can be marked;
    // a child is moved to the root first).
    void DontDestroyOnLoad();
    bool survivesSceneLoad() const { return survives_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }

    // The first component that is a T (or derives from it), or null.
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (Object* child : children_)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    World& world() const { return world_; }

private:
    friend class World;
    void Attach(std::unique_ptr<Component> component);
    void PropagateActive(bool wasActive);
    void RemoveChild(Object* child);
    // Notes that this object or one below it holds a component that the drawing walks
    // look for (one with role bits), up to the root.
    void MarkHoldsRoles();

    World& world_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool survives_ = false;
    // A component with role bits was attached here or below (it is never cleared): only
    // changes to such objects can change the drawing walks' lists.
    bool holdsRoles_ = false;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Transform transform_{*this};
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace lanesmith::engine
