#pragma once
// A backend without a window: each frame lasts exactly `fixedDelta` seconds, nothing is
// drawn and no event arrives but those injected, so runs are exact and repeatable. A web
// address to open is written to the log.
#include "platform/engine/Backend.h"

namespace lanesmith::engine {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(double fixedDelta = 1.0 / 60.0) : fixedDelta_(fixedDelta) {}
    bool IsHeadless() const override { return true; }
    double BeginFrame(int /*targetFrameRate*/) override { return fixedDelta_; }
    void PollEvents(std::vector<InputEvent>& /*events*/) override {}
    void Render(World& /*world*/) override {}
    double fixedDelta() const { return fixedDelta_; }

private:
    double fixedDelta_;
};

}  // namespace lanesmith::engine
