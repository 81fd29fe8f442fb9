#pragma once
// Creates the systems from their templates, in array order, and starts each. Systems are
// created once per process: a second generator, or a second call, creates nothing.
#include <vector>

#include "frame/ISystem.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace lanesmith {

class SystemGenerator : public engine::Component {
public:
    static inline bool isInitSystem = false;

    bool startSystemAtStartup = false;
    std::vector<ISystem*> systems;
    std::vector<engine::ObjectTemplate> systemObjects;

    void StartSystemAsync();
    float GetLoadingProgress() const;
    bool IsLoadingDone() const { return GetLoadingProgress() >= 1; }

protected:
    void Start() override;
};

}  // namespace lanesmith
