#include <cstdio>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "scenes/Scenes.h"

namespace lanesmith {

using engine::Object;

void BuildMainScene() {
    Object::Create("MainScene");
    std::printf("scene 1 loaded at frame %d, t=%.2f s\n", engine::Time::frameCount(),
                engine::Time::time());
    std::fflush(stdout);
}

}  // namespace lanesmith
