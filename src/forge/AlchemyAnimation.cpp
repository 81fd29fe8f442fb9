/*
 * Plays the forging sequence as one routine that steps once per frame end, then hands over to a
 * stored completion action. StartForging resets the images, sets completionDue_ and starts
 * Forging, which runs MoveIn and then Shake. The action can be reached from the end of the final
 * delay, from a skip in Update or from OnDisable; these go through RunCompletion, where
 * completionDue_ lets only the first one pass. phase_ reports progress and steers nothing here.
 */
#include "forge/AlchemyAnimation.h"

#include <algorithm>

#include "data/Datas.h"
#include "data/WeaponDataDictionary.h"
#include "frame/DynamicResourceSystem.h"
#include "frame/ExtensionClass.h"
#include "frame/RoutineUtils.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/gui/Image.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/SpriteRenderer.h"
#include "player/UserManager.h"
#include "services/Analytics.h"
#include "services/ThirdPartySystem.h"

namespace lanesmith {
namespace {

using engine::Vector3;

Vector3 Lerp3(Vector3 a, Vector3 b, float t) {
    return {engine::Lerp(a.x, b.x, t), engine::Lerp(a.y, b.y, t), engine::Lerp(a.z, b.z, t)};
}

void LogAlchemy(const char* what) {
    if (Analytics* analytics = ThirdPartySystem::Get<Analytics>())
        analytics->LogEvent("Alchemy", what, 1);
}

const engine::WaitFor& NextFrameEnd() {
    return RoutineUtils::Yielder::waitForEndOfFrame;
}

}  // namespace

bool AlchemyAnimation::IsWired() const {
    return wpTf && sr_background && shake_Particle && sr_weapon && sr_foreground;
}

void AlchemyAnimation::SetActive(bool active) {
    SetActiveSelf(&gameObject(), active);
}

void AlchemyAnimation::StartForging() {
    SetActive(true);
    if (obj_inputShield) {
        SetActiveSelf(obj_inputShield, true);
        obj_inputShield->SetAsLastSibling();
    }
    Clear();
    StopAllRoutines();  // a sequence still fading out gives way to the new one
    completionDue_ = true;
    startFrame_ = engine::Time::frameCount();
    StartRoutine(Forging());

    // The record still holds the weapon from before the attempt.
    UserManager* users = UserManager::Find();
    const WeaponDataDictionary* weapons = Datas::Get<WeaponDataDictionary>();
    // Without a record or a filled table the sequence still plays, with the sprite sr_weapon
    // already had.
    if (users && weapons && !weapons->Datas().empty()) {
        const UserProgress& progress = users->Stats().Progress();
        const WeaponData& weapon =
            weapons->GetWeaponWithEnhanceGrade(progress.WeaponEnhance(), progress.WeaponGrade());
        sr_weapon->SetSprite(DynamicResourceSystem::GetSprite(weapon.ImageName));
    }
    LogAlchemy("Animation All");
}

// A skip can leave the images, the glow and the sparks at any point of a sequence, so each start
// resets them.
void AlchemyAnimation::Clear() {
    SetActiveSelf(&sr_foreground->gameObject(), false);
    SetActiveSelf(&sr_background->gameObject(), false);
    SetActiveSelf(&sr_weapon->gameObject(), false);
    sr_weapon->SetFloat(engine::SpriteRenderer::kFillAlpha, 0);
    shake_Particle->Stop(true);
}

engine::Routine AlchemyAnimation::Forging() {
    co_await MoveIn();
    co_await Shake();
}

engine::Routine AlchemyAnimation::MoveIn() {
    phase_ = Phase::MoveIn;
    SetActiveSelf(&sr_background->gameObject(), true);
    sr_background->SetColor(engine::Color::Black().WithAlpha(0));
    SetActiveSelf(&sr_weapon->gameObject(), true);
    SetActiveSelf(wpTf, true);
    wpTf->transform().SetLocalPosition(position_original);
    wpTf->transform().SetLocalScale(scale_original);
    float progress = 0;
    co_await NextFrameEnd();
    do {
        // Progress is the elapsed share of move_time: at 0.35 s, a frame of 0.07 s adds 0.2. A
        // zero or negative move_time jumps to 1, which avoids the division and ends the loop after
        // one pass.
        progress = move_time > 0 ? progress + engine::Time::deltaTime() / move_time : 1;
        const float t = engine::Clamp01(progress);
        wpTf->transform().SetLocalPosition(Lerp3(position_original, position_target, t));
        wpTf->transform().SetLocalScale(Lerp3(scale_original, scale_target, t));
        sr_background->SetAlpha(t);
        co_await NextFrameEnd();
    } while (progress < 1);
    wpTf->transform().SetLocalPosition(position_target);
    wpTf->transform().SetLocalScale(scale_target);
}

engine::Routine AlchemyAnimation::Shake() {
    phase_ = Phase::ShakeDelay;
    float timer = shake_time;
    shake_Particle->Play();
    co_await engine::Wait::Seconds(shake_delay);

    phase_ = Phase::Shake;
    // Read once, before the first Jitter: offsets are taken from this fixed point, so they do not
    // add up and the weapon cannot drift.
    const Vector3 origin = wpTf->transform().localPosition();
    float radius = shake_random_val_original;
    // Layout units per second: with the defaults (10 - 1) / 1.2 = 7.5, so the radius is 5.5 after
    // 0.6 s. Without a positive shake_time the loop below is skipped and the rate goes unused.
    const float growth =
        shake_time > 0 ? (shake_random_val_target - shake_random_val_original) / shake_time : 0;
    while (timer > 0) {
        Jitter(origin, radius);
        const float dt = engine::Time::deltaTime();
        timer -= dt;
        radius += growth * dt;
        co_await NextFrameEnd();
    }

    phase_ = Phase::Glow;
    timer = wp_flash_time;
    float glow = 0;
    while (timer > 0) {
        Jitter(origin, shake_random_val_target);
        const float dt = engine::Time::deltaTime();
        timer -= dt;
        // The loop is entered only with a positive wp_flash_time, so this cannot divide by zero;
        // at 0.4 s, a frame of 0.04 s adds 0.1.
        glow += dt / wp_flash_time;
        sr_weapon->SetFloat(engine::SpriteRenderer::kFillAlpha, glow);
        co_await NextFrameEnd();
    }

    phase_ = Phase::FlashIn;
    SetActiveSelf(&sr_foreground->gameObject(), true);
    float alpha = 0;
    SetFlashAlpha(alpha);
    timer = fg_flash_time_in;
    const float fadeRate = fg_flash_time_in > 0 ? 1 / fg_flash_time_in : 0;
    while (timer > 0) {
        Jitter(origin, shake_random_val_target);
        const float dt = engine::Time::deltaTime();
        timer -= dt;
        alpha += fadeRate * dt;
        SetFlashAlpha(alpha);
        co_await NextFrameEnd();
    }

    phase_ = Phase::FinalDelay;
    // The fade-in rarely ends on exactly 1, and stays at 0 when fg_flash_time_in is 0, so full
    // white is set outright. The backdrop, weapon and sparks then go while the flash covers them.
    alpha = 1;
    SetFlashAlpha(alpha);
    SetActiveSelf(&sr_background->gameObject(), false);
    SetActiveSelf(wpTf, false);
    shake_Particle->Stop(true);
    co_await engine::Wait::Seconds(final_delay);

    RunCompletion();

    phase_ = Phase::FadeOut;
    timer = fg_flash_time_out;
    while (timer > 0) {
        const float dt = engine::Time::deltaTime();
        timer -= dt;
        alpha = std::max(alpha - fadeRate * dt, 0.0f);
        SetFlashAlpha(alpha);
        co_await NextFrameEnd();
    }
    SetFlashAlpha(0);
    // Leads to OnDisable, which resets phase_ and drops the shield; the action has already run and
    // is not repeated.
    SetActive(false);
}

void AlchemyAnimation::Jitter(Vector3 origin, float radius) {
    // A random point in a sphere of that radius, flattened below, so the offset stays within the
    // radius.
    Vector3 offset = engine::Random::insideUnitSphere() * radius;
    offset.z = 0;
    wpTf->transform().SetLocalPosition(origin + offset);
}

void AlchemyAnimation::SetFlashAlpha(float alpha) {
    sr_foreground->SetColor(engine::Color::White().WithAlpha(alpha));
}

void AlchemyAnimation::RunCompletion() {
    if (!completionDue_) return;
    // Cleared before the call: an action that hides the animation comes back here through
    // OnDisable and must find nothing due.
    completionDue_ = false;
    // A copy: the action may store the next attempt's action.
    if (Action action = callback) action();
}

void AlchemyAnimation::Update(float /*dt*/) {
    // The release that pressed the forge button must not skip the sequence it started.
    if (engine::Time::frameCount() == startFrame_) return;
    const bool skip = engine::Input::GetMouseButtonUp(0) || engine::Input::GetBackPressed() ||
                      engine::Engine::Current().quitRequested();
    if (!skip) return;
    RunCompletion();
    LogAlchemy("Animation Cancel");
    SetActive(false);
}

void AlchemyAnimation::OnDisable() {
    phase_ = Phase::Idle;
    if (gameObject().IsDestroyed()) return;
    // The shield goes before the action runs, so what the action opens is not left under it.
    SetActiveSelf(obj_inputShield, false);
    RunCompletion();
}

}  // namespace lanesmith
