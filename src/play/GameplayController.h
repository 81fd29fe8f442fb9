#pragma once
// One run of the play field, from the HUD's start call to the result screen. It owns the
// run state that every sub-controller consults, drives the sub-controllers' hooks in the
// fixed order blocks, combat, timer, gold, monsters (see BaseController.h), counts the
// time played and, after the end overlay, writes the run into the player record.
//
// The controller lives on the play-field object, which is inactive between runs: the HUD
// calls Init once, then StartGame for every run; closing the HUD deactivates the object,
// which also ends the routines still running on it.
#include <cstdint>

#include "platform/engine/Routine.h"
#include "play/BaseController.h"
#include "play/GameplayStartConfig.h"
#include "play/GameplayState.h"
#include "play/LoseReason.h"

namespace lanesmith {

class BlockController;
class CombatController;
class TimeController;
class CoinController;
class MonsterController;
class PopupGameplay;

class GameplayController : public engine::Component {
public:
    // Scene-authored references; the sub-controllers reach each other through them.
    BlockController* blockController = nullptr;
    CombatController* combatController = nullptr;
    TimeController* timeController = nullptr;
    CoinController* coinController = nullptr;
    MonsterController* monsterController = nullptr;

    // Tuning: how long the end overlay shows before the result is computed, and how long
    // play stays locked after a poisoned end.
    float endGameTime = 2;
    std::int64_t poisonedTime = 60;

    // The registered controller; when none is, the first active one of the scene.
    static GameplayController* Instance();

    // Registers this controller and runs every sub-controller's OnInit, in order.
    void Init();
    void SetStartLevel(int level) { config.startLevel = level; }
    void StartGame();
    void SetLoseReason(LoseReason value) { reason = value; }
    // Ends the run (the state becomes End) and starts the end-of-run routine.
    void EndGame();
    // Ignored while the run is in End; otherwise stores `state` and tells every
    // sub-controller, also when the state did not change.
    void ChangeGameState(GameplayState state);
    // Writes the run's result into the player record, pays the gold out, saves, logs and
    // fills the result popup (without opening it).
    void CalculateEndGame();

    GameplayState GameState() const { return gameState; }
    LoseReason Reason() const { return reason; }
    float GameTime() const { return gameTime; }
    const GameplayStartConfig& Config() const { return config; }

    // The HUD the sub-controllers report to; set by the HUD when it initialises.
    PopupGameplay* Hud() const { return hud; }
    void SetHud(PopupGameplay* popup) { hud = popup; }

protected:
    void Update(float dt) override;
    void OnDestroy() override;

private:
    template <class Hook>
    void Broadcast(Hook hook);
    engine::Routine EndGameRoutine();

    static inline GameplayController* instance = nullptr;

    GameplayState gameState = GameplayState::Normal;
    float gameTime = 0;
    GameplayStartConfig config;
    LoseReason reason = LoseReason::TimeOut;
    PopupGameplay* hud = nullptr;
};

}  // namespace lanesmith
