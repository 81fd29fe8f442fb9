#include "player/UserWallet.h"

#include <cmath>

namespace lanesmith {

UserWallet::UserWallet() {
    Guard(gold_.cell());
}

void UserWallet::SetGold(double value) {
    const double old = gold_.Get();
    // NaN never equals itself; without the second test a NaN would re-raise forever.
    if (value == old || (std::isnan(value) && std::isnan(old))) return;
    onGoldChanged.Invoke(value);
    gold_.Set(value);
}

void UserWallet::AddGold(double amount) {
    SetGold(Gold() + amount);
}

bool UserWallet::SpendGold(double cost) {
    const double gold = Gold();
    if (!(gold >= cost)) return false;
    SetGold(gold - cost);
    return true;
}

}  // namespace lanesmith
