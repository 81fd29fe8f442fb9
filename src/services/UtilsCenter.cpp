#include "services/UtilsCenter.h"

#include "services/UtilsId.h"
#include "services/UtilsTimer.h"

namespace lanesmith {

UtilsCenter::UtilsCenter() {
    dicts[UtilsId::TIMER] = UtilsTimer::Create();
}

// The clock's helper object dies only with its engine; a registry whose clock lost it
// belongs to a game that has ended, and the next use starts afresh.
bool UtilsCenter::IsBoundToLiveEngine() const {
    auto it = dicts.find(UtilsId::TIMER);
    auto* timer = it == dicts.end() ? nullptr : dynamic_cast<UtilsTimer*>(it->second.get());
    return timer && timer->helper;
}

UtilsCenter& UtilsCenter::Instance() {
    static std::unique_ptr<UtilsCenter> instance;
    if (!instance || !instance->IsBoundToLiveEngine()) {
        instance.reset();
        instance.reset(new UtilsCenter());
    }
    return *instance;
}

}  // namespace lanesmith
