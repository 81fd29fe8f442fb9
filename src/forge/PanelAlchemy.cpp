/*
 * Shows the weapon with its next step and turns a button press into one paid attempt.
 * PressForgeButton lets a press through while armed_ is set; ForgeWeapon takes the gold, draws the
 * outcome and keeps it in infoChange, wpEnhance and wpGrade while pending_ is set. The animation's
 * callback, or ForgeWeapon itself when there is no animation, then reaches CompleteAttempt, which
 * shows the popup, writes the weapon, saves and refreshes. Update watches that popup and sets
 * armed_ again once the pointer has rested after it closes.
 */
#include "forge/PanelAlchemy.h"

#include <cassert>
#include <cstdio>
#include <string>

#include "data/BigNumbConversion.h"
#include "data/Datas.h"
#include "data/WeaponDataDictionary.h"
#include "forge/AlchemyAnimation.h"
#include "forge/ForgeOdds.h"
#include "forge/PopupAlchemyResult.h"
#include "forge/PopupAlchemyResult_Fail.h"
#include "forge/PopupAlchemyResult_Success.h"
#include "frame/DynamicResourceSystem.h"
#include "frame/ExtensionClass.h"
#include "frame/GameSystem.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/gui/Button.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

UserStats* Record() {
    UserManager* users = UserManager::Find();
    return users ? &users->Stats() : nullptr;
}

// Treats an empty table like a missing one, so callers need a single null check and do not reach a
// lookup that raises.
const WeaponDataDictionary* Weapons() {
    const WeaponDataDictionary* weapons = Datas::Get<WeaponDataDictionary>();
    return weapons && !weapons->Datas().empty() ? weapons : nullptr;
}

// The chance is already in percent: 12.5 becomes "Chance 12.50%".
std::string ChanceText(float chance) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "Chance %.2f%%", static_cast<double>(chance));
    return buffer;
}

// The greyed look follows interactable alone, so a hidden button still gets a matching state for
// when it is shown again.
void SetButton(engine::Object* object, engine::Button* button, engine::Object* greyed, bool shown,
               bool interactable) {
    SetActiveSelf(object, shown);
    button->SetInteractable(interactable);
    SetActiveSelf(greyed, !interactable);
}

}  // namespace

void PanelAlchemy::OnPostInit() {
    // The references every refresh writes to are checked once, here, as the panel starts.
    assert(text_weaponName && text_chance && text_gold && obj_price && text_damage &&
           "PanelAlchemy: the scene must wire the name, chance, price and damage labels");
    assert(obj_button_enhance && btn_enhance && obj_button_upgrade && btn_upgrade &&
           "PanelAlchemy: the scene must wire both forge buttons and their objects");
    assert(obj_maxLevel && sword_sr && "PanelAlchemy: the scene must wire the marker and sword");
    // The animation is optional, but one that is present must be complete, because its sequence
    // uses these references unchecked.
    assert((!alchemyAnimation || alchemyAnimation->IsWired()) &&
           "AlchemyAnimation: the scene must wire the weapon, its images and the sparks");
    SetActiveSelf(obj_attached, false);
    // No completion is due yet, so hiding the animation here runs no action.
    if (alchemyAnimation) alchemyAnimation->SetActive(false);
}

void PanelAlchemy::OnPostOpen() {
    SetActiveSelf(obj_attached, true);
    RefreshInfo();
}

void PanelAlchemy::OnPreClose() {
    SetActiveSelf(obj_attached, false);
}

void PanelAlchemy::RefreshInfo() {
    if (const UserStats* stats = Record())
        LoadWeapon(stats->Progress().WeaponEnhance(), stats->Progress().WeaponGrade());
}

