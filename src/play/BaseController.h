#pragma once
// Base of the five sub-controllers of the play field. GameplayController calls the hooks,
// always in the order blocks, combat, timer, gold, monsters:
//   OnInit          once, when the play field is first prepared (the HUD's first init)
//   OnSetupGame     at the start of every run, before any sub-controller's OnStartGame
//   OnStartGame     at the start of every run, after every OnSetupGame
//   OnEndGame       when the run ends, after the state has become End
//   OnStateChanged  after every state request that was not ignored (also when unchanged)
#include "platform/engine/Component.h"
#include "play/GameplayState.h"

namespace lanesmith {

class GameplayController;

class BaseController : public engine::Component {
public:
    void Init(GameplayController* owner) {
        controller = owner;
        OnInit();
    }
    void SetupGame() { OnSetupGame(); }
    void StartGame() { OnStartGame(); }
    void EndGame() { OnEndGame(); }

    virtual void OnStateChanged(GameplayState /*state*/) {}

protected:
    virtual void OnInit() {}
    virtual void OnStartGame() {}
    virtual void OnSetupGame() {}
    virtual void OnEndGame() {}

    GameplayController* controller = nullptr;  // the owner; not owned

    friend class GameplayController;
};

}  // namespace lanesmith
