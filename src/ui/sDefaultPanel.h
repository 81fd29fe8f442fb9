#pragma once
#include "ui/Panel.h"

namespace lanesmith {

// A panel that makes itself the default panel when it is initialised. A subclass that
// overrides OnPostInit calls this one first.
class sDefaultPanel : public Panel {
public:
    void OnPostInit() override;
};

}  // namespace lanesmith
