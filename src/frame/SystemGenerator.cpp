#include "frame/SystemGenerator.h"

#include "frame/FrameRateSetting.h"
#include "platform/engine/Log.h"

namespace lanesmith {

// 60 frames a second, or 30 when the player chose to save the battery.
void SystemGenerator::Start() {
    FrameRateSetting::Apply();
    if (startSystemAtStartup) StartSystemAsync();
}

void SystemGenerator::StartSystemAsync() {
    if (isInitSystem) return;
    engine::Log::Info("Start system?");
    // Set before the loop, so a call made while a template is being instantiated returns at the
    // guard.
    isInitSystem = true;
    for (const auto& objectTemplate : systemObjects) {
        engine::Object* object = engine::Object::Instantiate(objectTemplate);
        ISystem* system = nullptr;
        for (auto& component : object->components())
            if ((system = dynamic_cast<ISystem*>(component.get()))) break;
        // A duplicate of a registered system has already scheduled its own destruction.
        if (system && !object->IsDestroyed())
            systems.push_back(system);
        else
            engine::Object::Destroy(object);
    }
    for (ISystem* system : systems) system->StartSystem();
}

float SystemGenerator::GetLoadingProgress() const {
    // Nothing created counts as loaded and avoids dividing by zero; progress 1 and 0 average to
    // 0.5.
    if (systems.empty()) return 1;
    float sum = 0;
    for (const ISystem* system : systems) sum += system->progress();
    return sum / static_cast<float>(systems.size());
}

}  // namespace lanesmith
