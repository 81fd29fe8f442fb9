/*
 * Lets the player pick a start level in fixed steps, beginning at the highest choice the unlocked
 * maps allow, and passes the result to startRun. With ten or fewer levels unlocked, or no user
 * manager, it skips the choice and starts at once.
 */
#include "screens/PopupChooseLevel.h"

#include <string>

#include "platform/gui/Button.h"
#include "platform/gui/Text.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"

namespace lanesmith {

// Gives the largest level of the form 1 + k * step within maximum: for 37 and 10, 36 % 10 = 6, so
// 31. The step must not be zero.
int PopupChooseLevel::HighestChoice(int maximum, int step) {
    return maximum - (maximum - 1) % step;
}

void PopupChooseLevel::OnPostShow() {
    UserManager* users = UserManager::Find();
    maximumLevel =
        users ? static_cast<int>(users->Stats().Tracking().GetValue(TrackingKeys::MapUnlock)) : 0;
    if (maximumLevel <= 10) {
        currentLevel = 1;
        PlayGame();
        return;
    }
    minimumLevel = 1;
    currentLevel = HighestChoice(maximumLevel, levelStep);
    Refresh();
}

void PopupChooseLevel::Refresh() {
    if (button_decrease) button_decrease->SetInteractable(currentLevel - levelStep >= minimumLevel);
    if (button_increase) button_increase->SetInteractable(currentLevel + levelStep <= maximumLevel);
    if (text_level) text_level->SetText(std::to_string(currentLevel));
}

void PopupChooseLevel::IncreaseLevel() {
    // The buttons are the guard; a stray call must not leave the offered range either.
    if (currentLevel + levelStep > maximumLevel) return;
    currentLevel += levelStep;
    Refresh();
}

void PopupChooseLevel::DecreaseLevel() {
    if (currentLevel - levelStep < minimumLevel) return;
    currentLevel -= levelStep;
    Refresh();
}

void PopupChooseLevel::PlayGame() {
    // Read before the popup closes; the run starts only after that.
    const int startLevel = StartLevel();
    ForceClose();
    if (startRun) startRun(startLevel);
}

}  // namespace lanesmith
