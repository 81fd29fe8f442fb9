#pragma once
// Base of the sub-records whose numbers are tamper-checked (progress, wallet, counted
// items, gold-rate bonus, extra). It knows the record's guarded cells so that TamperCheck
// can scan them; nothing else in the game reads it.
//
// Sub-records are identity objects owned by UserStats: never copied or moved, so the
// cell pointers they register stay valid for their whole life.
#include <span>
#include <vector>

#include "player/SecuredCell.h"

namespace lanesmith {

class UserStats_Secured {
public:
    UserStats_Secured(const UserStats_Secured&) = delete;
    UserStats_Secured& operator=(const UserStats_Secured&) = delete;
    // Stops TamperCheck from watching this record.
    virtual ~UserStats_Secured();

    // Checks every guarded value; returns how many had been tampered with (each is
    // repaired and reported).
    int VerifyGuarded() const;
    std::span<SecuredCell* const> GuardedCells() const { return cells_; }

protected:
    UserStats_Secured() = default;
    // Called by the derived constructor for each of its cells.
    void Guard(SecuredCell& cell) { cells_.push_back(&cell); }

private:
    std::vector<SecuredCell*> cells_;
};

}  // namespace lanesmith
