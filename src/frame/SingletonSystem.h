#pragma once
// Base of every system: one registered instance per kind T, reached through Instance(),
// surviving scene changes. A second object of a kind that is already registered destroys
// itself at creation. Concrete systems override StartSystem and call the base first, so
// that progress() is 1 before their own start-up work runs.
#include "frame/ISystem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"

namespace lanesmith {

template <class T>
class SingletonSystem : public engine::Component, public ISystem {
public:
    // `initAtStart`: the system starts itself as soon as it is created.
    explicit SingletonSystem(bool initAtStart = false) : initAtStart(initAtStart) {}

    // The registered instance; when none is, the first active object of kind T found in
    // the scene is registered (possibly none). The scene is searched at most once a frame:
    // a game without the system (a test, a benchmark) asks often and would search often.
    static T* Instance() {
        if (!instance_ && searchedFrame_ != engine::Time::frameCount()) {
            instance_ = engine::Scene::FindObjectOfType<T>();
            searchedFrame_ = engine::Time::frameCount();
        }
        return instance_;
    }

    float progress() const override { return m_progress; }
    void StartSystem() override { m_progress = 1; }
    void ShutdownSystem() override {}

    const bool initAtStart;

protected:
    void Awake() override {
        if (instance_) {
            engine::Object::Destroy(&gameObject());
            return;
        }
        instance_ = static_cast<T*>(this);
        if (initAtStart) StartSystem();
        gameObject().DontDestroyOnLoad();
    }
    // Clears the registration whichever object of the kind is destroyed.
    void OnDestroy() override {
        instance_ = nullptr;
        searchedFrame_ = -1;
    }

    float m_progress = 0;

private:
    static inline T* instance_ = nullptr;
    static inline int searchedFrame_ = -1;
};

}  // namespace lanesmith
