/*
 * Drives the HUD of a run. PlayGame clears what an earlier run may have left behind, then gives
 * the controller its level and starts it; after that the Show methods put the values they are
 * handed into the widgets, and the timed overlays run as routines. A pause sets the time scale to
 * 0 and keeps the former value, which comes back after a delay in real time. `paused` and
 * `resumeRoutine` carry this state between the pause methods, and each way out of a pause restores
 * the saved scale.
 */
#include "play/PopupGameplay.h"

#include <string>

#include "data/BigNumbConversion.h"
#include "frame/ExtensionClass.h"
#include "frame/RoutineUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/gui/Button.h"
#include "platform/gui/CanvasGroup.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "play/BlockController.h"
#include "play/GameplayController.h"
#include "play/PlayMath.h"
#include "play/PopupGameplay_BounceElement.h"
#include "screens/PopupTutorial.h"
#include "services/Analytics.h"
#include "services/ThirdPartySystem.h"
#include "ui/UISystem.h"

namespace lanesmith {

using engine::Color;
using engine::Vector3;

namespace {

// The overlays fade as a whole through their CanvasGroup when they have one.
void SetOverlayAlpha(engine::Image* image, float alpha) {
    if (auto* group = image->gameObject().GetComponent<engine::CanvasGroup>())
        group->SetAlpha(alpha);
    else
        image->SetAlpha(alpha);
}

void SetGroupAlpha(engine::Object* object, float alpha) {
    // The stun caption is optional, so null is accepted; an object without a CanvasGroup keeps its
    // alpha.
    if (!object) return;
    if (auto* group = object->GetComponent<engine::CanvasGroup>()) group->SetAlpha(alpha);
}

}  // namespace

void PopupGameplay::OnPostInit() {
    // Comes before Init so that the controller already has its HUD while it initialises.
    gameplay->SetHud(this);
    gameplay->Init();
    gameplay->gameObject().SetActive(false);
    gameplay->blockController->OnUserFirstAction.Subscribe(
        [this] { SetActiveSelf(object_buttonHowtoPlay, false); });
}

void PopupGameplay::PlayGame(int monsterLevel) {
    SetActiveSelf(object_buttonHowtoPlay, true);
    // The HUD is reset first; done after the controller's start, it could wipe what the new run
    // has already shown.
    StartGame();
    // Has to precede the controller's StartGame, which begins the run.
    gameplay->SetStartLevel(monsterLevel);
    gameplay->StartGame();
    if (Analytics* analytics = ThirdPartySystem::Get<Analytics>())
        analytics->LogEvent("Gameplay", "Start game", monsterLevel);
}

void PopupGameplay::StartGame() {
    UISystem::TemporaryHidePanel(true);
    SetActiveSelf(&image_FreezeUI->gameObject(), false);
    SetActiveSelf(&image_timeBarNotice->gameObject(), false);
    // An overlay of the previous run could have been cut short by leaving early.
    SetActiveSelf(&image_PoisonUI->gameObject(), false);
    SetActiveSelf(object_stunCaption, false);
    ShowAutoCombo(false);
    // A run must not begin with time still stopped by an earlier pause.
    EndPause();
    // A stun or end overlay that was cut short never reached its own last line, which turns the
    // buttons back on.
    SetLaneButtonsInteractable(true);
    if (Analytics* analytics = ThirdPartySystem::Get<Analytics>())
        analytics->LogScreen("Gameplay", "main");
}

void PopupGameplay::ShowCurrentMap(const engine::Sprite* mapImg, int mapNumb) {
    image_previousMap->SetSprite(mapImg);
    text_previousMap->SetText(std::to_string(mapNumb));
    bounceEle_textPreviousMap->Bounce();
}

void PopupGameplay::ShowNextMap(const engine::Sprite* mapImg, int mapNumb) {
    image_nextMap->SetSprite(mapImg);
    text_nextMap->SetText(std::to_string(mapNumb));
    bounceEle_textNextMap->Bounce();
}

void PopupGameplay::ShowStageUnlock(int unlocked) {
    const int pips = static_cast<int>(image_waves.size());
    // With 5 images and `unlocked` 3, the first three get the unlocked sprite and the text reads
    // "Wave 3/5".
    for (int i = 0; i < pips; ++i)
        image_waves[static_cast<std::size_t>(i)]->SetSprite(i < unlocked ? sprite_wave_unlock
                                                                         : sprite_wave_lock);
    std::string wave = "Wave ";
    wave += std::to_string(unlocked);
    wave += '/';
    wave += std::to_string(pips);
    text_wave->SetText(std::move(wave));
}

void PopupGameplay::ShowHp(double hpCurrent, double hpMax) {
    // 50 of 200 fills a quarter; a maximum of 0 gives an empty bar instead of a division by zero.
    image_hpbar->SetFillAmount(hpMax > 0 ? static_cast<float>(hpCurrent / hpMax) : 0.0f);
    text_hp->SetText(BigNumbConversion::ConvertToString(hpCurrent));
}

void PopupGameplay::ShowTime(float timeCurrent, float maximumTime) {
    image_timebar->SetFillAmount(timeCurrent / maximumTime);
}

void PopupGameplay::ShowGold(double gold, bool bounce) {
    text_gold->SetText(BigNumbConversion::ConvertToString(gold));
    if (bounce) bounceEle_goldIcon->Bounce();
}

void PopupGameplay::ShowPercentText(int percent, bool bounce) {
    std::string text = std::to_string(percent);
    text += '%';
    text_percent->SetText(std::move(text));
    if (bounce) bounceEle_percent->Bounce();
}

void PopupGameplay::ShowFreezeUI(float time) {
    StartRoutine(FreezeRoutine(time));
}

void PopupGameplay::ShowPoisonedUI(float time) {
    // The reason is read at this moment, so the controller must have set it before calling. Every
    // reason other than poison gets the time-out caption.
    if (text_endCaption)
        text_endCaption->SetText(gameplay->Reason() == LoseReason::Poisoned ? "POISONED!"
                                                                            : "TIME'S UP!");
    StartRoutine(PoisonedRoutine(time));
}

void PopupGameplay::ShowAutoCombo(bool running) {
    SetActiveSelf(object_autoCombo, running);
}

bool PopupGameplay::IsRunInPlay() const {
    return isOpened() && gameplay->gameObject().activeInHierarchy() &&
           gameplay->GameState() != GameplayState::End;
}

void PopupGameplay::OnApplicationPause(bool pausedNow) {
    if (pausedNow) {
        if (paused) {
            // Away again before the resume delay ran out: stay paused.
            if (resumeRoutine) StopRoutine(resumeRoutine);
            // An empty handle lets the next return start a fresh delay; OnApplicationPause ignores
            // a return while one is set.
            resumeRoutine = {};
            return;
        }
        // Outside a run the time scale is left alone, and `paused` stays false so that the return
        // does nothing either.
        if (!IsRunInPlay()) return;
        paused = true;
        // Saved rather than assumed to be 1, so a run at another speed continues at that speed.
        timeScaleBeforePause = engine::Time::timeScale();
        engine::Time::SetTimeScale(0);
        SetActiveSelf(object_paused, true);
        if (object_paused) object_paused->SetAsLastSibling();
        return;
    }
    // Covers a return without a pause and a second return while the delay is already running.
    if (!paused || resumeRoutine) return;
    // A routine needs an active object; without one, or with no delay set, the pause ends at once
    // instead of waiting for a resume that would not come.
    if (isActiveAndEnabled() && resumeDelay > 0)
        resumeRoutine = StartRoutine(ResumeRoutine());
    else
        EndPause();
}

engine::Routine PopupGameplay::ResumeRoutine() {
    // Real time is needed because the time scale is 0 here, and a wait in game time would not end.
    co_await engine::Wait::SecondsRealtime(resumeDelay);
    // Cleared first, or EndPause would stop the very routine it is being called from.
    resumeRoutine = {};
    EndPause();
}

void PopupGameplay::EndPause() {
    if (resumeRoutine) StopRoutine(resumeRoutine);
    resumeRoutine = {};
    SetActiveSelf(object_paused, false);
    // StartGame and ForceClose also call this without a pause; restoring then would write an
    // outdated scale.
    if (!paused) return;
    paused = false;
    engine::Time::SetTimeScale(timeScaleBeforePause);
}

void PopupGameplay::OnDisable() {
    // Hiding the HUD ends its routines, and a pause must not outlive it: the whole game
    // would stand still. (Its children may be going too, so they are left alone here.)
    resumeRoutine = {};
    if (!paused) return;
    paused = false;
    engine::Time::SetTimeScale(timeScaleBeforePause);
}

void PopupGameplay::HowToPlay() {
    if (PopupTutorial* tutorial = UISystem::GetPopup<PopupTutorial>())
        tutorial->ShowTutorialAbsolutely("intro_gameplay");
}

void PopupGameplay::ForceClose() {
    // Done before the base class closes the popup, so an OnDisable that follows finds `paused`
    // false and leaves the time scale alone.
    EndPause();
    ShowAutoCombo(false);
    Popup::ForceClose();
    gameplay->gameObject().SetActive(false);
}

void PopupGameplay::SetLaneButtonsInteractable(bool interactable) {
    button_Left->SetInteractable(interactable);
    button_Right->SetInteractable(interactable);
}

// Plays the stun: buttons off, overlays on, then a fade per frame until `timer` runs out. A `time`
// of 0 skips the loop, so everything is switched on and off again in one go.
engine::Routine PopupGameplay::FreezeRoutine(float time) {
    SetLaneButtonsInteractable(false);
    SetActiveSelf(&image_FreezeUI->gameObject(), true);
    SetActiveSelf(&image_timeBarNotice->gameObject(), true);
    SetActiveSelf(object_stunCaption, true);
    // The previous stun left the caption faded out.
    SetGroupAlpha(object_stunCaption, 1);
    // The caption stays at full strength, then fades out over the rest of the stun.
    const float captionFade = time * (1 - stunCaptionHoldShare);
    Color c1 = Color::White();
    Color c2 = Color::White();
    float timer = time;
    const float fade1 = 1.0f / time;
    // 2.5 times the overlay's rate, so the flash is gone after 40 percent of the stun: 0.8 s of 2
    // s.
    const float fade2 = 2.5f / time;
    const float grow = 50.0f / time;
    const Vector3 targetScale{grow, grow, grow};
    Vector3 s = Vector3::One();
    engine::Transform& flash = image_timeBarNotice->transform();
    while (timer > 0) {
        const float dt = engine::Time::deltaTime();
        c1.a -= fade1 * dt;
        c2.a -= fade2 * dt;
        timer -= dt;
        SetOverlayAlpha(image_FreezeUI, c1.a);
        image_timeBarNotice->SetColor(c2);
        // For 2 s and a share of 0.7, `captionFade` is 0.6: the quotient stays at 1 or above until
        // 0.6 s remain, then falls to 0.
        SetGroupAlpha(object_stunCaption, captionFade > 0 ? timer / captionFade : 0);
        s = PlayMath::MoveTowards(s, targetScale, grow * dt);
        // MoveTowards moves all three axes; putting x back each frame keeps the width and lets
        // only the other axes grow.
        s.x = 1;
        flash.SetLocalScale(s);
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    SetActiveSelf(&image_FreezeUI->gameObject(), false);
    SetActiveSelf(&image_timeBarNotice->gameObject(), false);
    SetActiveSelf(object_stunCaption, false);
    SetLaneButtonsInteractable(true);
}

engine::Routine PopupGameplay::PoisonedRoutine(float time) {
    SetLaneButtonsInteractable(false);
    SetActiveSelf(&image_PoisonUI->gameObject(), true);
    Color c = Color::White();
    float timer = time;
    const float fade = 1.0f / time;
    while (timer > 0) {
        const float dt = engine::Time::deltaTime();
        // Alpha follows the remaining share of the time: 0.5 s into a 2 s overlay it is 0.75.
        c.a -= fade * dt;
        timer -= dt;
        SetOverlayAlpha(image_PoisonUI, c.a);
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    SetActiveSelf(&image_PoisonUI->gameObject(), false);
    SetLaneButtonsInteractable(true);
}

}  // namespace lanesmith
