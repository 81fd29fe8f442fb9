#pragma once
// The gold-rate bonus from the shop: a rate in percent and the runs it still applies to.
// A bonus of the same rate stacks its runs; a different rate replaces the old bonus.
#include "player/SecuredValue.h"
#include "player/UserStats_Secured.h"

namespace lanesmith {

class UserBuff : public UserStats_Secured {
public:
    // Both values 0 (UserStats::Default sets the rate to 100).
    UserBuff();

    int Multiply() const { return multiply_.Get(); }
    void SetMultiply(int value) { multiply_.Set(value); }
    int Times() const { return times_.Get(); }
    void SetTimes(int value) { times_.Set(value); }

    bool CanStack(int multiply) const { return multiply == Multiply(); }
    // Same rate: the runs add up. Another rate: it replaces the bonus, old runs are lost.
    void AddStack(int multiply, int times);
    // No bonus in force: the rate is 100 percent or no run is left.
    bool IsDefault() const { return Multiply() == 100 || Times() == 0; }

    bool operator==(const UserBuff& other) const {
        return Multiply() == other.Multiply() && Times() == other.Times();
    }

private:
    SecuredValue<int> multiply_{"buff.Multiply"};
    SecuredValue<int> times_{"buff.Times"};
};

}  // namespace lanesmith
