/*
 * Gives static access to the on-screen log and initialises it when the system starts; Log() is
 * null without a system instance or a wired log.
 */
#pragma once
#include "frame/HelperLog.h"
#include "frame/SingletonSystem.h"

namespace lanesmith {

// Holds the on-screen log.
class HelperSystem : public SingletonSystem<HelperSystem> {
public:
    using SingletonSystem::SingletonSystem;
    HelperLog* log = nullptr;  // authored

    static HelperLog* Log() {
        HelperSystem* system = Instance();
        return system ? system->log : nullptr;
    }

    void StartSystem() override {
        SingletonSystem::StartSystem();
        if (log) log->Init();
    }
};

}  // namespace lanesmith
