/*
 * Spawns monsters and fights them with sword taps, checking their kind, hit points and gold, the
 * order of levels, the HUD and the sliding map backdrop. Monster levels are grouped in tens: level
 * 23 is wave (23 - 1) % 10 + 1 = 3 of map level (23 - 1) / 10 + 1 = 3. A kill brings in the next
 * level inside the same tap, whereas the death animation and the backdrop slide need stepped time.
 * Tests about progress use StrongFixture; those about single hits or spawning use the plain
 * fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlayTestSupport.h"
#include "data/MonsterDataDictionary.h"
#include "platform/engine/Random.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "play/CombatText.h"
#include "play/CombatTextFactory.h"
#include "play/MobType.h"
#include "play/Monster.h"

namespace lanesmith {
namespace {

using testing::PlayFixture;

// Every sword kills: the top of the weapon ladder against the first maps.
struct StrongFixture : PlayFixture {
    // The high comboMark keeps auto-combos from starting, since their extra hits would kill more
    // than one monster per tap.
    StrongFixture() {
        Stats().Progress().SetWeaponGrade(10);
        Stats().Progress().SetWeaponEnhance(10);
        blocks->comboMark = 1000;
    }
    // Taps swords until the monster on screen is of level `level`.
    void KillUpTo(int level) {
        while (combat->MonsterLevel() < level) TapSword();
    }
};

struct SpawnCase {
    const char* name;
    int level;
    bool chest;  // what the 10 % draw says (ignored for a boss)
    double rowHp, rowGold;
    double hpBoss, goldBoss;
    double hp, gold;
    int bags;
};

class MonsterSpawn : public ::testing::TestWithParam<SpawnCase> {};

// Hit points are the row's value times 1 + 0.25 per place in the group, rounded once at the end.
// Level 2 gives 10 * 1.25 = 12.5, so 12; level 4 gives 10 * 1.75 = 17.5, so 18. A chest multiplies
// the gold before rounding: 2 * 1.25 * 5 = 12.5, so 12. A boss uses its own factor instead of the
// place: 10 * 8 = 80.
TEST_P(MonsterSpawn, ScalesTheTierByPositionAndKindRoundingHalvesToEven) {
    const SpawnCase& c = GetParam();
    PlayFixture f;
    f.StartRun();
    MonsterData row;
    row.Id = row.Level = 1;
    row.Hp = c.rowHp;
    row.Gold = c.rowGold;
    // One row replaces the whole table and has to serve level 20 as well as level 2.
    Datas::Get<MonsterDataDictionary>()->SetDatas({row});
    f.monsters->hpMultiplyPerNormalMobLevel = 0.25;
    f.monsters->coinMultiplyPerNormalMobLevel = 0.25;
    f.monsters->coinMultiplyPerChestMob = 5;
    f.monsters->hpMultiplyBoss = c.hpBoss;
    f.monsters->coinMultiplyPerBossMob = c.goldBoss;
    const bool boss = (c.level - 1) % 10 == 9;
    // The script must match the order of the draws. A boss takes one, for its look; the others
    // first draw for the chest, where 0.0 is inside the 10 % and 0.5 is outside, and then for the
    // look. The closing 0 selects the first sprite of the list.
    if (boss)
        engine::Random::Script({0});
    else
        engine::Random::Script({c.chest ? 0.0f : 0.5f, 0});
    f.monsters->SpawnMonster(c.level);
    engine::Random::ClearScript();
    const Monster* monster = f.monsters->CurrentMonster();
    EXPECT_EQ(monster->MaxHp(), c.hp);
    EXPECT_EQ(monster->CurrentHp(), c.hp);
    EXPECT_EQ(monster->Gold(), c.gold);
    EXPECT_EQ(monster->MaxGoldBag(), c.bags);
    EXPECT_EQ(f.monsters->IsCurrentMonsterABoss(), boss);
    EXPECT_EQ(f.monsters->IsCurrentMonsterAChest(), !boss && c.chest);
    const auto& looks = boss ? f.monsters->spr_Bosses
                             : (c.chest ? f.monsters->spr_Chests : f.monsters->spr_normal_Monsters);
    EXPECT_EQ(monster->sr->sprite(), looks[0]);
}

// Bag counts of the tuning: 3 for a normal monster, 8 for a chest, 12 for a boss.
INSTANTIATE_TEST_SUITE_P(
    Rounding, MonsterSpawn,
    ::testing::Values(SpawnCase{"ThirdOfGroup", 3, false, 10, 2, 8, 10, 15, 3, 3},
                      SpawnCase{"HalfHpDownToEven", 2, false, 10, 2, 8, 10, 12, 2, 3},
                      SpawnCase{"HalfUpToEven", 4, false, 10, 2, 8, 10, 18, 4, 3},
                      SpawnCase{"ChestHasNormalHpAndFiveTimesTheGold", 2, true, 10, 2, 8, 10, 12,
                                12, 8},
                      SpawnCase{"BossDoesNotGrowWithPosition", 10, false, 10, 2, 8, 10, 80, 20, 12},
                      SpawnCase{"BossRoundsHalvesToo", 20, false, 10.5, 2.5, 3, 1, 32, 2, 12}),
    [](const ::testing::TestParamInfo<SpawnCase>& info) { return std::string(info.param.name); });

// The boss place wins over the chest draw: level 10 stays a boss even with chest set. Level 101
// starts a new group, as (101 - 1) % 10 = 0.
TEST(MonsterKinds, TheTenthOfEveryGroupIsTheBoss) {
    struct Case {
        int level;
        bool chest;
        int type;
    };
    for (const Case& c : {Case{1, false, MobType::NORMAL}, Case{1, true, MobType::CHEST},
                          Case{9, true, MobType::CHEST}, Case{10, false, MobType::BOSS},
                          Case{10, true, MobType::BOSS}, Case{11, true, MobType::CHEST},
                          Case{20, false, MobType::BOSS}, Case{101, false, MobType::NORMAL}})
        EXPECT_EQ(MonsterController::GetMobType(c.level, c.chest), c.type) << c.level;
}

TEST(Combat, LevelsRunInOrderAndTheBossClosesTheMap) {
    StrongFixture f;
    f.StartRun(1);
    int bosses = 0;
    for (int level = 1; level <= 10; ++level) {
        ASSERT_EQ(f.combat->MonsterLevel(), level);
        EXPECT_EQ(f.monsters->IsCurrentMonsterABoss(), level == 10);
        // Counted before the tap, because the kill replaces the current monster at once.
        bosses += f.monsters->IsCurrentMonsterABoss();
        f.TapSword();
    }
    EXPECT_EQ(bosses, 1);
    EXPECT_EQ(f.combat->MonsterLevel(), 11);
    EXPECT_EQ(f.combat->CurrentMapLevel(), 2);
    EXPECT_EQ(f.combat->MonsterKill(), 10);
    EXPECT_EQ(f.combat->BossKill(), 1);
    EXPECT_EQ(f.hud->text_previousMap->text(), "2");
    EXPECT_EQ(f.hud->text_nextMap->text(), "3");
    EXPECT_EQ(f.hud->text_wave->text(), "Wave 1/10");
}

TEST(Combat, TheHudAtLevel23ShowsWaveThreeOfMapThree) {
    PlayFixture f;
    f.StartRun(23);
    EXPECT_EQ(f.hud->text_wave->text(), "Wave 3/10");
    ASSERT_EQ(f.hud->image_waves.size(), 10u);
    for (std::size_t i = 0; i < f.hud->image_waves.size(); ++i)
        EXPECT_EQ(f.hud->image_waves[i]->sprite(),
                  i < 3 ? f.hud->sprite_wave_unlock : f.hud->sprite_wave_lock)
            << "pip " << i;
    EXPECT_EQ(f.hud->text_previousMap->text(), "3");
    EXPECT_EQ(f.hud->text_nextMap->text(), "4");
    EXPECT_EQ(f.combat->CurrentMapLevel(), 3);
}

// The shipped maps span two map levels each: Meadow 1-2, Forest 3-4, Desert 5-6 ...
struct PreviewCase {
    int level;
    const char* current;
    const char* currentIcon;
    const char* next;
    const char* nextIcon;
};

// An image without a sprite yields an empty id, so a missing icon shows up as a failed comparison
// and not as a null access.
std::string IconOf(const engine::Image* image) {
    return image->sprite() ? image->sprite()->id : std::string();
}

void ExpectPreview(const testing::PlayWorld& f, const PreviewCase& c, const char* how) {
    EXPECT_EQ(f.hud->text_previousMap->text(), c.current) << how << " level " << c.level;
    EXPECT_EQ(IconOf(f.hud->image_previousMap), c.currentIcon) << how << " level " << c.level;
    EXPECT_EQ(f.hud->text_nextMap->text(), c.next) << how << " level " << c.level;
    EXPECT_EQ(IconOf(f.hud->image_nextMap), c.nextIcon) << how << " level " << c.level;
}

TEST(MapPreview, NamesTheNextMapLevelWithTheIconOfItsOwnMap) {
    const PreviewCase cases[] = {
        {1, "1", "map_icon_01", "2", "map_icon_01"},   // the next level is still Meadow
        {10, "1", "map_icon_01", "2", "map_icon_01"},  // the boss before it
        {11, "2", "map_icon_01", "3", "map_icon_02"},  // across a map level, same map
        {20, "2", "map_icon_01", "3", "map_icon_02"},
        {21, "3", "map_icon_02", "4", "map_icon_02"},  // across a map row
        {31, "4", "map_icon_02", "5", "map_icon_03"},
        {1491, "150", "map_icon_05", "151", "map_icon_05"},  // past the table: its last map
    };
    // Each row is checked along two paths, since the preview is set both when a run starts and
    // when a kill brings the next level in. Level 31 shows map level 4 with the second icon and,
    // next to it, map level 5 with the third.
    for (const PreviewCase& c : cases) {
        {
            // The inner scope ends this world before the second one is built.
            StrongFixture started;
            started.StartRun(c.level);
            ExpectPreview(started, c, "started at");
        }
        // The kill before it brings the level in (one hit kills only on the first maps).
        if (c.level == 1 || c.level > 100) continue;
        StrongFixture reached;
        reached.StartRun(c.level - 1);
        reached.TapSword();
        ASSERT_EQ(reached.combat->MonsterLevel(), c.level);
        ExpectPreview(reached, c, "reached");
    }
}

TEST(Combat, AKillAdvancesTheMonsterAndHitsCountInFull) {
    StrongFixture f;
    f.StartRun(1);
    Monster* first = f.combat->CurrentMonster();
    const double hp = first->MaxHp();
    f.TapSword();
    // The hit has to exceed the monster's hit points, or the next check could not tell a full
    // count from a capped one.
    EXPECT_GT(f.combat->Damage(), hp);
    EXPECT_DOUBLE_EQ(f.combat->TotalDamage(), f.combat->Damage());  // not capped at the hp
    EXPECT_TRUE(first->IsDead());
    EXPECT_NE(f.combat->CurrentMonster(), first);
    // The dying monster stays in front while it plays its death, then goes back.
    EXPECT_TRUE(first->gameObject().activeSelf());
    // The newcomer is already on screen behind the dying monster, so the sorting order decides
    // which of the two is seen.
    EXPECT_EQ(first->sr->sortingOrder(), f.monsters->sprite_order_front);
    EXPECT_EQ(f.combat->CurrentMonster()->sr->sortingOrder(), f.monsters->sprite_order_behind);
    f.harness.AdvanceSeconds(f.monsters->monster_disappear_time + 0.05);
    EXPECT_FALSE(first->gameObject().activeSelf());
}

TEST(Combat, HazardsNeverHurtTheMonster) {
    PlayFixture f;
    f.StartRun(1);
    const double hp = f.combat->CurrentMonster()->CurrentHp();
    f.TapHazard(BlockState::Trap);
    EXPECT_EQ(f.combat->CurrentMonster()->CurrentHp(), hp);
    EXPECT_EQ(f.combat->TotalDamage(), 0);
    f.harness.AdvanceSeconds(1);
    // Poison comes second because it ends the run, after which the trap tap would be ignored.
    f.TapHazard(BlockState::Poison);
    EXPECT_EQ(f.combat->CurrentMonster()->CurrentHp(), hp);
    EXPECT_EQ(f.combat->TotalDamage(), 0);
}

TEST(Combat, AHitShowsItsDamageAndTheHitPointsLeft) {
    PlayFixture f;
    f.StartRun(1);
    Monster* monster = f.combat->CurrentMonster();
    f.TapSword();
    EXPECT_EQ(f.hud->text_hp->text(), std::to_string(static_cast<int>(monster->CurrentHp())));
    EXPECT_FLOAT_EQ(f.hud->image_hpbar->fillAmount(),
                    static_cast<float>(monster->CurrentHp() / monster->MaxHp()));
    int rising = 0;
    for (CombatText* text : f.combat->factory->instances)
        if (text->gameObject().activeSelf()) {
            ++rising;
            EXPECT_EQ(text->text->text(), "10");
        }
    EXPECT_EQ(rising, 1);
}

std::string SpriteId(const engine::SpriteRenderer* sr) {
    return sr->sprite() ? sr->sprite()->id : std::string();
}

// The first image enters from swapMapMoveDistance and comes to rest at 0. No map was left behind,
// so the outgoing field has no sprite.
TEST(Backdrop, TheFirstMonsterSlidesInItsMapsImage) {
    PlayFixture f;
    f.StartRun(21);  // the first level of the second map
    EXPECT_EQ(SpriteId(f.combat->currentMapField), "map_bg_02");
    EXPECT_EQ(SpriteId(f.combat->previousMapField), "");
    EXPECT_TRUE(f.combat->IsSwappingMap());
    EXPECT_FLOAT_EQ(f.combat->currentMapField->transform().localPosition().x,
                    f.combat->swapMapMoveDistance);
    f.harness.AdvanceSeconds(f.combat->swapMapTime + 0.05);
    EXPECT_FALSE(f.combat->IsSwappingMap());
    EXPECT_EQ(f.combat->currentMapField->transform().localPosition().x, 0);
}

TEST(Backdrop, SlidesWhereANewMapBeginsAndShowsThatMapsOwnImage) {
    StrongFixture f;
    // The shipped maps span two tiers each: levels 1-20 Meadow, 21-40 Forest, 41-60 Desert.
    f.StartRun(29);
    // Lets the opening slide finish, so that a swap seen later can only come from a kill.
    f.harness.AdvanceSeconds(1);
    // Going from 29 to 31 crosses from map level 3 to 4, but both belong to the same map, so no
    // slide may start.
    f.KillUpTo(31);
    EXPECT_FALSE(f.combat->IsSwappingMap());
    EXPECT_EQ(SpriteId(f.combat->currentMapField), "map_bg_02");

    f.result->Hide();
    f.StartRun(40);
    f.harness.AdvanceSeconds(1);
    // Level 40 is the last one of the second map, so a single kill crosses into the third.
    f.KillUpTo(41);
    EXPECT_TRUE(f.combat->IsSwappingMap());
    // The new map's image comes in, the one of the map left behind goes out.
    EXPECT_EQ(SpriteId(f.combat->currentMapField), "map_bg_03");
    EXPECT_EQ(SpriteId(f.combat->previousMapField), "map_bg_02");
    f.harness.AdvanceSeconds(f.combat->swapMapTime + 0.05);
    EXPECT_EQ(f.combat->currentMapField->transform().localPosition().x, 0);
    // The outgoing image leaves to the negative side; the check accepts it from 95% of the full
    // distance onwards.
    EXPECT_LE(f.combat->previousMapField->transform().localPosition().x,
              -f.combat->swapMapMoveDistance * 0.95f);
}

}  // namespace
}  // namespace lanesmith
