#pragma once
// A pool of reusable scene objects of kind T. It keeps every object it ever created and
// hands out the first free (hidden) one in creation order, creating a new one when none is
// free; it never shrinks. Handing out does not show the object: the caller, or the kind's
// ResetInstance, does. Templates are expected to build hidden objects.
#include <cassert>
#include <vector>

#include "frame/FactoryInstance.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lanesmith {

template <class T>
class Factory : public engine::Component {
public:
    std::vector<T*> instances;
    int preloadInstance = 0;                  // authored
    engine::ObjectTemplate instanceTemplate;  // authored
    engine::Object* root = nullptr;           // authored, optional

    void Init() {
        instances.clear();
        instances.reserve(static_cast<std::size_t>(preloadInstance));
        for (int i = 0; i < preloadInstance; ++i) instances.push_back(Create());
    }

    T* GetInstance() {
        for (T* instance : instances)
            if (instance->isAvaiable()) {
                instance->ResetInstance();
                return instance;
            }
        T* instance = Create();
        instances.push_back(instance);
        instance->ResetInstance();
        return instance;
    }

    T* GetInstance(engine::Object* newRoot) {
        T* instance = GetInstance();
        instance->gameObject().SetParent(newRoot, true);
        instance->ResetInstance();
        return instance;
    }

    void ClearAll() {
        for (T* instance : instances)
            if (!instance->isAvaiable()) instance->Clear();
    }

private:
    T* Create() {
        assert(instanceTemplate && "a Factory needs an instanceTemplate before Init");
        engine::Object* object = engine::Object::Instantiate(instanceTemplate, root);
        T* instance = object->GetComponent<T>();
        assert(instance && "the factory's template must build an object with a T component");
        instance->Init();
        return instance;
    }
};

}  // namespace lanesmith
