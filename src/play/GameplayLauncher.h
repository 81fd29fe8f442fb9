#pragma once
// Starts a run from the menus the way the level choice does: the loading curtain closes,
// behind it the HUD is shown and its PlayGame runs, then the gameplay tutorial is asked
// for (shown once per player record). The level choice of the main menu supersedes it.
namespace lanesmith {

class GameplayLauncher {
public:
    // Starts a run at monster level `startLevel`; false when the screens are missing.
    static bool StartRun(int startLevel);
};

}  // namespace lanesmith
