/*
 * Checks a record's registered cells on request and ends its watching on destruction.
 */
#include "player/UserStats_Secured.h"

#include "player/TamperCheck.h"

namespace lanesmith {

UserStats_Secured::~UserStats_Secured() {
    // The derived class's cells are already destroyed here; Unwatch compares addresses only and
    // does not touch them.
    TamperCheck::Unwatch(*this);
}

int UserStats_Secured::VerifyGuarded() const {
    int tampered = 0;
    for (const SecuredCell* cell : cells_)
        if (!cell->Verify()) ++tampered;
    return tampered;
}

}  // namespace lanesmith
