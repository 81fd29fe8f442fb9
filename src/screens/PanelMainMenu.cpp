#include "screens/PanelMainMenu.h"

#include <string>

#include "data/Datas.h"
#include "data/WeaponDataDictionary.h"
#include "frame/DynamicResourceSystem.h"
#include "frame/GameSystem.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "player/UserManager.h"
#include "screens/PopupLeaderboard.h"
#include "screens/PopupLoading.h"
#include "screens/PopupTutorial.h"
#include "screens/ShareObject.h"
#include "screens/ShareObject_UserBuff.h"
#include "sound/SoundSystem.h"
#include "ui/UISystem.h"

namespace lanesmith {

void PanelMainMenu::OnPostOpen() {
    RefreshPanel();
    if (firstTimeOpen) {
        firstTimeOpen = false;
        if (PopupLoading* loading = UISystem::ShowPopup<PopupLoading>()) loading->ShowLoading(true);
    }
}

void PanelMainMenu::RefreshPanel() {
    Managers* managers = GameSystem::Manager();
    UserManager* users = managers ? managers->Get<UserManager>() : nullptr;
    if (users) {
        const UserStats& stats = users->Stats();
        if (text_highestLevel)
            text_highestLevel->SetText(
                std::to_string(static_cast<int>(stats.Tracking().GetValue("map_unlock"))));
        const WeaponDataDictionary* weapons = Datas::Get<WeaponDataDictionary>();
        if (weapons && !weapons->Datas().empty()) {
            const WeaponData& weapon = weapons->GetWeaponWithEnhanceGrade(
                stats.Progress().WeaponEnhance(), stats.Progress().WeaponGrade());
            if (sr_weapon) sr_weapon->SetSprite(DynamicResourceSystem::GetSprite(weapon.ImageName));
            if (text_weaponName) text_weaponName->SetText(weapon.WeaponName());
        }
        auto* header = dynamic_cast<ShareObject*>(UISystem::GetSharedUI());
        if (header && header->BuffUI()) {
            if (stats.Buff().IsDefault())
                header->BuffUI()->SetDefault();
            else
                header->BuffUI()->SetContent(stats.Buff().Multiply(), stats.Buff().Times());
        }
    }
    if (SoundBG* music = SoundSystem::soundBGs()) music->PlayBackgroundSound("bg_main", 0.9f);
}

void PanelMainMenu::ShowLeaderboard() {
    UISystem::ShowPopup<PopupLeaderboard>();
}

void PanelMainMenu::PlayGame() {
    PopupLoading* loading = UISystem::ShowPopup<PopupLoading>();
    if (!loading) return;
    loading->SetCallback([] {
        if (PopupTutorial* tutorial = UISystem::GetPopup<PopupTutorial>())
            tutorial->CheckShowTutorial("intro_gameplay");
    });
    loading->ShowLoading(false);
}

}  // namespace lanesmith
