#pragma once
// The play-time tracker: while its object is active, adds each frame's duration in
// seconds (scaled, so a paused game counts nothing) to the tracking counter `key_time` of
// the live record. It asks for the record every frame, so it keeps counting into the new
// record after a data reset. The record comes from the manager it was given, else from
// the game's registry (GameSystem::Manager()).
#include <string>

#include "platform/engine/Component.h"
#include "player/TrackingKeys.h"

namespace lanesmith {

class UserManager;

class GameTimer : public engine::Component {
public:
    explicit GameTimer(UserManager* users = nullptr) : users_(users) {}

    // Authored: the counter fed. The game reads play time under "time_total_played".
    std::string key_time{TrackingKeys::TimeTotalPlayed};

    void SetUserManager(UserManager* users) { users_ = users; }

protected:
    // Warns when there is no record to count into: play time would silently be lost.
    void Start() override;
    void Update(float dt) override;

private:
    UserManager* Users() const;

    UserManager* users_;
};

}  // namespace lanesmith
