#pragma once
// Finding objects of the current world by the kind of one of their components.
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/World.h"

namespace lanesmith::engine {

class Scene {
public:
    // The first active object's component of kind T (or derived from it), or null.
    template <class T>
    static T* FindObjectOfType() {
        return Engine::Current().world().FindObjectOfType<T>();
    }
    template <class T>
    static std::vector<T*> FindObjectsOfType() {
        return Engine::Current().world().FindObjectsOfType<T>();
    }
};

}  // namespace lanesmith::engine
