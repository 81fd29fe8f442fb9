#pragma once
// The player's gold. Setting a different value raises onGoldChanged with the new value
// *before* storing it, so a listener reading Gold() during the event still sees the old
// amount; setting the same value raises nothing.
#include "frame/OnAction.h"
#include "player/SecuredValue.h"
#include "player/UserStats_Secured.h"

namespace lanesmith {

class UserWallet : public UserStats_Secured {
public:
    UserWallet();

    double Gold() const { return gold_.Get(); }
    void SetGold(double value);
    // SetGold(Gold() + amount).
    void AddGold(double amount);
    // Takes `cost` when the wallet holds at least that much; false (and no change) if not.
    bool SpendGold(double cost);

    bool operator==(const UserWallet& other) const { return Gold() == other.Gold(); }

    OnAction<double> onGoldChanged;

private:
    SecuredValue<double> gold_{"wallet.Gold"};
};

}  // namespace lanesmith
