#pragma once
// Placed right after the DataLoader of the main scene: once the tables are loaded, and
// before any screen starts and reads the record, sets right the values of the loaded record
// that no play can reach (RecordRepair), keeping the save as it was beside it.
#include "platform/engine/Component.h"

namespace lanesmith {

class RecordRepairOnLoad : public engine::Component {
protected:
    void Start() override;
};

}  // namespace lanesmith
