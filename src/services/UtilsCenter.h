#pragma once
// The process-wide registry of utilities by byte id. It is created on first use, with the
// server-corrected clock (UtilsTimer) under UtilsId::TIMER, its only entry.
#include <cstdint>
#include <map>
#include <memory>

#include "services/IUtils.h"

namespace lanesmith {

class UtilsCenter {
public:
    static UtilsCenter& Instance();
    // Creates the registry when there is none.
    static void Init() { Instance(); }

    // The utility registered under `id` as a T, or null.
    template <class T>
    static T* Get(std::uint8_t id) {
        auto& dicts = Instance().dicts;
        auto it = dicts.find(id);
        return it == dicts.end() ? nullptr : dynamic_cast<T*>(it->second.get());
    }

    std::map<std::uint8_t, std::shared_ptr<IUtils>> dicts;

private:
    UtilsCenter();
    bool IsBoundToLiveEngine() const;
};

}  // namespace lanesmith
