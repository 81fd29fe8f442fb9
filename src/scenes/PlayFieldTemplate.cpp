// The play field: backdrop, lanes, monster, weapon and the pools of blocks, monsters and
// gold bags, all world sprites in layout units (the default camera shows them 1:1).
#include <string>
#include <vector>

#include "frame/Factory.h"
#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "play/Block.h"
#include "play/BlockController.h"
#include "play/BlockFactory.h"
#include "play/BlockPosition.h"
#include "play/Coin.h"
#include "play/CoinController.h"
#include "play/CoinFactory.h"
#include "play/CoinTextFactory.h"
#include "play/CombatController.h"
#include "play/CombatTextFactory.h"
#include "play/GameplayController.h"
#include "play/Monster.h"
#include "play/MonsterController.h"
#include "play/MonsterFactory.h"
#include "play/TimeController.h"
#include "scenes/GameplayTemplates.h"

namespace lanesmith {

using engine::AnimationKey;
using engine::AnimationState;
using engine::Color;
using engine::Config;
using engine::Ease;
using engine::Object;
using engine::SpriteRenderer;
using engine::Vector2;
using engine::Vector3;

namespace {

// Looks a sprite up by id and logs a warning if it is unknown. The result can then be null, so
// callers either filter it, as SpritesOf does, or pass the null on.
const engine::Sprite* SpriteOf(const std::string& id) {
    const engine::Sprite* sprite = engine::SpriteLibrary::Find(id);
    if (!sprite)
        engine::Log::Warning("tuning.json names the sprite \"" + id + "\", which does not exist");
    return sprite;
}

// Collects the known sprites of a list and drops the unknown ones: three ids with one misspelt
// give two sprites and one warning. The result holds no null and has at least one entry, so a
// caller may pick from it without checking.
std::vector<const engine::Sprite*> SpritesOf(const Config& config, const char* key) {
    std::vector<const engine::Sprite*> sprites;
    for (const std::string& id : config.Strings(key))
        if (const engine::Sprite* sprite = SpriteOf(id)) sprites.push_back(sprite);
    // Catches both an empty list in the config and a list in which no id is known.
    if (sprites.empty()) throw engine::ConfigError(config.path() + "." + key + " names no sprite");
    return sprites;
}

// Reads a point with z = 0. Fewer than two numbers throw, and numbers after the second are
// ignored.
Vector3 PointOf(const Config& config, const char* key) {
    const std::vector<float> v = config.Floats(key);
    if (v.size() < 2) throw engine::ConfigError(config.path() + "." + key + " needs x and y");
    return {v[0], v[1], 0};
}

// Sorting orders of the field, back to front.
constexpr int kLaneOrder = 5;

// The shared settings of the pooled kinds are refreshed by their controllers; these
// templates only build the objects, hidden (a shown template object would count as in use).
struct Templates {
    // The template functions take just a parent object, so they cannot be handed a config. These
    // statics carry the tuned values to them instead, and are read each time a template runs. They
    // must therefore be set before the pool that uses them is added; until then the defaults here
    // apply. They are shared by the whole program, so building another field overwrites them.
    static inline int blockOrder = 20;
    static inline float coinSize = 56;
    static inline int coinOrder = 30;
    static inline float disappearTime = 0.45f;
};

// A pool on `object` of copies of `make`, kept under `root`.
template <class PoolFactory>
PoolFactory* AddPool(Object* object, engine::ObjectTemplate make, int preload, Object* root) {
    // The factory component goes on `object`, while its copies are meant for `root`, which may be
    // the same object or a child of it. This function just stores the settings; it creates no
    // copies itself.
    auto* factory = object->AddComponent<PoolFactory>();
    factory->instanceTemplate = std::move(make);
    factory->preloadInstance = preload;
    factory->root = root;
    return factory;
}

// Template for the block pool. It sets no sprite, since the sword, bomb and poison sprites are
// held by BlockController. The object is deactivated before its components are added, so it is not
// visible at any step.
Object* MakeBlock(Object* parent) {
    Object* object = Object::Create("Block", parent);
    object->SetActive(false);
    auto* sr = object->AddComponent<SpriteRenderer>();
    sr->SetSortingOrder(Templates::blockOrder);
    object->AddComponent<Block>();
    return object;
}

// Template for the gold bag pool. Its sprite id is fixed in the code and not read from tuning, so
// it is looked up directly, without the warning of SpriteOf that blames the config. The bag is
// square, with coinSize as both sides.
Object* MakeCoin(Object* parent) {
    Object* object = Object::Create("Coin", parent);
    object->SetActive(false);
    auto* sr = object->AddComponent<SpriteRenderer>();
    sr->SetSprite(engine::SpriteLibrary::Find("gold_bag"));
    sr->SetSize({Templates::coinSize, Templates::coinSize});
    sr->SetSortingOrder(Templates::coinOrder);
    object->AddComponent<Coin>();
    return object;
}

// Shortens the key tables below: the arguments left out mean no offset, no tint, full alpha and
// linear easing. Key(0, {1, 1}) is thus the monster's rest pose.
AnimationKey Key(float time, Vector2 scale, Vector2 offset = {}, Color tint = Color::White(),
                 float alpha = 1, Ease ease = Ease::Linear) {
    AnimationKey key;
    key.time = time;
    key.scale = scale;
    key.offset = offset;
    key.tint = tint;
    key.alpha = alpha;
    key.ease = ease;
    return key;
}

// The monster's clips: it pops up, breathes, flinches red when hit and sinks away fading.
void AddMonsterStates(engine::Animator& animator) {
    // The state names are fixed here, while MonsterController gets its names from the
    // monster_anim_key_ entries of the tuning config, so the two have to agree. In the braces the
    // keys are followed by the loop flag and then by the name of the state to go on to, empty for
    // none.
    const Color hit{1, 0.45f, 0.45f, 1};
    // Starts and ends in the rest pose, so the loop restarts at 1.4 without a jump.
    AnimationState idle{
        "idle",
        {Key(0, {1, 1}), Key(0.7f, {1.03f, 0.97f}, {0, 4}, Color::White(), 1, Ease::InOut),
         Key(1.4f, {1, 1}, {}, Color::White(), 1, Ease::InOut)},
        true,
        ""};
    // Starts transparent at 55 percent size, overshoots to 1.08 at 0.2 and settles in the rest
    // pose at 0.32, which is where idle begins.
    AnimationState appear{"appear",
                          {Key(0, {0.55f, 0.55f}, {0, 60}, Color::White(), 0),
                           Key(0.2f, {1.08f, 1.08f}, {0, -8}, Color::White(), 1, Ease::Out),
                           Key(0.32f, {1, 1}, {}, Color::White(), 1, Ease::InOut)},
                          false,
                          "idle"};
    // Begins and ends in the rest pose, so it joins idle smoothly; the red tint peaks at 0.05 and
    // is gone by 0.18.
    AnimationState tap{"tap",
                       {Key(0, {1, 1}), Key(0.05f, {0.9f, 1.08f}, {0, 10}, hit, 1, Ease::Out),
                        Key(0.18f, {1, 1}, {}, Color::White(), 1, Ease::InOut)},
                       false,
                       "idle"};
    // The clip ends at the tuned disappear time, which is also given to MonsterController, so the
    // fade and the controller's time match. The value has to be above 0.08, the time of the key
    // before it; the default 0.45 leaves 0.37 for shrinking and fading.
    const float d = Templates::disappearTime;
    AnimationState die{"die",
                       {Key(0, {1, 1}), Key(0.08f, {1.15f, 0.85f}, {0, 12}, hit, 1, Ease::Out),
                        Key(d, {0.4f, 0.4f}, {0, 80}, hit, 0, Ease::In)},
                       false,
                       ""};
    animator.AddState(std::move(idle));
    animator.AddState(std::move(appear));
    animator.AddState(std::move(tap));
    animator.AddState(std::move(die));
}

// Template for the monster pool. Monster gets pointers to the renderer and the animator on its own
// object, so the three live and die together.
Object* MakeMonster(Object* parent) {
    Object* object = Object::Create("Monster", parent);
    object->SetActive(false);
    auto* sr = object->AddComponent<SpriteRenderer>();
    auto* animator = object->AddComponent<engine::Animator>();
    AddMonsterStates(*animator);
    auto* monster = object->AddComponent<Monster>();
    monster->sr = sr;
    monster->animator = animator;
    return object;
}

// Builds one lane: a background and a row of slots, placed relative to the lane object. Both lanes
// use the same tuning section, so they differ just in the x that the caller gives the lane.
void BuildLane(Object* lane, const Config& tuning) {
    Object* background = Object::Create("LaneBackground", lane);
    background->transform().SetLocalPosition({0, tuning.Float("laneBackgroundY"), 0});
    auto* bg = background->AddComponent<SpriteRenderer>();
    bg->SetSprite(SpriteOf("lane_bg"));
    const std::vector<float> size = tuning.Floats("laneBackgroundSize");
    // The size is optional: unless the list has exactly two values, the renderer's own size is
    // left alone and no error is raised.
    if (size.size() == 2) bg->SetSize({size[0], size[1]});
    bg->SetSortingOrder(kLaneOrder);
    // These three lists run in parallel, and index k in each describes slot k.
    const std::vector<float> ys = tuning.Floats("slotY");
    const std::vector<float> scales = tuning.Floats("slotScale");
    const std::vector<float> alphas = tuning.Floats("slotAlpha");
    // Checked before the loop because the loop takes its count from slotY and indexes the other
    // two lists with it. Five y values with four scales would otherwise read past the end.
    if (ys.empty() || scales.size() != ys.size() || alphas.size() != ys.size())
        throw engine::ConfigError(tuning.path() +
                                  ": slotY, slotScale and slotAlpha need one value per slot");
    // Slots are created in list order, so Slot0 takes the first y, scale and alpha, and sibling
    // order follows the config.
    for (std::size_t k = 0; k < ys.size(); ++k) {
        Object* slot = Object::Create("Slot" + std::to_string(k), lane);
        slot->transform().SetLocalPosition({0, ys[k], 0});
        slot->transform().SetLocalScale({scales[k], scales[k], 1});
        // A marker only: a renderer without a sprite draws nothing but carries the alpha.
        slot->AddComponent<SpriteRenderer>()->SetAlpha(alphas[k]);
        slot->AddComponent<BlockPosition>();
    }
}

// Builds both lanes, the block pool and the settings of BlockController. Lists or counts that do
// not fit throw a ConfigError that names the config path.
BlockController* MakeBlocks(Object* field, const Config& tuning) {
    // Has to come before the pool is added, because MakeBlock reads it from Templates.
    Templates::blockOrder = tuning.Int("sortingOrder");
    Object* object = Object::Create("Blocks", field);
    auto* blocks = object->AddComponent<BlockController>();
    const std::vector<float> laneX = tuning.Floats("laneX");
    // The first value places the left lane and the second the right one.
    if (laneX.size() != 2) throw engine::ConfigError(tuning.path() + ".laneX needs two values");
    Object* left = Object::Create("Left", object);
    left->transform().SetLocalPosition({laneX[0], 0, 0});
    BuildLane(left, tuning);
    Object* right = Object::Create("Right", object);
    right->transform().SetLocalPosition({laneX[1], 0, 0});
    BuildLane(right, tuning);
    // Called once both lanes have their slots and before the pool joins them under the same
    // object. Keep this place in the order when adding children.
    blocks->Lazyla();

    // Copies get a parent of their own, so they do not mix with Left and Right.
    Object* pool = Object::Create("BlockPool", object);
    blocks->factory = AddPool<BlockFactory>(object, MakeBlock, tuning.Int("preloadInstance"), pool);

    blocks->blockLerpSpeed = tuning.Float("blockLerpSpeed");
    blocks->minPosition = tuning.Float("minPosition");
    blocks->fadeTime = tuning.Float("fadeTime");
    blocks->scaleMultiply = tuning.Float("scaleMultiply");
    // An unknown id gives a warning and a null sprite here, not an error.
    blocks->sprite_block_sword = SpriteOf(tuning.String("sprite_block_sword"));
    blocks->sprite_block_bomb = SpriteOf(tuning.String("sprite_block_bomb"));
    blocks->sprite_block_poison = SpriteOf(tuning.String("sprite_block_poison"));
    blocks->comboMark = tuning.Int("comboMark");
    blocks->autoComboTick = tuning.Float("autoComboTick");
    blocks->maxAutoComboTick = tuning.Float("maxAutoComboTick");
    blocks->autoHitCount = tuning.Int("autoHitCount");
    // Zero or negative counts stop the build here, before the controller can work with them.
    if (blocks->comboMark <= 0 || blocks->autoHitCount <= 0)
        throw engine::ConfigError(tuning.path() + ": comboMark and autoHitCount must be positive");
    blocks->soundFxCombo = tuning.String("soundFxCombo");
    blocks->soundFxTrap = tuning.String("soundFxTrap");
    return blocks;
}

// Builds the map backdrop, the weapon and the combat text settings. CombatController keeps
// pointers to the renderers, which get their sprites elsewhere.
CombatController* MakeCombat(Object* field, const Config& tuning) {
    Object* object = Object::Create("Combat", field);
    auto* combat = object->AddComponent<CombatController>();

    // The backdrop hangs under the field and not under Combat, and is moved to the front of the
    // sibling list because the lanes already exist by now.
    Object* backdrop = Object::Create("Backdrop", field);
    backdrop->SetAsFirstSibling();
    backdrop->transform().SetLocalPosition({360, 640, 0});
    // Read as floats because the config returns number lists that way, then cut to whole numbers.
    // The first is for the previous map and the second for the current one, so the pair decides
    // which covers the other during a swap.
    const std::vector<float> orders = tuning.Floats("mapFieldSortingOrder");
    if (orders.size() != 2)
        throw engine::ConfigError(tuning.path() + ".mapFieldSortingOrder needs two values");
    Object* previous = Object::Create("PreviousMap", backdrop);
    combat->previousMapField = previous->AddComponent<SpriteRenderer>();
    combat->previousMapField->SetSortingOrder(static_cast<int>(orders[0]));
    Object* current = Object::Create("CurrentMap", backdrop);
    combat->currentMapField = current->AddComponent<SpriteRenderer>();
    combat->currentMapField->SetSortingOrder(static_cast<int>(orders[1]));

    Object* weapon = Object::Create("Weapon", object);
    // Sets a world position, so the tuned point holds wherever the parents stand. Lanes and slots
    // use local positions instead.
    weapon->transform().SetPosition(PointOf(tuning, "weaponPosition"));
    combat->sr_weapon = weapon->AddComponent<SpriteRenderer>();
    const float weaponSize = tuning.Float("weaponSize");
    combat->sr_weapon->SetSize({weaponSize, weaponSize});
    combat->sr_weapon->SetSortingOrder(tuning.Int("weaponSortingOrder"));

    // This factory gets a preload count but no template or root, so it does not go through
    // AddPool.
    combat->factory = object->AddComponent<CombatTextFactory>();
    combat->factory->preloadInstance = tuning.Int("preloadInstance");
    combat->swapMapTime = tuning.Float("swapMapTime");
    combat->swapMapMoveDistance = tuning.Float("swapMapMoveDistance");
    combat->combatTextFlySpeed = tuning.Float("combatTextFlySpeed");
    combat->combatTextLifetime = tuning.Float("combatTextLifetime");
    combat->combatTextScaleSpeed = tuning.Float("combatTextScaleSpeed");
    combat->combatTextStackGap = tuning.Float("combatTextStackGap");
    combat->combatTextStackTime = tuning.Float("combatTextStackTime");
    combat->combatTextStackOffsets = tuning.Floats("combatTextStackOffsets");
    // At least one offset is required, so the controller can count on a first entry.
    if (combat->combatTextStackOffsets.empty())
        throw engine::ConfigError(tuning.path() + ".combatTextStackOffsets needs an offset");
    combat->soundFxAtks = tuning.Strings("soundFxAtks");
    combat->soundFxKill = tuning.String("soundFxKill");
    return combat;
}

// Position and scale go on the Monsters object, which is also the pool's root. Each copy below it
// inherits both, so monsterScale is applied once here and not per monster.
MonsterController* MakeMonsters(Object* field, const Config& tuning) {
    Object* object = Object::Create("Monsters", field);
    object->transform().SetPosition(PointOf(tuning, "monsterPosition"));
    const float scale = tuning.Float("monsterScale");
    object->transform().SetLocalScale({scale, scale, 1});
    auto* monsters = object->AddComponent<MonsterController>();
    // Must be set before the pool is added, since AddMonsterStates builds the die clip from it.
    // The controller receives the same config entry further down.
    Templates::disappearTime = tuning.Float("monster_disappear_time");
    monsters->factory =
        AddPool<MonsterFactory>(object, MakeMonster, tuning.Int("preloadInstance"), object);
    monsters->monster_anim_key_tap = tuning.String("monster_anim_key_tap");
    monsters->monster_anim_key_appear = tuning.String("monster_anim_key_appear");
    monsters->monster_anim_key_die = tuning.String("monster_anim_key_die");
    monsters->monster_disappear_time = tuning.Float("monster_disappear_time");
    monsters->sprite_order_front = tuning.Int("sprite_order_front");
    monsters->sprite_order_behind = tuning.Int("sprite_order_behind");
    // The hp and coin factors are read as doubles, unlike the float settings around them, which
    // keeps more precision in the products.
    monsters->hpMultiplyPerNormalMobLevel = tuning.Double("hpMultiplyPerNormalMobLevel");
    monsters->hpMultiplyBoss = tuning.Double("hpMultiplyBoss");
    monsters->hpMultiplyChestMob = tuning.Double("hpMultiplyChestMob");
    monsters->coinMultiplyPerNormalMobLevel = tuning.Double("coinMultiplyPerNormalMobLevel");
    monsters->coinMultiplyPerChestMob = tuning.Double("coinMultiplyPerChestMob");
    monsters->coinMultiplyPerBossMob = tuning.Double("coinMultiplyPerBossMob");
    monsters->maxCoinBagSpawnPerNormalMonster = tuning.Int("maxCoinBagSpawnPerNormalMonster");
    monsters->maxCoinBagSpawnPerChestMonster = tuning.Int("maxCoinBagSpawnPerChestMonster");
    monsters->maxCoinBagSpawnPerBossMonster = tuning.Int("maxCoinBagSpawnPerBossMonster");
    // All three kinds of monster need at least one bag; a single zero or negative count rejects
    // the section.
    if (monsters->maxCoinBagSpawnPerNormalMonster <= 0 ||
        monsters->maxCoinBagSpawnPerChestMonster <= 0 ||
        monsters->maxCoinBagSpawnPerBossMonster <= 0)
        throw engine::ConfigError(tuning.path() + ": every bag count must be positive");
    // SpritesOf throws if a list has no usable sprite, so each kind has at least one picture to
    // choose from.
    monsters->spr_normal_Monsters = SpritesOf(tuning, "spr_normal_Monsters");
    monsters->spr_Chests = SpritesOf(tuning, "spr_Chests");
    monsters->spr_Bosses = SpritesOf(tuning, "spr_Bosses");
    monsters->bossScale = tuning.Float("bossScale");
    return monsters;
}

// Builds the gold bag pool, the spawn point and the coin texts. Keys such as coinPreloadInstance
// and coinTextPreloadInstance carry a prefix because one section serves two factories.
CoinController* MakeCoins(Object* field, const Config& tuning) {
    Object* object = Object::Create("Coins", field);
    auto* coins = object->AddComponent<CoinController>();
    // Size and order go to Templates first, because MakeCoin reads them when the pool makes its
    // copies.
    Templates::coinSize = tuning.Float("coinSize");
    Templates::coinOrder = tuning.Int("coinSortingOrder");
    Object* spawn = Object::Create("SpawnPoint", object);
    spawn->transform().SetPosition(PointOf(tuning, "spawnPoint"));
    // Points into the SpawnPoint object, so that object has to stay alive as long as the
    // controller uses it.
    coins->spawnPoint = &spawn->transform();
    Object* pool = Object::Create("CoinPool", object);
    coins->coinFactory =
        AddPool<CoinFactory>(object, MakeCoin, tuning.Int("coinPreloadInstance"), pool);
    coins->coinTextFactory = object->AddComponent<CoinTextFactory>();
    coins->coinTextFactory->preloadInstance = tuning.Int("coinTextPreloadInstance");
    coins->coinLifeTime = tuning.Float("coinLifeTime");
    coins->coinFlyTime = tuning.Float("coinFlyTime");
    coins->coinGravityMultiply = tuning.Float("coinGravityMultiply");
    coins->coinTextLifeTime = tuning.Float("coinTextLifeTime");
    coins->coinTextFlySpeed = tuning.Float("coinTextFlySpeed");
    coins->spawnForce = tuning.Float("spawnForce");
    coins->spawnDelay = tuning.Float("spawnDelay");
    coins->soundFxCoin = tuning.String("soundFxCoin");
    return coins;
}

}  // namespace

// Builds the complete field under `parent` and returns its controller, with the other controllers
// wired into it. Each helper gets its own section of the tuning config, so the path in an error
// message leads to the section at fault.
GameplayController* MakePlayField(Object* parent, const Config& tuning) {
    Object* field = Object::Create("Gameplay", parent);
    // Hidden before the first component is added, so the field is not shown half built. It is
    // still hidden on return, and the caller has to activate it.
    field->SetActive(false);
    auto* gameplay = field->AddComponent<GameplayController>();
    const Config own = tuning.Child("GameplayController");
    gameplay->endGameTime = own.Float("endGameTime");
    gameplay->poisonedTime = own.Int("poisonedTime");

    // Blocks come before combat, and MakeCombat then moves its backdrop ahead of them; the other
    // parts are appended in the order of these calls.
    gameplay->blockController = MakeBlocks(field, tuning.Child("BlockController"));
    gameplay->combatController = MakeCombat(field, tuning.Child("CombatController"));
    Object* timer = Object::Create("Timer", field);
    // The timer needs no child objects or checks, so it is set up here directly instead of in a
    // helper.
    auto* time = timer->AddComponent<TimeController>();
    const Config timeTuning = tuning.Child("TimeController");
    time->baseTimer = timeTuning.Float("baseTimer");
    time->timerDecreasePerHit = timeTuning.Float("timerDecreasePerHit");
    time->timerLimit = timeTuning.Float("timerLimit");
    time->percentIncreasePerHit = timeTuning.Float("percentIncreasePerHit");
    time->percentIncreasePerAutoHit = timeTuning.Float("percentIncreasePerAutoHit");
    time->timeFreezePerFailHit = timeTuning.Float("timeFreezePerFailHit");
    gameplay->timeController = time;
    gameplay->coinController = MakeCoins(field, tuning.Child("CoinController"));
    gameplay->monsterController = MakeMonsters(field, tuning.Child("MonsterController"));
    return gameplay;
}

}  // namespace lanesmith
