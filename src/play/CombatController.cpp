/*
 * Turns sword hits into damage, kills and monster levels, and shows each hit as a rising number.
 * The block event wired in OnInit leads to OnBlockHit, which hurts the current monster, then
 * either refreshes its HP or raises the level and loads the next one. LoadMonster also fills the
 * HUD and slides the backdrop when a run begins or the map row changes. OnSetupGame has to run
 * before OnStartGame, because the first monster spawns at the level it sets.
 */
#include "play/CombatController.h"

#include <algorithm>

#include "data/Datas.h"
#include "data/MapDataDictionary.h"
#include "data/WeaponDataDictionary.h"
#include "frame/DynamicResourceSystem.h"
#include "frame/RoutineUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/Text.h"
#include "platform/render/SpriteRenderer.h"
#include "play/BlockController.h"
#include "play/CombatText.h"
#include "play/CombatTextFactory.h"
#include "play/GameplayController.h"
#include "play/Monster.h"
#include "play/MonsterController.h"
#include "play/PopupGameplay.h"
#include "player/UserManager.h"
#include "screens/PopupLoading.h"
#include "screens/PopupTutorial.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"

namespace lanesmith {

namespace {

// Looks the weapon up afresh on each call, from the enhance and grade values that GetWeaponValue
// writes into the two locals.
const WeaponData& PlayerWeapon() {
    int enhance = 0;
    int grade = 0;
    UserManager::Find()->Stats().Progress().GetWeaponValue(enhance, grade);
    return Datas::Get<WeaponDataDictionary>()->GetWeaponWithEnhanceGrade(enhance, grade);
}

}  // namespace

void CombatController::OnInit() {
    CombatText::flySpeed = combatTextFlySpeed;
    CombatText::lifeTime = combatTextLifetime;
    CombatText::scaleSpeed = combatTextScaleSpeed;
    factory->Init();
    risingNumbers.reserve(factory->instances.size() * 2);
    // Subscribed here and not in the per-run hooks: a second subscription would make each sword
    // deal its damage twice.
    controller->blockController->OnHitBlockAll.Subscribe(
        [this](BlockState state) { OnBlockHit(state); });
}

void CombatController::OnSetupGame() {
    factory->ClearAll();
    totalDamage = 0;
    monsterLevel = controller->Config().startLevel;
    monsterKill = bossKill = chestKill = 0;
    // Far enough in the past that the first number of a run falls outside the stacking window and
    // starts at offset index 0.
    lastCombatTextTime = -1e9;
    combatTextStack = 0;
    sr_weapon->SetSprite(DynamicResourceSystem::GetSprite(PlayerWeapon().ImageName));
}

void CombatController::OnStartGame() {
    LoadMonster(true);
    // Read once per run, so hits keep this damage until the next start.
    damage = PlayerWeapon().Damage;
}

void CombatController::LoadMonster(bool firstLoad) {
    MonsterController* monsters = controller->monsterController;
    monsters->SpawnMonster(monsterLevel);
    currentMonster = monsters->CurrentMonster();
    UpdateHp();
    currentMapLevel = (monsterLevel - 1) / 10 + 1;

    PopupGameplay* hud = controller->Hud();
    UISystem::ShowPopup<PopupGameplay>();
    // What must cover the HUD stays above it: a tutorial page, and the loading curtain
    // while it fades out over the run's first monster.
    if (auto* tutorial = UISystem::GetPopup<PopupTutorial>(); tutorial && tutorial->isOpened())
        tutorial->gameObject().SetAsLastSibling();
    // Done after the tutorial's call, so the curtain ends up on top when both are open.
    if (auto* loading = UISystem::GetPopup<PopupLoading>(); loading && loading->isOpened())
        loading->gameObject().SetAsLastSibling();
    // Level 20 gives (20 - 1) % 10 + 1 = 10, the last wave of map level 2; level 21 gives wave 1
    // of map level 3.
    hud->ShowStageUnlock((monsterLevel - 1) % 10 + 1);

    const MapDataDictionary* maps = Datas::Get<MapDataDictionary>();
    const MapData& map = maps->GetMapWithMonsterLevel(monsterLevel);
    hud->ShowCurrentMap(DynamicResourceSystem::GetSprite(map.MapIcon), currentMapLevel);
    // A map row spans several map levels, so the preview names the map level reached after
    // this one's boss, with the icon of the row it lies on (often the same row again).
    const MapData& next = maps->GetMapWithMonsterLevel(currentMapLevel * 10 + 1);
    hud->ShowNextMap(DynamicResourceSystem::GetSprite(next.MapIcon), currentMapLevel + 1);

    if (firstLoad) {
        previousMapField->SetSprite(nullptr);
        currentMapField->SetSprite(DynamicResourceSystem::GetSprite(map.MapImage));
    } else if (const MapData& before = maps->GetMapWithMonsterLevel(monsterLevel - 1);
               monsterLevel >= 2 && &before != &map) {
        // A new map row begins at this level (every 20 levels with the shipped table): its
        // own backdrop comes in and the one of the row left behind goes out, so the
        // backdrop always matches the map the HUD names.
        currentMapField->SetSprite(DynamicResourceSystem::GetSprite(map.MapImage));
        previousMapField->SetSprite(DynamicResourceSystem::GetSprite(before.MapImage));
    } else {
        // Same row as before: the backdrop stays, and a slide still under way is left to finish.
        return;
    }
    // Two slides at once would both move the same transforms, and the older one would clear the
    // newer one's handle when it ended.
    if (swapRoutine) StopRoutine(swapRoutine);
    swapRoutine = StartRoutine(SwapMap());
}

void CombatController::UpdateHp() {
    controller->Hud()->ShowHp(currentMonster->CurrentHp(), currentMonster->MaxHp());
}

// Moves both backdrops left at one speed, the new one starting a full move distance to the right.
// With the default tuning that is 720 / 0.6 = 1200 units a second, or 20 units in a frame of 1/60
// s.
engine::Routine CombatController::SwapMap() {
    engine::Transform& previous = previousMapField->transform();
    engine::Transform& current = currentMapField->transform();
    previous.SetLocalPosition({0, 0, 0});
    current.SetLocalPosition({swapMapMoveDistance, 0, 0});
    const float speed = swapMapMoveDistance / swapMapTime;
    float timer = swapMapTime;
    while (timer > 0) {
        const float dt = engine::Time::deltaTime();
        engine::Vector3 p = previous.localPosition();
        p.x -= speed * dt;
        previous.SetLocalPosition(p);
        engine::Vector3 c = current.localPosition();
        c.x -= speed * dt;
        // A long frame could carry the new backdrop past its resting place at 0.
        if (c.x < 0) c.x = 0;
        current.SetLocalPosition(c);
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
        timer -= engine::Time::deltaTime();
    }
    current.SetLocalPosition({0, 0, 0});
    // An empty handle makes IsSwappingMap false and tells LoadMonster there is nothing to stop.
    swapRoutine = {};
}

void CombatController::OnBlockHit(BlockState state) {
    if (state != BlockState::Sword) return;
    if (!soundFxAtks.empty()) {
        const auto pick = engine::Random::Range(0, static_cast<int>(soundFxAtks.size()));
        if (SoundEffect* effects = SoundSystem::soundEffects())
            effects->PlaySoundEffect(soundFxAtks[static_cast<std::size_t>(pick)], 0.35f);
    }
    currentMonster->Attack(damage);
    // Adds the full damage even when the monster had less HP left: a hit of 10 on 3 HP counts as
    // 10.
    totalDamage += damage;
    if (currentMonster->IsDead()) {
        // The boss and chest questions concern the monster just killed, so they must be asked
        // before LoadMonster replaces it. Bosses and chests also count in monsterKill.
        MonsterController* monsters = controller->monsterController;
        if (monsters->IsCurrentMonsterABoss())
            ++bossKill;
        else if (monsters->IsCurrentMonsterAChest())
            ++chestKill;
        ++monsterKill;
        if (!soundFxKill.empty())
            if (SoundEffect* effects = SoundSystem::soundEffects())
                effects->PlaySoundEffect(soundFxKill, 0.6f);
        ++monsterLevel;
        LoadMonster(false);
    } else {
        UpdateHp();
    }
    ShowDamageText();
}

void CombatController::ShowDamageText() {
    const double now = engine::Time::time();
    // With the default window of 0.35 s, hits at 0, 0.1 and 0.2 s get indices 0, 1 and 2; a hit at
    // 0.6 s starts again at 0. The index wraps around the offset list below.
    combatTextStack = now - lastCombatTextTime <= combatTextStackTime ? combatTextStack + 1 : 0;
    lastCombatTextTime = now;
    const float offset =
        combatTextStackOffsets.empty()
            ? 0.0f
            : combatTextStackOffsets[combatTextStack % combatTextStackOffsets.size()];
    CombatText* text = factory->GetInstance();
    text->ShowDamage(damage);
    text->text->SetColor(controller->GameState() == GameplayState::AutoTap
                             ? combatTextAutoComboColor
                             : combatTextColor);
    const engine::Vector3 at = combatTextSpawnpoint->localPosition();
    text->SetPosition({at.x + offset, at.y, 0});
    text->gameObject().SetAsLastSibling();
    // Must follow SetPosition, since the new number's own y is where the spacing starts.
    MakeRoomAbove(*text, at.y);
}

// Walks upwards from the newest number, lifting each older one to at least a gap above the one
// below it. With the default tuning and spawnY 0 the limit is -160 * 0.6 = -96: older numbers at
// -10, -20 and -30 are pushed to -44, -88 and -132, so the third is hidden.
void CombatController::MakeRoomAbove(const CombatText& newest, float spawnY) {
    risingNumbers.clear();
    for (CombatText* text : factory->instances)
        if (text != &newest && text->gameObject().activeSelf()) risingNumbers.push_back(text);
    // Layout y grows downwards: the lowest (the most recent) first.
    std::sort(risingNumbers.begin(), risingNumbers.end(), [](CombatText* a, CombatText* b) {
        return a->transform().localPosition().y > b->transform().localPosition().y;
    });
    // Uses the same speed and lifetime that OnInit copied to CombatText; changing the fields later
    // would make this limit differ from the real rise.
    const float highest = spawnY - combatTextFlySpeed * combatTextLifetime;
    float below = newest.transform().localPosition().y;
    for (CombatText* text : risingNumbers) {
        engine::Vector3 p = text->transform().localPosition();
        // The min only ever lifts: a number already more than a gap away keeps its place.
        p.y = std::min(p.y, below - combatTextStackGap);
        if (p.y < highest) {
            text->gameObject().SetActive(false);  // back to the pool
            continue;
        }
        text->transform().SetLocalPosition(p);
        below = p.y;
    }
}

}  // namespace lanesmith
