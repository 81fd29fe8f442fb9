#pragma once
// The home panel: the weapon, the highest map level and the play button. Its first opening
// reveals the menus from behind the loading curtain; every opening refreshes it.
//
// After a poisoned run the play button gives way to a locked one with the time left on the
// server-corrected clock; the countdown turns it back by itself, and pressing the locked
// button offers a cure by rewarded video. A refresh may also show, in this order of
// precedence, the forge tutorial, the leaderboard tutorial and (once per record, after
// enough play) the rating request.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Routine.h"
#include "ui/OrderedPanel.h"

namespace lanesmith {

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

class PanelMainMenu : public OrderedPanel {
public:
    engine::Object* object_buttonPlay = nullptr;         // authored
    engine::Object* object_buttonPlay_locked = nullptr;  // authored
    engine::Text* text_time = nullptr;                   // authored: time left of the rest
    engine::Text* text_save = nullptr;  // authored, may be null: the save button's caption
    float saveConfirmSeconds = 1.5f;    // authored: how long it reads "Saved!"
    engine::Text* text_highestLevel = nullptr;           // authored
    engine::Image* sr_weapon = nullptr;                  // authored
    engine::Text* text_weaponName = nullptr;             // authored
    bool isPoisoned = false;
    double minPlayedTimeToShowRate = 600;  // authored, seconds of total play
    std::string androidURL;                // authored: the store page the rating opens
    bool firstTimeOpen = true;
    // Authored: the leaderboard button, hidden while the scene has no leaderboard popup.
    engine::Object* object_buttonLeaderboard = nullptr;
    // Wired by the scene: whether the forge can make an attempt now (the forge tutorial is
    // offered only then). Unset: it cannot.
    std::function<bool()> canDoAlchemyAction;
    // Wired by the scene: opens the leaderboard popup. Unset: the button stays hidden.
    std::function<void()> showLeaderboard;

    void OnPostOpen() override;
    // Weapon, highest level, bonus badge, poison lock, music, tutorials, rating request.
    void RefreshPanel();
    // The play button: the level choice.
    void PlayGame();
    // The locked play button: the resting notice, or the offer of a cure by video.
    void PlayGame_Locked();
    void ShowLeaderboard();
    // Writes the local store; the save button reads "Saved!" for a moment when it worked.
    void SaveGames();
    // The rest left on the locked play button: "mm:ss", "hh:mm:ss", past a day "1d 04h".
    static std::string RestText(std::int64_t secondsLeft);

protected:
    // The poison countdown.
    void Update(float dt) override;

private:
    // Whether the server-corrected clock lies before the end of the rest; the seconds left.
    bool IsResting(std::int64_t* secondsLeft = nullptr) const;
    void ShowPlayButton(bool locked);
    void AskForRating();
    void OnPoisonCured();
    engine::Routine ShowSaved();

    engine::RoutineHandle saved_{};
    std::string saveCaption_;
};

}  // namespace lanesmith
