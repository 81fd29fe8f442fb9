#pragma once
// The start-up scene's routine: fade in from black, start the systems, give loading at
// least half a second, prepare the online services, fade to black and load the main scene.
#include <functional>
#include <vector>

#include "frame/SystemGenerator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace lanesmith {

namespace engine {
class Image;
}

class Loading : public engine::Component {
public:
    SystemGenerator* generator = nullptr;  // authored
    engine::Image* blackScreen = nullptr;  // authored
    bool forceLoading = true;
    // What HeavyLoading prepares (push messaging, the cloud database's address), wired by
    // the start-up scene once those services exist.
    std::vector<std::function<void()>> heavyLoadingSteps;

    void HeavyLoading();

protected:
    void Start() override;

private:
    engine::Routine StartUp();
    void SetAlpha(float alpha);
};

}  // namespace lanesmith
