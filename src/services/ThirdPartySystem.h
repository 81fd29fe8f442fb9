#pragma once
// The hub of the service adapters: it starts them and finds them by class.
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "frame/SingletonSystem.h"
#include "services/BaseThirdParty.h"

namespace lanesmith {

class ThirdPartySystem : public SingletonSystem<ThirdPartySystem> {
public:
    using SingletonSystem::SingletonSystem;

    // Authored: the adapters in their fixed order; the hub never adds or removes one.
    std::vector<BaseThirdParty*> parties;

    // Base start, then Init on every adapter in order, then Setup on every adapter.
    void StartSystem() override;

    // The first adapter whose run-time class is exactly T (a class derived from T does not
    // match), or null when there is none or no hub.
    template <class T>
    static T* Get() {
        static_assert(
            std::is_base_of_v<BaseThirdParty, T>,
            "ThirdPartySystem::Get<T> needs an adapter class derived from BaseThirdParty");
        ThirdPartySystem* hub = Instance();
        if (!hub) return nullptr;
        for (BaseThirdParty* party : hub->parties)
            if (party && typeid(*party) == typeid(T)) return static_cast<T*>(party);
        return nullptr;
    }
};

}  // namespace lanesmith
