/*
 * Runs the main menu. Opening it refreshes the level, weapon, buff badge and play button, then
 * shows at most one tutorial page or, failing that, may ask for a rating. A stored end time
 * decides whether the player is resting from poison: RefreshPanel locks the play button and sets
 * `isPoisoned`, and Update then counts down and unlocks it. The locked button leads to a dialog
 * that can offer a video, whose callback clears the end time.
 */
#include "screens/PanelMainMenu.h"

#include <cstdio>

#include <cstdint>
#include <string>

#include "data/Datas.h"
#include "data/WeaponDataDictionary.h"
#include "frame/DynamicResourceSystem.h"
#include "frame/ExtensionClass.h"
#include "frame/GameSystem.h"
#include "platform/engine/Log.h"
#include "platform/gui/Image.h"
#include "platform/gui/Text.h"
#include "platform/sdk/Browser.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"
#include "screens/PopupChooseLevel.h"
#include "screens/PopupLoading.h"
#include "screens/PopupTutorial.h"
#include "screens/ShareObject.h"
#include "screens/ShareObject_UserBuff.h"
#include "services/Analytics.h"
#include "services/ThirdPartySystem.h"
#include "services/UtilsCenter.h"
#include "services/UtilsId.h"
#include "services/UtilsTimer.h"
#include "services/VideoAds.h"
#include "sound/SoundSystem.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
#include "ui/UISystem.h"

namespace lanesmith {

namespace {

// Keeps the curtain above a dialog or page shown while it may still be fading out.
void KeepCurtainOnTop() {
    if (PopupLoading* loading = UISystem::GetPopup<PopupLoading>())
        loading->gameObject().SetAsLastSibling();
}

PopupTutorial* Tutorial() {
    return UISystem::GetPopup<PopupTutorial>();
}

}  // namespace

void PanelMainMenu::OnPostOpen() {
    RefreshPanel();
    if (firstTimeOpen) {
        firstTimeOpen = false;
        // Shown after the refresh, so the curtain comes up later than any dialog or page the
        // refresh has opened.
        if (PopupLoading* loading = UISystem::ShowPopup<PopupLoading>()) loading->ShowLoading(true);
    }
    if (auto* analytics = ThirdPartySystem::Get<Analytics>())
        analytics->LogScreen("Main menu", "main");
}

// The stored value is the moment the rest ends, on the same clock: an end of 5000 at time 4400
// leaves 600 and returns true, while at 5000 it leaves 0 and returns false. `secondsLeft` may be
// null; it is not written when the user manager or clock is absent, and it can come out negative.
bool PanelMainMenu::IsResting(std::int64_t* secondsLeft) const {
    UserManager* users = UserManager::Find();
    UtilsTimer* clock = UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER);
    if (!users || !clock) return false;
    const std::int64_t left = users->Stats().Extra().PoisonUtils() - clock->GetCurrentTime();
    if (secondsLeft) *secondsLeft = left;
    return left > 0;
}

void PanelMainMenu::ShowPlayButton(bool locked) {
    SetActiveSelf(object_buttonPlay, !locked);
    SetActiveSelf(object_buttonPlay_locked, locked);
}

void PanelMainMenu::RefreshPanel() {
    // Starts unlocked, so that the early return below leaves a play button that can be used.
    ShowPlayButton(false);
    SetActiveSelf(object_buttonLeaderboard, static_cast<bool>(showLeaderboard));
    UserManager* users = UserManager::Find();
    if (!users) return;
    UserStats& stats = users->Stats();
    if (text_highestLevel)
        text_highestLevel->SetText(
            std::to_string(static_cast<int>(stats.Tracking().GetValue(TrackingKeys::MapUnlock))));
    const WeaponDataDictionary* weapons = Datas::Get<WeaponDataDictionary>();
    // An empty table has no weapon to look up, so the picture and name stay as they are.
    if (weapons && !weapons->Datas().empty()) {
        const WeaponData& weapon = weapons->GetWeaponWithEnhanceGrade(
            stats.Progress().WeaponEnhance(), stats.Progress().WeaponGrade());
        if (sr_weapon) sr_weapon->SetSprite(DynamicResourceSystem::GetSprite(weapon.ImageName));
        if (text_weaponName) text_weaponName->SetText(weapon.WeaponName());
    }
    if (ShareObject_UserBuff* badge = ShareObject::CurrentBadge()) {
        if (stats.Buff().IsDefault())
            badge->SetDefault();
        else
            badge->SetContent(stats.Buff().Multiply(), stats.Buff().Times());
    }

    // The flag is what keeps Update counting. It is set only here, so a new poisoning shows on the
    // menu at the next refresh.
    isPoisoned = IsResting();
    if (isPoisoned) ShowPlayButton(true);

    if (SoundBG* music = SoundSystem::soundBGs()) music->PlayBackgroundSound("bg_main", 0.9f);

    // One page at a time: the forge tutorial comes first and ends the refresh when shown.
    // The leaderboard page waits until the scene has a leaderboard to open.
    if (PopupTutorial* tutorial = Tutorial()) {
        // The page is checked only once a forge action is possible; until then its turn is left
        // for a later refresh.
        if (canDoAlchemyAction && canDoAlchemyAction() &&
            tutorial->CheckShowTutorial("intro_forge"))
            return;
        if (showLeaderboard && tutorial->CheckShowTutorial("intro_leaderboard")) return;
    }
    AskForRating();
}

