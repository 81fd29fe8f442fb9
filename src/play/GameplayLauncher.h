#pragma once
// Starts a run from the menus, the start action the scene gives the level choice: the
// loading curtain closes, behind it the HUD is shown and its PlayGame runs, then the
// gameplay tutorial is asked for (shown once per player record).
namespace lanesmith {

class GameplayLauncher {
public:
    // Starts a run at monster level `startLevel`; false when the screens are missing.
    static bool StartRun(int startLevel);
};

}  // namespace lanesmith
