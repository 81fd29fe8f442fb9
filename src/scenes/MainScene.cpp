#include <cstdio>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "player/GameTimer.h"
#include "scenes/Scenes.h"

namespace lanesmith {

using engine::Object;

void BuildMainScene() {
    Object* scene = Object::Create("MainScene");
    scene->AddComponent<GameTimer>();
    std::printf("scene 1 loaded at frame %d, t=%.2f s\n", engine::Time::frameCount(),
                engine::Time::time());
    std::fflush(stdout);
}

}  // namespace lanesmith
