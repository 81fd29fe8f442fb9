#pragma once
// The main menu's start-over control: asks first, then resets the player record, writes the
// fresh record to the store at once (a restart must not bring the old game back) and shows
// it on the menu. The player is told the reset is done only once it is on disk.
#include "platform/engine/Component.h"

namespace lanesmith {

class PanelMainMenu;

class PanelMainMenu_DeleteData : public engine::Component {
public:
    PanelMainMenu* menu = nullptr;  // authored
    // Under the question, so that nobody starts over without knowing what goes.
    static constexpr const char* kWhatGoes =
        "<color=#B3261E>Your gold, weapon, maps and achievements will be lost.</color>";

    // The start-over button: the question, with OnAcceptDeleteData as its confirm action.
    void DeleteAllData();
    void OnAcceptDeleteData();
};

}  // namespace lanesmith
