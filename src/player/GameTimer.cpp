/*
 * Adds frame time to the play-time counter; with no manager a frame is skipped silently, after one
 * warning at start.
 */
#include "player/GameTimer.h"

#include "platform/engine/Log.h"
#include "player/UserManager.h"

namespace lanesmith {

UserManager* GameTimer::Users() const {
    if (users_) return users_;
    // The found manager is not stored, so each call asks again.
    return UserManager::Find();
}

void GameTimer::Start() {
    if (!Users()) engine::Log::Warning("GameTimer: no UserManager found; play time is not counted");
}

void GameTimer::Update(float dt) {
    if (UserManager* users = Users())
        users->Stats().Tracking().AddValue(key_time, static_cast<double>(dt));
}

}  // namespace lanesmith
