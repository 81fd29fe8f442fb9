#pragma once
// Music, sound and battery-saver switches. The record's Music and Sound flags are the truth: each showing
// applies them to the sound channels, each toggle flips one and applies it, and closing the
// popup writes the local store (which also flushes the channels' mute states). Closing the
// window while the popup is open closes it the same way. "Update game data" starts the
// balance-table download. The battery saver (30 frames a second instead of 60) is a
// setting of the device, kept in the preference store rather than in the record.
#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class Object;
}
class PanelMainMenu_FetchData;

class PopupSettings : public Popup {
public:
    engine::Object* object_sound_on = nullptr;   // authored
    engine::Object* object_sound_off = nullptr;  // authored
    engine::Object* object_music_on = nullptr;   // authored
    engine::Object* object_music_off = nullptr;  // authored
    engine::Object* object_battery_on = nullptr;   // authored
    engine::Object* object_battery_off = nullptr;  // authored

    PanelMainMenu_FetchData* fetchData = nullptr;  // authored

    void ToggleMusic();
    void ToggleSound();
    void ToggleBatterySaver();
    void UpdateGameData();
    // The switch's look and the channel's mute state.
    void SetMusic(bool isOn);
    void SetSound(bool isOn);
    // The switch's look and the frame rate.
    void SetBatterySaver(bool isOn);

protected:
    void OnPostShow() override;
    void OnPreClose() override;
    void OnApplicationQuit() override;
};

}  // namespace lanesmith
