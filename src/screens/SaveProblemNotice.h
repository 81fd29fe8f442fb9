#pragma once
// Tells the player, once the menus are up, about every problem with the save found at
// start-up (a damaged file kept aside, the backup loaded instead, saving off because the
// folder cannot be used, a saved game that could not be read), one dialog after another,
// each with where the files are. Later, the first save that fails in this start of the
// game is reported with its reason; the game keeps trying at the next save point.
#include <string>
#include <vector>

#include "frame/OnAction.h"
#include "platform/engine/Component.h"

namespace lanesmith {

class SaveProblemNotice : public engine::Component {
public:
    struct Notice {
        std::string title;
        std::string content;
        std::string detailButton;  // empty: a one-button dialog
        std::string detailTitle;
        std::string detail;
    };
    // What the start-up found, in the order it is told; empty when all was well.
    static std::vector<Notice> StartupNotices();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void ShowNext();
    void OnSaveFailed(const std::string& reason);

    std::vector<Notice> pending_;
    SubscriptionId saveFailedId_ = 0;
    bool showing_ = false;  // one of these notices is on screen; the next waits for its Ok
};

}  // namespace lanesmith
