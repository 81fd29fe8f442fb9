/*
 * Builds an in-memory index of the SVG files in the sprites folder and looks sprites up by id.
 * Load refills one shared vector from the head of each file and sorts it by id, the order Find's
 * binary search depends on. Until the first Load the index is empty and Find returns null.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "platform/engine/AssetFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/StdCompat.h"

namespace lanesmith::engine {
namespace {

std::vector<Sprite>& Library() {
    static std::vector<Sprite> sprites;
    return sprites;
}

unsigned loads = 0;

// Reads a numeric attribute such as width="150" from the SVG's root element.
float ReadAttribute(std::string_view svg, std::string_view name) {
    const std::size_t root = svg.find("<svg");
    if (root == std::string_view::npos) return 0;
    const std::size_t end = svg.find('>', root);
    // Without a closing '>' in the text the tag is left empty, so the attribute reads as 0.
    const std::string_view tag = svg.substr(root, end == std::string_view::npos ? 0 : end - root);
    // The leading space keeps "width" from matching inside "stroke-width". In `<svg width="150">`
    // the pattern is found at 4 and is 8 long, so the number starts at 12.
    std::string pattern = " ";
    pattern += name;
    pattern += "=\"";
    const std::size_t at = tag.find(pattern);
    if (at == std::string_view::npos) return 0;
    const char* first = tag.data() + at + pattern.size();
    float value = 0;
    compat::FromChars(first, tag.data() + tag.size(), value);
    return value;
}

}  // namespace

Vector2 SpriteLibrary::SizeOf(std::string_view svgHead) {
    return {ReadAttribute(svgHead, "width"), ReadAttribute(svgHead, "height")};
}

void SpriteLibrary::Load() {
    auto& sprites = Library();
    // Pointers and references to sprites from an earlier Load dangle from here on; callers compare
    // Generation to notice.
    sprites.clear();
    ++loads;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields no entries instead of throwing.
    for (const auto& entry :
         std::filesystem::directory_iterator(Resources::AssetsDir() / "sprites", ec)) {
        if (entry.path().extension() != ".svg") continue;
        const AssetFile::Read head = AssetFile::Head(entry.path(), kHeadBytes);
        if (!head.bytes) {
            Log::Warning("sprite " + entry.path().string() + " left out: " +
                         (head.why.empty() ? "it cannot be read" : head.why));
            continue;
        }
        sprites.push_back({entry.path().stem().string(), entry.path(), SizeOf(*head.bytes)});
    }
    std::sort(sprites.begin(), sprites.end(), [](auto& a, auto& b) { return a.id < b.id; });
}

const Sprite* SpriteLibrary::Find(std::string_view id) {
    auto& sprites = Library();
    auto it = std::lower_bound(sprites.begin(), sprites.end(), id,
                               [](const Sprite& s, std::string_view v) { return s.id < v; });
    // lower_bound gives the first id not less than the one sought, so equality must still be
    // checked.
    return it != sprites.end() && it->id == id ? &*it : nullptr;
}

const std::vector<Sprite>& SpriteLibrary::All() {
    return Library();
}

unsigned SpriteLibrary::Generation() {
    return loads;
}

}  // namespace lanesmith::engine
