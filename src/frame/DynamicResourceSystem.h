#pragma once
// Images looked up by the names the data tables use.
#include <string>
#include <string_view>
#include <vector>

#include "frame/SingletonSystem.h"
#include "platform/render/Sprite.h"

namespace lanesmith {

struct DynamicResource {
    std::string id;
    const engine::Sprite* sprite = nullptr;
};

class DynamicResourceSystem : public SingletonSystem<DynamicResourceSystem> {
public:
    using SingletonSystem::SingletonSystem;
    std::vector<DynamicResource> resources;  // authored

    // The sprite of the first entry whose id is exactly `id`, or null.
    static const engine::Sprite* GetSprite(std::string_view id) {
        DynamicResourceSystem* system = Instance();
        if (!system) return nullptr;
        for (const DynamicResource& resource : system->resources)
            if (resource.id == id) return resource.sprite;
        return nullptr;
    }
};

}  // namespace lanesmith
