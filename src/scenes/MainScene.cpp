#include <cstdio>

#include "data/DataLoader.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "player/GameTimer.h"
#include "player/RecordRepairOnLoad.h"
#include "scenes/Scenes.h"
#include "scenes/UITemplates.h"

namespace lanesmith {

using engine::Object;

void BuildMainScene() {
    Object* scene = Object::Create("MainScene");
    scene->AddComponent<engine::Camera>();
    // First, so that the tables are loaded before any screen starts and reads them.
    scene->AddComponent<DataLoader>();
    scene->AddComponent<RecordRepairOnLoad>();
    scene->AddComponent<GameTimer>();
    BuildGameLeaderboard(scene);
    BuildMainSceneUI(scene);
    std::printf("scene 1 loaded at frame %d, t=%.2f s\n", engine::Time::frameCount(),
                engine::Time::time());
    std::fflush(stdout);
}

}  // namespace lanesmith
