/*
 * Puts two process-wide statics, SystemGenerator's init flag and Datas, back between engine runs.
 */
#include "support/ProcessState.h"

#include "data/Datas.h"
#include "frame/SystemGenerator.h"

namespace lanesmith::testing {

void ResetProcessState() {
    SystemGenerator::isInitSystem = false;
    Datas::Reset();
}

}  // namespace lanesmith::testing
