#pragma once
// The run's gold. A dying monster's gold is split into bags of equal value (rounded to
// whole numbers, halves to even), thrown out one after another; each bag adds its value
// to `userCoin` when it is collected. Only collected gold counts for the run: the run
// controller pays `UserCoin` out after the end overlay, once.
#include <string>

#include "platform/engine/Routine.h"
#include "play/BaseController.h"

namespace lanesmith {

namespace engine {
class Transform;
}

class CoinFactory;
class CoinTextFactory;

class CoinController : public BaseController {
public:
    CoinFactory* coinFactory = nullptr;          // authored
    CoinTextFactory* coinTextFactory = nullptr;  // authored
    engine::Transform* spawnPoint = nullptr;     // authored: where bags start

    // Tuning.
    float coinLifeTime = 0.3f;
    float coinFlyTime = 0.8f;
    float coinGravityMultiply = 70;
    float coinTextLifeTime = 0.7f;
    float coinTextFlySpeed = 120;
    float spawnForce = 420;
    float spawnDelay = 0.04f;
    std::string soundFxCoin;  // played as a bag is collected; empty: none

    // Drops `value` gold as up to `spawnNumb` bags (spawnNumb > 0).
    void SpawnCoin(double value, int spawnNumb);
    // A collected bag: adds `value` to the run's gold and shows the total with a pulse.
    void AddCoin(double value);
    double UserCoin() const { return userCoin; }

    // How a drop is split: `count` bags of `each` gold.
    struct Split {
        int count = 0;
        double each = 0;
    };
    static Split SplitDrop(double value, int spawnNumb);

protected:
    void OnInit() override;
    void OnSetupGame() override;

private:
    engine::Routine Drop(int count, double each);

    double userCoin = 0;
};

}  // namespace lanesmith
