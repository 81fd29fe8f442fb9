/*
 * Drops gold as bags and follows them from the split through the throw, flight and collection to
 * the run's gold counter. SpawnCoin throws the first bag at once and the others after a delay
 * each, so the tests step frames until the bags they need are out. Flight tests take a bag from
 * the factory and launch it themselves, which keeps the random throw out of the numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/gui/Text.h"
#include "play/Coin.h"
#include "play/CoinFactory.h"
#include "play/CoinText.h"
#include "play/CoinTextFactory.h"
#include "play/PopupGameplay_DoubleBounceElement.h"

namespace lanesmith {
namespace {

using testing::PlayFixture;

struct SplitCase {
    double value;
    int bags;
    int count;
    double each;
};

// A drop makes fewer bags than asked when the gold is short: 3 in 10 bags gives three bags of 1.
// Rounding per bag means the total may shift, as 11 in 2 bags is 5.5 each, rounded to 6, and pays
// 12, while 10 in 3 bags pays 9.
TEST(GoldSplit, EqualBagsRoundedHalfToEvenAndNeverBelowOne) {
    const SplitCase cases[] = {
        {1000, 5, 5, 200}, {3, 10, 3, 1}, {0.4, 3, 0, 1}, {10, 3, 3, 3}, {11, 2, 2, 6},
        {2, 5, 2, 1},      {0, 5, 0, 1},  {2.5, 1, 1, 2}, {13, 2, 2, 6},  // 6.5 goes to the even 6
    };
    for (const SplitCase& c : cases) {
        const CoinController::Split split = CoinController::SplitDrop(c.value, c.bags);
        EXPECT_EQ(split.count, c.count) << c.value << " in " << c.bags;
        if (split.count > 0) {
            EXPECT_EQ(split.each, c.each) << c.value << " in " << c.bags;
        }
    }
}

// The pool also holds idle bags, so only active objects count. The result keeps the pool's order.
std::vector<Coin*> ActiveBags(PlayFixture& f) {
    std::vector<Coin*> bags;
    for (Coin* coin : f.coins->coinFactory->instances)
        if (coin->gameObject().activeSelf()) bags.push_back(coin);
    return bags;
}

TEST(GoldDrop, BagsComeOutOneAfterAnotherAndEachIsCollectedOnce) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step();
    std::vector<double> added;
    f.coins->SpawnCoin(1000, 5);
    EXPECT_EQ(ActiveBags(f).size(), 1u);  // the first at once
    const int delayFrames = static_cast<int>(f.coins->spawnDelay * 60) + 1;
    f.harness.Step(delayFrames);
    EXPECT_EQ(ActiveBags(f).size(), 2u);
    // Five bags have four delays between them; the last one then still needs its flight and its
    // time on the ground.
    f.harness.AdvanceSeconds(f.coins->spawnDelay * 4 + f.coins->coinFlyTime +
                             f.coins->coinLifeTime + 0.1);
    EXPECT_EQ(f.coins->UserCoin(), 1000);
    EXPECT_TRUE(ActiveBags(f).empty());
    int texts = 0;
    for (CoinText* text : f.coins->coinTextFactory->instances)
        if (text->gameObject().activeSelf()) {
            ++texts;
            EXPECT_EQ(text->text_coin->text(), "+200");
        }
    EXPECT_EQ(texts, 5);
    EXPECT_EQ(f.hud->text_gold->text(), "1000");
    // More time must not add gold, which would mean that a bag was collected twice.
    f.harness.AdvanceSeconds(2);
    EXPECT_EQ(f.coins->UserCoin(), 1000);
}

TEST(GoldDrop, NothingIsDroppedForLessThanHalfAGold) {
    PlayFixture f;
    f.StartRun();
    f.coins->SpawnCoin(0.4, 3);
    EXPECT_TRUE(ActiveBags(f).empty());
    f.coins->SpawnCoin(3, 10);
    f.harness.AdvanceSeconds(2);
    EXPECT_EQ(f.coins->UserCoin(), 3);
}

// A speed of 9.81 against a gravity of 9.81 gives a rise of 1 s and a height of 9.81 / 2, about
// 4.9. The 150 frames watched are 2.5 s, inside the 3 s flight, so the peak is seen before the bag
// stops.
TEST(GoldDrop, ABagThrownStraightUpRisesForItsSpeedOverGravity) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step();
    Coin::gravityMultiply = 1;
    Coin::flyTime = 3;
    Coin* bag = f.coins->coinFactory->GetInstance();
    bag->SetDirection({0, 9.81f, 0});
    bag->SetValue(1);
    const engine::Vector3 start{360, 600, 0};
    bag->Spawn(start);
    // Up is -y: the bag rises while its y falls.
    double apexTime = 0;
    float highest = start.y;
    const double t0 = engine::Time::time();
    for (int i = 0; i < 150; ++i) {
        f.harness.Step();
        const float y = bag->transform().position().y;
        if (y < highest) {
            highest = y;
            apexTime = engine::Time::time() - t0;
        }
    }
    EXPECT_NEAR(apexTime, 1.0, 1.5 / 60);
    EXPECT_NEAR(start.y - highest, 9.81f / 2, 0.1f);
    EXPECT_EQ(bag->transform().position().x, start.x);
}

// The rise would take 1 s but the flight lasts 0.5 s, so about half the upward speed is left when
// the bag stops.
TEST(GoldDrop, AShortFlightStopsWhileStillRising) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step();
    Coin::gravityMultiply = 1;
    Coin::flyTime = 0.5f;
    Coin* bag = f.coins->coinFactory->GetInstance();
    bag->SetDirection({0, 9.81f, 0});
    bag->Spawn({360, 600, 0});
    f.harness.AdvanceSeconds(0.5);
    EXPECT_GT(bag->Direction().y, 0);  // still going up when the flight ended
    const float y = bag->transform().position().y;
    f.harness.AdvanceSeconds(0.1);
    EXPECT_EQ(bag->transform().position().y, y);  // lies still
}

TEST(GoldDrop, SidewaysBagsGetMoreLift) {
    PlayFixture f;
    f.StartRun();
    f.harness.Step();
    // x = -1 + 2u, y = 0.45 + 0.35v: a bag straight up, then one thrown to the far right.
    engine::Random::Script({0.5f, 1.0f, 1.0f, 1.0f});
    // The scripted draws give directions (0, 0.8) and (1, 0.8). The upward part of the sideways
    // throw is raised by 1.3, so it starts at 1.04 times spawnForce, before gravity.
    f.coins->SpawnCoin(2, 2);
    ASSERT_TRUE(f.harness.StepUntil([&] { return ActiveBags(f).size() == 2; }, 60));
    engine::Random::ClearScript();
    const std::vector<Coin*> bags = ActiveBags(f);
    const float force = f.coins->spawnForce;
    EXPECT_EQ(bags[0]->Value(), 1);
    EXPECT_FLOAT_EQ(bags[0]->Direction().x, 0);
    // Thrown during the frame's routines, it has flown twice since: at once and at the
    // frame's end; each step takes one frame of gravity off.
    const float gravityStep = f.coins->coinGravityMultiply * Coin::kGravity / 60.0f;
    EXPECT_FLOAT_EQ(bags[1]->Direction().x, force);
    EXPECT_NEAR(bags[1]->Direction().y, 0.8f * force * 1.3f - 2 * gravityStep, 1e-2);
}

TEST(GoldCounter, PulsesOnEveryCollectedBagButNotAtTheStart) {
    PlayFixture f;
    f.StartRun();
    EXPECT_EQ(f.hud->text_gold->text(), "0");
    EXPECT_FALSE(f.hud->bounceEle_goldIcon->enabled());
    f.coins->AddCoin(7);
    EXPECT_TRUE(f.hud->bounceEle_goldIcon->enabled());
    EXPECT_EQ(f.hud->text_gold->text(), "7");
}

}  // namespace
}  // namespace lanesmith
