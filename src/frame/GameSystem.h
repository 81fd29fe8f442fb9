#pragma once
// Owns the manager registry: its start initialises the managers and reads the local save.
#include "frame/Managers.h"
#include "frame/SingletonSystem.h"

namespace lanesmith {

class GameSystem : public SingletonSystem<GameSystem> {
public:
    using SingletonSystem::SingletonSystem;
    Managers* manager = nullptr;  // authored: the Managers component of this object

    // The registered GameSystem's managers.
    static Managers* Manager() {
        GameSystem* system = Instance();
        return system ? system->manager : nullptr;
    }

    void StartSystem() override {
        SingletonSystem::StartSystem();
        manager->Init();
        manager->LoadDataFromLocal();
    }
};

}  // namespace lanesmith
