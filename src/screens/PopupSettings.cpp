/*
 * Keeps the settings switches in step with what they control. Music and sound live in the player
 * record: a toggle flips the flag there, then SetMusic or SetSound updates the switch objects and
 * the channel. The battery saver bypasses the record and goes through FrameRateSetting. Saving
 * waits for OnPreClose instead of happening on each toggle.
 */
#include "screens/PopupSettings.h"

#include "frame/ExtensionClass.h"
#include "frame/FrameRateSetting.h"
#include "frame/GameSystem.h"
#include "platform/engine/Log.h"
#include "player/UserManager.h"
#include "screens/PanelMainMenu_FetchData.h"
#include "services/Analytics.h"
#include "services/ThirdPartySystem.h"
#include "sound/SoundSystem.h"

namespace lanesmith {
namespace {

// Null while there is no UserManager; callers then leave the music and sound switches as they are.
UserExtra* Extra() {
    UserManager* users = UserManager::Find();
    return users ? &users->Stats().Extra() : nullptr;
}

}  // namespace

void PopupSettings::OnPostShow() {
    if (UserExtra* extra = Extra()) {
        SetMusic(extra->Music());
        SetSound(extra->Sound());
    }
    // Outside the check above because this setting needs no player record.
    SetBatterySaver(FrameRateSetting::BatterySaver());
    if (auto* analytics = ThirdPartySystem::Get<Analytics>())
        analytics->LogScreen("Popup", "Settings");
}

void PopupSettings::ToggleMusic() {
    engine::Log::Info("Toggle Music");
    UserExtra* extra = Extra();
    if (!extra) return;
    extra->SetMusic(!extra->Music());
    // Read back from the record, so the switch and the channel follow what it now holds.
    SetMusic(extra->Music());
}

void PopupSettings::ToggleSound() {
    engine::Log::Info("Toggle Sound");
    UserExtra* extra = Extra();
    if (!extra) return;
    extra->SetSound(!extra->Sound());
    SetSound(extra->Sound());
}

void PopupSettings::ToggleBatterySaver() {
    engine::Log::Info("Toggle Battery Saver");
    SetBatterySaver(!FrameRateSetting::BatterySaver());
}

void PopupSettings::UpdateGameData() {
    if (fetchData) fetchData->FetchData();
}

// Does not write the record, so a caller changing the setting must do that first. The switch
// objects change even when there is no music channel.
void PopupSettings::SetMusic(bool isOn) {
    SetActiveSelf(object_music_on, isOn);
    SetActiveSelf(object_music_off, !isOn);
    if (SoundBG* music = SoundSystem::soundBGs()) isOn ? music->Unmute() : music->Mute();
}

void PopupSettings::SetSound(bool isOn) {
    SetActiveSelf(object_sound_on, isOn);
    SetActiveSelf(object_sound_off, !isOn);
    if (SoundEffect* effects = SoundSystem::soundEffects())
        isOn ? effects->Unmute() : effects->Mute();
}

void PopupSettings::SetBatterySaver(bool isOn) {
    SetActiveSelf(object_battery_on, isOn);
    SetActiveSelf(object_battery_off, !isOn);
    // ToggleBatterySaver reads this value back to decide which way to flip.
    FrameRateSetting::SetBatterySaver(isOn);
}

// Closing the window is closing the popup: the switches the player just flipped are saved.
void PopupSettings::OnApplicationQuit() {
    if (isOpened()) Close();
}

void PopupSettings::OnPreClose() {
    if (Managers* managers = GameSystem::Manager()) managers->SaveDataToLocal();
}

}  // namespace lanesmith
