#pragma once
// The level choice between the main menu and a run: the offered map levels are 1,
// 1 + levelStep, 1 + 2 levelStep ... up to the highest map level reached, starting at the
// highest. A player who has not passed map level 10 gets no choice: the run starts at once
// from map level 1 and the popup closes before it is seen.
//
// Starting the run (the loading curtain, behind it the in-play HUD and the run, then the
// gameplay tutorial) belongs to a higher floor of the game, so the scene wires it in as
// `startRun`.
#include <functional>

#include "ui/Popup.h"

namespace lanesmith {

namespace engine {
class Button;
class Text;
}  // namespace engine

class PopupChooseLevel : public Popup {
public:
    engine::Button* button_increase = nullptr;  // authored
    engine::Button* button_decrease = nullptr;  // authored
    engine::Text* text_level = nullptr;         // authored
    int minimumLevel = 1;
    int maximumLevel = 1;
    int currentLevel = 1;
    int levelStep = 10;  // authored
    // Wired by the scene: starts a run at monster level `startLevel` behind the curtain.
    std::function<void(int startLevel)> startRun;

    void IncreaseLevel();
    void DecreaseLevel();
    // The start button (or at once, without a choice): closes the choice, starts the run.
    void PlayGame();
    // The first monster level of the chosen map level.
    int StartLevel() const { return levelStep * (currentLevel - 1) + 1; }
    // The highest offered choice not above `maximum`: 1 + k levelStep.
    static int HighestChoice(int maximum, int levelStep);

protected:
    void OnPostShow() override;

private:
    void Refresh();
};

}  // namespace lanesmith
