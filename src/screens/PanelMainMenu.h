#pragma once
// The home panel: the weapon, the highest map level and the play button. Its first
// opening reveals the menus from behind the loading curtain; every opening refreshes it and
// plays the menu music.
//
// Until runs exist the play button only runs the loading curtain and, behind it, asks for
// the gameplay tutorial, as the start of a run will.
#include "ui/OrderedPanel.h"

namespace lanesmith {

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

class PanelMainMenu : public OrderedPanel {
public:
    engine::Object* object_buttonPlay = nullptr;  // authored
    engine::Text* text_highestLevel = nullptr;    // authored
    engine::Image* sr_weapon = nullptr;           // authored
    engine::Text* text_weaponName = nullptr;      // authored
    bool firstTimeOpen = true;

    void OnPostOpen() override;
    // The weapon, the highest level, the header's bonus badge and the menu music.
    void RefreshPanel();
    // The play button.
    void PlayGame();
    // The leaderboard button.
    void ShowLeaderboard();
};

}  // namespace lanesmith