void PanelAlchemy::LoadWeapon(int enhanceLevel, int gradeLevel) {
    const WeaponDataDictionary* weapons = Weapons();
    const UserStats* stats = Record();
    if (!weapons || !stats) return;
    const WeaponData& cur = weapons->GetWeaponWithEnhanceGrade(enhanceLevel, gradeLevel);
    text_weaponName->SetText(cur.WeaponName());
    sword_sr->SetSprite(DynamicResourceSystem::GetSprite(cur.ImageName));

    // Past the top the next-step lookup gives the last row again, so this case must return before
    // a price, a chance or a damage gain is read from it.
    if (weapons->IsMaximumLevel(enhanceLevel, gradeLevel)) {
        SetActiveSelf(obj_maxLevel, true);
        text_chance->SetText("");
        // Kept for the record's sake, but nothing is for sale here: the plate goes.
        text_gold->SetText("<color=red>0</color>");
        SetActiveSelf(obj_price, false);
        text_damage->SetText(BigNumbConversion::ConvertToString(cur.Damage));
        SetButton(obj_button_enhance, btn_enhance, obj_enhance_greyed, false, false);
        SetButton(obj_button_upgrade, btn_upgrade, obj_upgrade_greyed, false, false);
        return;
    }
    // Undoes what the maximum-level branch set, since the same objects serve every refresh.
    SetActiveSelf(obj_maxLevel, false);
    SetActiveSelf(obj_price, true);
    // The price and the chance belong to the row the step leads to, not to the current weapon's
    // row.
    const WeaponData& next = weapons->GetNextWeaponWithEnhanceGrade(enhanceLevel, gradeLevel);
    const double price = weapons->CalculateAlchemyPrice(next);
    // Gold equal to the price is enough, the same limit ForgeWeapon applies.
    const bool affordable = stats->Wallet().Gold() >= price;
    const bool upgrade = ForgeOdds::IsUpgradeStep(enhanceLevel);
    // Exactly one of the two buttons is shown: at +9 the enhance button, at +10 the upgrade
    // button.
    SetButton(obj_button_enhance, btn_enhance, obj_enhance_greyed, !upgrade, affordable);
    SetButton(obj_button_upgrade, btn_upgrade, obj_upgrade_greyed, upgrade, affordable);

    const std::string priceText = BigNumbConversion::ConvertToString(price);
    text_gold->SetText(affordable ? priceText : "<color=red>" + priceText + "</color>");
    text_chance->SetText(ChanceText(next.ChanceToAlchemy));
    text_damage->SetText(BigNumbConversion::ConvertToString(cur.Damage) + "  \u2192  " +
                         BigNumbConversion::ConvertToString(next.Damage));
}

// Looks at the record and the table alone; pending_ is checked in ForgeWeapon and armed_ in
// PressForgeButton.
bool PanelAlchemy::CanDoAlchemyAction() const {
    const WeaponDataDictionary* weapons = Weapons();
    const UserStats* stats = Record();
    if (!weapons || !stats) return false;
    const int e = stats->Progress().WeaponEnhance(), g = stats->Progress().WeaponGrade();
    if (weapons->IsMaximumLevel(e, g)) return false;
    return stats->Wallet().Gold() >= weapons->GetNextWeaponWithEnhanceGrade(e, g).Gold;
}

void PanelAlchemy::ForgeWeapon() {
    const WeaponDataDictionary* weapons = Weapons();
    UserStats* stats = Record();
    if (!weapons || !stats) return;
    if (pending_) {
        engine::Log::Warning("A forge attempt is still being forged; the press is ignored");
        return;
    }
    // Reset only after the pending check: an attempt still being forged needs its stored result
    // when it completes.
    infoChange = false;
    const int e = stats->Progress().WeaponEnhance(), g = stats->Progress().WeaponGrade();
    if (weapons->IsMaximumLevel(e, g)) {
        engine::Log::Info("The weapon is at the maximum level");
        return;
    }
    const WeaponData& cur = weapons->GetWeaponWithEnhanceGrade(e, g);
    const WeaponData& next = weapons->GetNextWeaponWithEnhanceGrade(e, g);
    UserWallet& wallet = stats->Wallet();
    if (wallet.Gold() < next.Gold) {
        engine::Log::Info("Not enough money!");
        return;
    }
    // Taken before the draw and whatever the outcome: 500 gold at a price of 120 leaves 380. The
    // save waits for CompleteAttempt.
    wallet.SetGold(wallet.Gold() - next.Gold);

    const bool enhance = ForgeOdds::IsEnhance(next);
    UserTracking& tracking = stats->Tracking();
    tracking.AddValue(enhance ? TrackingKeys::EnhanceAll : TrackingKeys::UpgradeAll, 1);
    const ForgeOdds::Attempt attempt = ForgeOdds::Resolve(cur, next, ForgeOdds::FromRandom());
    const bool success = attempt.IsSuccess();
    // The new levels are only remembered here. Writing them to the record now would make
    // StartForging show the weapon from after the attempt.
    infoChange = attempt.ChangesWeapon();
    if (infoChange) {
        wpEnhance = attempt.enhance;
        wpGrade = attempt.grade;
    }
    if (!success)
        tracking.AddValue(enhance ? TrackingKeys::EnhanceFail : TrackingKeys::UpgradeFail, 1);
    FillResult(attempt, cur, next);

    // Must be set before either way to the completion, because CompleteAttempt returns at once
    // when nothing is pending.
    pending_ = true;
    if (!alchemyAnimation) {
        CompleteAttempt(success);
        return;
    }
    // The action is stored before the sequence starts, so it is this attempt's action that runs.
    // It holds a bare pointer to the panel, which must still exist when the animation calls it.
    if (success)
        alchemyAnimation->SetCallback([this] { ShowSuccessPopup(); });
    else
        alchemyAnimation->SetCallback([this] { ShowFailPopup(); });
    alchemyAnimation->StartForging();
}

