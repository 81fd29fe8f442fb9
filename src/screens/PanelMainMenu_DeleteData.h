#pragma once
// The main menu's start-over control: asks first, then resets the player record (nothing
// is written until the next save) and shows the fresh record at once.
#include "platform/engine/Component.h"

namespace lanesmith {

class PanelMainMenu;

class PanelMainMenu_DeleteData : public engine::Component {
public:
    PanelMainMenu* menu = nullptr;  // authored

    // The start-over button: the question, with OnAcceptDeleteData as its confirm action.
    void DeleteAllData();
    void OnAcceptDeleteData();
};

}  // namespace lanesmith
