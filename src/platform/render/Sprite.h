#pragma once
// An image of the art set. Sprites are SVG files under assets/sprites/; the id is the file
// name without extension. The backend rasterises a sprite once, at the size it is drawn.
#include <filesystem>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace lanesmith::engine {

struct Sprite {
    std::string id;
    std::filesystem::path path;
    Vector2 size{};  // natural size in layout units (the SVG's width and height)
};

class SpriteLibrary {
public:
    // Lists assets/sprites/*.svg (sorted by id); call again after the assets folder changes.
    static void Load();
    // The sprite with this id, or null.
    static const Sprite* Find(std::string_view id);
    static const std::vector<Sprite>& All();
    // Grows with every Load: what was kept for a sprite of an earlier load is stale, even
    // where a sprite of this one took its place.
    static unsigned Generation();

    // How much of a file Load reads: the root element with its size comes first.
    static constexpr std::size_t kHeadBytes = 4096;
    // The width and height attributes of the SVG's root element; 0 for one that is missing.
    static Vector2 SizeOf(std::string_view svgHead);
};

}  // namespace lanesmith::engine
