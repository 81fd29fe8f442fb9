/*
 * Builds the main scene as a single root object. The camera and the game-wide components go on the
 * root first, then the leaderboard service, then the UI. The tuning is loaded here to give the
 * record repair the longest waits it must allow for.
 */
#include <cstdint>
#include <cstdio>
#include <optional>

#include "data/DataLoader.h"
#include "platform/engine/Config.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "player/GameTimer.h"
#include "player/RecordRepairOnLoad.h"
#include "scenes/Scenes.h"
#include "scenes/UITemplates.h"
#include "services/UtilsCenter.h"
#include "services/UtilsId.h"
#include "services/UtilsTimer.h"

namespace lanesmith {

using engine::Object;

void BuildMainScene() {
    Object* scene = Object::Create("MainScene");
    scene->AddComponent<engine::Camera>();
    // First, so that the tables are loaded before any screen starts and reads them.
    scene->AddComponent<DataLoader>();
    auto* repair = scene->AddComponent<RecordRepairOnLoad>();
    // The longest waits play sets, as the play field and the shop are tuned.
    const engine::Config tuning = engine::Resources::LoadConfig("tuning");
    repair->waits.longestRest = tuning.Child("GameplayController").Int("poisonedTime");
    repair->waits.playTimeKey = tuning.Child("PanelShop").String("totalPlayedTimeKey");
    repair->waits.longestVideoCooldown = tuning.Child("PanelShop").Float("videoAdsCooldownTime");
    // The clock is looked up on every call, not captured now, so the repair uses whichever timer
    // is registered when it asks. With none registered it gets nullopt instead of a made-up time.
    repair->restClock = []() -> std::optional<std::int64_t> {
        const UtilsTimer* clock = UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER);
        if (!clock) return std::nullopt;
        return clock->GetCurrentTime();
    };
    scene->AddComponent<GameTimer>();
    BuildGameLeaderboard(scene);
    BuildMainSceneUI(scene);
    std::printf("scene 1 loaded at frame %d, t=%.2f s\n", engine::Time::frameCount(),
                engine::Time::time());
    // Without the flush the line could stay buffered when stdout is a pipe or a file.
    std::fflush(stdout);
}

}  // namespace lanesmith
