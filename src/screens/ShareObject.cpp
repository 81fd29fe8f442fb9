/*
 * Keeps the header's gold and damage texts in step with the player record and switches the
 * navigation bar between panels. OnInit selects the first button and subscribes to the record;
 * from then on events drive the texts, and a replaced record leads back through SubscribeRecord.
 * Select moves the highlight and then runs the route stored for the button's mode.
 */
#include "screens/ShareObject.h"

#include "data/BigNumbConversion.h"
#include "data/Datas.h"
#include "data/WeaponDataDictionary.h"
#include "platform/gui/Text.h"
#include "player/UserManager.h"
#include "screens/PopupSettings.h"
#include "screens/ShareObject_ButtonNavigate.h"

namespace lanesmith {

ShareObject* ShareObject::Current() {
    // The cast gives null both when there is no shared UI and when it is of another type.
    return dynamic_cast<ShareObject*>(UISystem::GetSharedUI());
}

ShareObject_UserBuff* ShareObject::CurrentBadge() {
    ShareObject* header = Current();
    return header ? header->BuffUI() : nullptr;
}
void ShareObject::OnInit() {
    for (ShareObject_ButtonNavigate* button : shareObjects) {
        button->SetRoot(this);
        button->SetEnable(false);
    }
    if (!shareObjects.empty()) {
        // Sets current directly instead of calling Select, which would also run the route and open
        // a panel.
        current = shareObjects.front();
        current->SetEnable(true);
    }
    if (UserManager* users = UserManager::Find()) {
        statsReplaced_ = ScopedSubscription(users->OnStatsReplaced, [this] { SubscribeRecord(); });
        SubscribeRecord();
    }
}

void ShareObject::SubscribeRecord() {
    UserManager* users = UserManager::Find();
    if (!users) return;
    UserStats& stats = users->Stats();
    // Assigning over the old subscription drops it, so running this again for a new record does
    // not leave two handlers.
    goldChanged_ = ScopedSubscription(stats.Wallet().onGoldChanged,
                                      [this](double gold) { OnGoldChanged(gold); });
    weaponChanged_ =
        ScopedSubscription(stats.Progress().OnWeaponChange, [this] { OnWeaponChanged(); });
    // The events report later changes only, so both texts are filled once by hand.
    OnGoldChanged(stats.Wallet().Gold());
    OnWeaponChanged();
}

void ShareObject::OnGoldChanged(double gold) {
    if (text_gold) text_gold->SetText(BigNumbConversion::ConvertToString(gold));
}

void ShareObject::OnWeaponChanged() {
    UserManager* users = UserManager::Find();
    const WeaponDataDictionary* weapons = Datas::Get<WeaponDataDictionary>();
    if (!text_damage || !users) return;
    // Checked before the lookup, which returns a reference and so needs a weapon to refer to.
    if (!weapons || weapons->Datas().empty()) {
        text_damage->SetText("0");
        return;
    }
    const UserProgress& progress = users->Stats().Progress();
    const WeaponData& weapon =
        weapons->GetWeaponWithEnhanceGrade(progress.WeaponEnhance(), progress.WeaponGrade());
    text_damage->SetText(BigNumbConversion::ConvertToString(weapon.Damage));
}

void ShareObject::Select(ShareObject_ButtonNavigate* obj) {
    if (!obj || obj == current) return;
    if (current) current->SetEnable(false);
    current = obj;
    current->SetEnable(true);
    const auto mode = static_cast<std::size_t>(obj->Mode());
    // A mode with no route still moves the highlight. Calling an empty std::function would throw,
    // hence the second test.
    if (mode < routes_.size() && routes_[mode]) routes_[mode]();
}

void ShareObject::OpenSettings() {
    UISystem::ShowPopup<PopupSettings>();
}

void ShareObject::OnDestroy() {
    // The handlers capture this, so they are released before the base class tears down.
    goldChanged_.Reset();
    weaponChanged_.Reset();
    statsReplaced_.Reset();
    SharedUI::OnDestroy();
}

}  // namespace lanesmith
