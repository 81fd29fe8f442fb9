#pragma once
// The in-play HUD, shown over the play field during a run. It starts runs for the level
// choice, carries the two lane buttons (the only touch input of a run) and shows what the
// sub-controllers report: hit points, wave and map, countdown, gold, combo percentage,
// the stun overlay after a trap and the end overlay.
//
// The back key does nothing while the HUD is the popup on top: a run always ends by its
// own rules (time-out or poison) and is written to the record through the normal end.
#include <string>
#include <vector>

#include "platform/engine/Routine.h"
#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class Button;
class CanvasGroup;
class Image;
class Object;
class Text;
struct Sprite;
}  // namespace engine

class GameplayController;
class PopupGameplay_BounceElement;
class PopupGameplay_ButtonArrow;

class PopupGameplay : public Popup {
public:
    // Authored.
    const engine::Sprite* sprite_wave_unlock = nullptr;
    const engine::Sprite* sprite_wave_lock = nullptr;
    engine::Image* image_previousMap = nullptr;
    engine::Text* text_previousMap = nullptr;
    PopupGameplay_BounceElement* bounceEle_textPreviousMap = nullptr;
    engine::Image* image_nextMap = nullptr;
    engine::Text* text_nextMap = nullptr;
    PopupGameplay_BounceElement* bounceEle_textNextMap = nullptr;
    std::vector<engine::Image*> image_waves;
    engine::Image* image_hpbar = nullptr;
    engine::Text* text_hp = nullptr;
    engine::Text* text_wave = nullptr;
    engine::Image* image_timebar = nullptr;
    engine::Text* text_gold = nullptr;
    PopupGameplay_BounceElement* bounceEle_goldIcon = nullptr;
    engine::Text* text_percent = nullptr;
    PopupGameplay_BounceElement* bounceEle_percent = nullptr;
    PopupGameplay_ButtonArrow* buttonArr_LeftButton = nullptr;
    PopupGameplay_ButtonArrow* buttonArr_RightButton = nullptr;
    engine::Button* button_Left = nullptr;
    engine::Button* button_Right = nullptr;
    // The two overlays fade through a CanvasGroup on their object when they have one (so
    // a caption inside fades with them), else through the image's own alpha.
    engine::Image* image_FreezeUI = nullptr;
    engine::Image* image_timeBarNotice = nullptr;
    engine::Image* image_PoisonUI = nullptr;
    engine::Text* text_endCaption = nullptr;  // optional caption of the end overlay
    // Optional: the stun's caption, shown with the stun overlay but held at full strength
    // for `stunCaptionHoldShare` of the stun (fading through its CanvasGroup afterwards).
    engine::Object* object_stunCaption = nullptr;
    float stunCaptionHoldShare = 0.7f;
    // Optional: shown on the field while an auto-combo strikes.
    engine::Object* object_autoCombo = nullptr;
    // Optional: shown while the application is paused during a run; it takes every touch
    // and stays `resumeDelay` real seconds after the player returns, so the touch that
    // brings the window back does not also tap a lane.
    engine::Object* object_paused = nullptr;
    float resumeDelay = 0.3f;
    GameplayController* gameplay = nullptr;
    engine::Object* object_buttonHowtoPlay = nullptr;

    // Starts a run at monster level `monsterLevel`; the level choice calls it.
    void PlayGame(int monsterLevel);
    void StartGame();

    void ShowCurrentMap(const engine::Sprite* mapImg, int mapNumb);
    void ShowNextMap(const engine::Sprite* mapImg, int mapNumb);
    void ShowStageUnlock(int unlocked);
    void ShowHp(double hpCurrent, double hpMax);
    void ShowTime(float timeCurrent, float maximumTime);
    void ShowFreezeUI(float time);
    void ShowGold(double gold, bool bounce);
    void ShowPercentText(int percent, bool bounce);
    void ShowPoisonedUI(float time);
    // Shows or hides the auto-combo display; the run controller calls it on every state.
    void ShowAutoCombo(bool running);
    void HowToPlay();

    // Whether the run stands still because the application was paused.
    bool IsPaused() const { return paused; }

    PopupGameplay_ButtonArrow* BounceEle_LeftButton() const { return buttonArr_LeftButton; }
    PopupGameplay_ButtonArrow* BounceEle_RightButton() const { return buttonArr_RightButton; }

    // Closes the HUD and deactivates the play field (ending its routines).
    void ForceClose() override;
    // Ignored during a run (see above).
    void OnPhysicBackButtonDown() override {}

protected:
    void OnPostInit() override;
    // A run in play stops (game time stands still) while the application is in the
    // background or the window has lost focus; nothing is saved by it.
    void OnApplicationPause(bool pausedNow) override;
    void OnDisable() override;

private:
    engine::Routine FreezeRoutine(float time);
    engine::Routine PoisonedRoutine(float time);
    engine::Routine ResumeRoutine();
    void SetLaneButtonsInteractable(bool interactable);
    bool IsRunInPlay() const;
    void EndPause();

    bool paused = false;
    float timeScaleBeforePause = 1;
    engine::RoutineHandle resumeRoutine;
};

}  // namespace lanesmith
