#pragma once
// The authored objects of a run: the play field (world sprites: backdrop, lanes, monster,
// gold bags) with the run controller and its five sub-controllers, the in-play HUD and the
// result screen. Their tuning is read from `tuning` (assets/tuning.json, one object per
// component; a missing key stops start-up naming it).
namespace lanesmith {

namespace engine {
class Config;
class Object;
}  // namespace engine
class GameplayController;

// The play field, a world object built inactive; the HUD initialises it.
GameplayController* MakePlayField(engine::Object* parent, const engine::Config& tuning);
// The HUD over `gameplay` under `popupRoot`. It also holds the floating texts, so the
// pools of both kinds of text are parented here.
engine::Object* MakePopupGameplay(engine::Object* popupRoot, GameplayController* gameplay,
                                  const engine::Config& tuning);

// Screen builders of the main scene's popup list: the first builds the play field (a root
// object of the scene) and the HUD over it, the second the result screen.
void BuildPopupGameplay(engine::Object* popupRoot, const engine::Config& tuning);
void BuildPopupGameResult(engine::Object* popupRoot, const engine::Config& tuning);

}  // namespace lanesmith
