/*
 * Starts the adapters in two passes, so any Setup runs after every non-null adapter's Init.
 */
#include "services/ThirdPartySystem.h"

namespace lanesmith {

void ThirdPartySystem::StartSystem() {
    SingletonSystem::StartSystem();
    for (BaseThirdParty* party : parties)
        if (party) party->Init();
    for (BaseThirdParty* party : parties)
        if (party) party->Setup();
}

}  // namespace lanesmith