// Relies on the user manager being present, which RefreshPanel has checked before calling.
void PanelMainMenu::AskForRating() {
    UserTracking& tracking = UserManager::Find()->Stats().Tracking();
    if (tracking.GetValue(TrackingKeys::TimeTotalPlayed) > minPlayedTimeToShowRate &&
        tracking.GetValue(TrackingKeys::ShowRatePopup) < 1) {
        // Any value of 1 or more fails the test above, so the 2 written here closes the question
        // for later refreshes.
        tracking.SetValue(TrackingKeys::ShowRatePopup, 2);
        // Asked once per player: saved now, so that quitting right after does not ask again.
        if (Managers* managers = GameSystem::Manager()) managers->SaveDataToLocal();
        if (PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>()) {
            // The callback keeps its own copy of the address and so does not need this panel when
            // it runs.
            const std::string url = androidURL;
            dialog->ShowOptionDialog()
                ->SetTitle("Rate our game!")
                ->SetContent(
                    "If you like our game, would you mind taking a moment to rate it? We "
                    "appreciate your feedback!")
                ->SetConfirmText("Rate it!")
                ->SetCancelText("No")
                ->SetConfirmCallback([url] { engine::Browser::OpenURL(url); })
                ->SetCancelCallback(nullptr);
        }
    }
    KeepCurtainOnTop();
}

void PanelMainMenu::Update(float /*dt*/) {
    if (!isPoisoned) return;
    std::int64_t left = 0;
    if (IsResting(&left)) {
        ShowPlayButton(true);
        if (text_time) text_time->SetText(RestText(left));
    } else {
        // Also reached when IsResting lacks its user manager or clock. Clearing the flag makes
        // this branch run once per rest.
        ShowPlayButton(false);
        isPoisoned = false;
    }
}

void PanelMainMenu::PlayGame() {
    UISystem::ShowPopup<PopupChooseLevel>();
}

void PanelMainMenu::PlayGame_Locked() {
    PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>();
    if (!dialog) return;
    VideoAds* video = ThirdPartySystem::Get<VideoAds>();
    // Without a video to offer, the dialog only explains the wait.
    if (!video || !video->IsAvailable()) {
        dialog->ShowConfirmationDialog()
            ->SetTitle("Resting")
            ->SetContent(
                "You have been <color=red>Poisoned</color>!\nYou need some time to recover "
                "yourself.")
            ->SetConfirmText("Ok")
            ->SetCallback(nullptr);
        return;
    }
    // Confirming does not cure by itself: the recovery hangs on the callback given to WatchVideo.
    dialog->ShowOptionDialog()
        ->SetTitle("Poison Recovery")
        ->SetContent(
            "You have been <color=red>Poisoned</color>!\nYou need some time to recover "
            "yourself. Do you want to get an instant recovery by watching a video?")
        ->SetConfirmText("Ok")
        ->SetCancelText("Cancel")
        ->SetConfirmCallback([this, video] { video->WatchVideo([this] { OnPoisonCured(); }); })
        ->SetCancelCallback(nullptr);
}

void PanelMainMenu::OnPoisonCured() {
    UserManager* users = UserManager::Find();
    if (!users) return;
    // An end time of 0 lies behind a running clock, so IsResting turns false and the next Update
    // unlocks the play button without a refresh.
    users->Stats().Extra().SetPoisonUtils(0);
    if (PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>())
        dialog->ShowConfirmationDialog()
            ->SetTitle("Success")
            ->SetContent("You have been recovered!")
            ->SetConfirmText("Ok")
            ->SetCallback(nullptr);
    // Saved at once, so that quitting now does not bring the poison back.
    GameSystem::Manager()->SaveDataToLocal();
    if (auto* analytics = ThirdPartySystem::Get<Analytics>())
        analytics->LogEvent("Main menu", "Watch Video Completed", 1);
}

void PanelMainMenu::ShowLeaderboard() {
    if (showLeaderboard) showLeaderboard();
}

void PanelMainMenu::SaveGames() {
    // A failed save has already said why (Managers logs it and the player is told).
    if (Managers* managers = GameSystem::Manager(); managers && managers->SaveDataToLocal()) {
        engine::Log::Info("Save success");
        if (!text_save) return;
        // A second save while "Saved!" still shows restarts the wait but must not read the caption
        // again, or "Saved!" would be kept as the button's normal text.
        if (saved_)
            StopRoutine(saved_);
        else
            saveCaption_ = text_save->text();
        saved_ = StartRoutine(ShowSaved());
    }
}

engine::Routine PanelMainMenu::ShowSaved() {
    text_save->SetText("Saved!");
    co_await engine::Wait::SecondsRealtime(saveConfirmSeconds);
    text_save->SetText(saveCaption_);
    // Clearing the handle tells SaveGames that the normal caption is back and can be read afresh.
    saved_ = {};
}

// From one day up, the text gives days and whole hours, dropping the minutes: 100000 seconds is 1
// day with 13600 left over, shown as "1d 03h". Exactly 86400 gives "1d 00h"; anything less takes
// the timer's short form.
std::string PanelMainMenu::RestText(std::int64_t secondsLeft) {
    constexpr std::int64_t kDay = 86400;
    if (secondsLeft < kDay) return UtilsTimer::RemainTimeToStringShort(secondsLeft);
    char text[32];
    std::snprintf(text, sizeof text, "%lldd %02lldh", static_cast<long long>(secondsLeft / kDay),
                  static_cast<long long>(secondsLeft % kDay / 3600));
    return text;
}

}  // namespace lanesmith