void PanelAlchemy::FillResult(const ForgeOdds::Attempt& attempt, const WeaponData& cur,
                              const WeaponData& next) {
    PopupAlchemyResult* popup = UISystem::GetPopup<PopupAlchemyResult>();
    // Without a popup there is nothing to fill, but the attempt goes on and is still completed.
    if (!popup) return;
    // A failure shows the current weapon unless levels were lost; the drop case replaces it with
    // the row for the lowered level, such as +7 after losing 3 from +10.
    const WeaponData* shown = &cur;
    std::string log;
    switch (attempt.outcome) {
        case ForgeOdds::Outcome::Success:
            popup->Success()->SetNewName(next.WeaponName());
            popup->Success()->SetNewDamage(cur.Damage, next.Damage);
            popup->Success()->SetWeapon(next);
            return;
        case ForgeOdds::Outcome::EnhanceFailed:
            log = "Enhance failed! Please try again!";
            break;
        case ForgeOdds::Outcome::UpgradeDropped:
            log = "upgrade failed! your weapon's level is dropped to +" +
                  std::to_string(attempt.enhance);
            // Weapons() is not null here: ForgeWeapon checked it earlier in the same call.
            shown = &Weapons()->GetWeaponWithEnhanceGrade(attempt.enhance, attempt.grade);
            break;
        case ForgeOdds::Outcome::UpgradeUnharmed:
            log = "luckily! your weapon is not harmed!";
            break;
    }
    popup->Fail()->SetLog(log);
    popup->Fail()->SetWeapon(*shown);
}

void PanelAlchemy::PressForgeButton() {
    if (!armed_) {
        engine::Log::Info("The forge waits for the taps that closed the result to stop");
        return;
    }
    ForgeWeapon();
}

// Runs after the frame's taps reached the buttons, so a tap of this frame that closed the
// result also counts as the start of the burst.
void PanelAlchemy::Update(float /*dt*/) {
    // Unscaled time, so the wait does not stretch or stop with the game's time scale.
    const double now = engine::Time::unscaledTime();
    if (shownResult_ && !shownResult_->isOpened()) {
        // Forgotten at once, so one closing disarms the buttons one time and does not restart the
        // wait on later frames.
        shownResult_ = nullptr;
        armed_ = false;
        restingSince_ = now;
    }
    if (armed_) return;
    // A press or a held pointer restarts the wait. With a rearmDelay of 0.5 and the pointer last
    // held at 10.0, the first frame at 10.5 or later arms the buttons; with 0, the first frame
    // without a press does.
    if (engine::Input::GetMouseButtonDown(0) || engine::Input::GetMouseButton(0))
        restingSince_ = now;
    else if (now - restingSince_ >= rearmDelay)
        armed_ = true;
}

void PanelAlchemy::ShowSuccessPopup() {
    CompleteAttempt(true);
}

void PanelAlchemy::ShowFailPopup() {
    CompleteAttempt(false);
}

void PanelAlchemy::CompleteAttempt(bool success) {
    // Once per attempt: a second call (a skip after the completion ran) changes nothing.
    if (!pending_) return;
    // Cleared before the popup is shown, so a call that comes back here during the completion does
    // nothing.
    pending_ = false;
    // If no popup can be shown, the weapon is still written and the record still saved.
    if (PopupAlchemyResult* popup = UISystem::ShowPopup<PopupAlchemyResult>()) {
        shownResult_ = popup;
        if (success)
            popup->ShowSuccess();
        else
            popup->ShowFail();
    }
    UserStats* stats = Record();
    if (stats && infoChange) stats->Progress().SetWeaponProgress(wpEnhance, wpGrade);
    // Saved after the weapon is written, so the price, the counters and the result are stored
    // together. A failure that changes nothing is saved too, since its gold is spent.
    if (Managers* managers = GameSystem::Manager()) managers->SaveDataToLocal();
    // Comes last so that the labels and buttons reflect the written weapon and the remaining gold.
    RefreshInfo();
}

}  // namespace lanesmith
