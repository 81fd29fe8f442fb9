/*
 * Checks the settings popup: its three switches, what they change at once and what is still there
 * after a restart. Opening the popup shows the stored state, and each toggle changes the value,
 * the pair of on and off objects and the sound channel or frame rate behind it. Music and sound
 * belong to the game record, which is written when the popup closes, while the battery saver goes
 * to the preference store as soon as it is toggled. Most tests share a fixture that builds the
 * popup under the game's popup root; the restart test builds two games in turn over one directory.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "frame/FrameRateSetting.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "screens/PopupSettings.h"

namespace lanesmith {
namespace {

using engine::Object;

// Builds the popup with bare objects in place of artwork. The pairs are assigned before Init, so
// it finds every reference filled in.
struct SettingsScreen {
    explicit SettingsScreen(Object* popupRoot) {
        Object* object = Object::Create("PopupSettings", popupRoot);
        popup = object->AddComponent<PopupSettings>();
        popup->object_music_on = Object::Create("MusicOn", object);
        popup->object_music_off = Object::Create("MusicOff", object);
        popup->object_sound_on = Object::Create("SoundOn", object);
        popup->object_sound_off = Object::Create("SoundOff", object);
        popup->object_battery_on = Object::Create("BatteryOn", object);
        popup->object_battery_off = Object::Create("BatteryOff", object);
        popup->Init();
    }
    // Looks at both halves of the pair, so a switch showing both objects or neither does not count
    // as on.
    bool MusicShowsOn() const {
        return popup->object_music_on->activeSelf() && !popup->object_music_off->activeSelf();
    }
    bool SoundShowsOn() const {
        return popup->object_sound_on->activeSelf() && !popup->object_sound_off->activeSelf();
    }
    bool BatterySaverShowsOn() const {
        return popup->object_battery_on->activeSelf() && !popup->object_battery_off->activeSelf();
    }
    PopupSettings* popup = nullptr;
};

// Base classes are constructed before members, so `popupRoot` is ready when `screen` is built from
// it.
struct PopupSettingsTest : ::testing::Test, testing::ScreensFixture {
    SettingsScreen screen{popupRoot};
    PopupSettings* popup() { return screen.popup; }
};

TEST_F(PopupSettingsTest, OpeningWithMusicOffShowsItOffAndKeepsTheMusicMuted) {
    Stats().Extra().SetMusic(false);
    // The track is started after music was switched off, so the mute has to hold against a later
    // request to play.
    SoundSystem::soundBGs()->PlayBackgroundSound("bg_main", 0.9f);
    UISystem::ShowPopup<PopupSettings>();
    EXPECT_FALSE(screen.MusicShowsOn());
    EXPECT_TRUE(screen.SoundShowsOn());
    EXPECT_TRUE(SoundSystem::soundBGs()->isMute());
    EXPECT_FALSE(SoundSystem::soundEffects()->isMute());
}

TEST_F(PopupSettingsTest, TogglesFlipTheRecordAndTheChannels) {
    UISystem::ShowPopup<PopupSettings>();
    popup()->ToggleSound();
    EXPECT_FALSE(Stats().Extra().Sound());
    EXPECT_FALSE(screen.SoundShowsOn());
    EXPECT_TRUE(SoundSystem::soundEffects()->isMute());
    popup()->ToggleMusic();
    EXPECT_FALSE(Stats().Extra().Music());
    EXPECT_TRUE(SoundSystem::soundBGs()->isMute());
}

TEST_F(PopupSettingsTest, TwoQuickTogglesLeaveTheFlagAndClosingStillWritesTheStore) {
    UISystem::ShowPopup<PopupSettings>();
    popup()->ToggleSound();
    popup()->ToggleSound();
    EXPECT_TRUE(Stats().Extra().Sound());
    // The toggles alone have not written the record, so the key found after Close can only come
    // from closing.
    ASSERT_FALSE(engine::Prefs::HasKey(GameSystem::Manager()->key_save));
    popup()->Close();
    EXPECT_FALSE(popup()->isOpened());
    EXPECT_TRUE(engine::Prefs::HasKey(GameSystem::Manager()->key_save));
}

TEST_F(PopupSettingsTest, TheBackKeyClosesAndSaves) {
    UISystem::ShowPopup<PopupSettings>();
    popup()->ToggleMusic();
    // Leaves by the back key without calling Close directly; the record has to be saved on this
    // path too.
    PressBack();
    EXPECT_FALSE(popup()->isOpened());
    EXPECT_TRUE(engine::Prefs::HasKey(GameSystem::Manager()->key_save));
}

// The battery saver is the device's: it sets the frame rate at once and lives in the
// preference store, not in the record.
TEST_F(PopupSettingsTest, TheBatterySaverHalvesTheFrameRateAtOnce) {
    UISystem::ShowPopup<PopupSettings>();
    EXPECT_FALSE(screen.BatterySaverShowsOn());
    popup()->ToggleBatterySaver();
    EXPECT_TRUE(screen.BatterySaverShowsOn());
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
    // Read straight after the toggle with the popup still open: the preference does not wait for
    // Close. It is kept as 1 or 0.
    EXPECT_EQ(engine::Prefs::GetInt(FrameRateSetting::key_batterySaver), 1);
    popup()->ToggleBatterySaver();
    EXPECT_FALSE(screen.BatterySaverShowsOn());
    EXPECT_EQ(engine::Time::targetFrameRate(), 60);
    EXPECT_EQ(engine::Prefs::GetInt(FrameRateSetting::key_batterySaver), 0);
}

TEST(PopupSettingsRestart, EverySwitchSurvivesARestart) {
    // Declared outside the inner scope so that the directory outlives the first game and the
    // second one finds its files.
    testing::TempDir dir;
    {
        testing::ScreensFixture game(dir.path());
        SettingsScreen screen(game.popupRoot);
        UISystem::ShowPopup<PopupSettings>();
        screen.popup->ToggleMusic();
        screen.popup->ToggleSound();
        screen.popup->ToggleBatterySaver();
        screen.popup->Close();
    }
    testing::ScreensFixture game(dir.path());
    EXPECT_FALSE(game.Stats().Extra().Music());
    EXPECT_FALSE(game.Stats().Extra().Sound());
    // Checked before any settings popup exists in the second game, so the mute comes from loading
    // the record and not from the popup.
    EXPECT_TRUE(SoundSystem::soundBGs()->isMute()) << "the channel starts muted";
    EXPECT_TRUE(SoundSystem::soundEffects()->isMute());
    SettingsScreen screen(game.popupRoot);
    UISystem::ShowPopup<PopupSettings>();
    EXPECT_FALSE(screen.MusicShowsOn());
    EXPECT_FALSE(screen.SoundShowsOn());
    EXPECT_TRUE(screen.BatterySaverShowsOn());
    // No toggle was pressed in this game, so the 30 comes from the stored preference.
    EXPECT_EQ(engine::Time::targetFrameRate(), 30);
}

}  // namespace
}  // namespace lanesmith
