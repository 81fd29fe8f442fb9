#pragma once
// Internal to platform/sdk: the one object per engine on which the service stand-ins run
// ("__SDK_HOST__", kept across scene loads). Its Update hands queued results to the game,
// so every service event reaches the game on the main thread, during a frame. Everything
// the stand-ins hold lives here and dies with the engine.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace lanesmith::engine {

class AdNetwork;
class PushState;

class SdkHost : public Component {
public:
    SdkHost();
    ~SdkHost() override;

    // The host of the current engine, created on first use.
    static SdkHost& Get();
    // The host of the current engine if there is one.
    static SdkHost* Find();

    // Runs `task` on the main thread in the first Update at least `delaySeconds` of real
    // time from now. Tasks that are due together run in the order they were posted; a task
    // posted while tasks run waits for the next frame.
    void Post(std::function<void()> task, double delaySeconds = 0);

    AdNetwork& ads();
    PushState& push();
    bool hasPush() const { return push_ != nullptr; }

protected:
    void Update(float dt) override;
    void OnDestroy() override;

private:
    struct Task {
        double due;
        std::uint64_t order;
        std::function<void()> run;
    };
    std::vector<Task> tasks_;
    std::uint64_t nextOrder_ = 0;
    std::unique_ptr<AdNetwork> ads_;
    std::unique_ptr<PushState> push_;
};

}  // namespace lanesmith::engine
