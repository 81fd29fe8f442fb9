#pragma once
// Placed right after the DataLoader of the main scene: once the tables are loaded, and
// before any screen starts and reads the record, sets right the values of the loaded record
// that no play can reach (RecordRepair), keeping the save as it was beside it.
#include <functional>

#include "platform/engine/Component.h"
#include "player/RecordRepair.h"

namespace lanesmith {

class RecordRepairOnLoad : public engine::Component {
public:
    // Authored: the longest waits (from the tuning); the clock is read by `restClock`.
    RecordRepair::Waits waits;
    std::function<std::optional<std::int64_t>()> restClock;

protected:
    void Start() override;
};

}  // namespace lanesmith
