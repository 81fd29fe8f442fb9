/*
 * Parses a JSON text into a shared tree and hands out typed, read-only views of its nodes. Child
 * and Array return further views that share ownership of the tree, so a view stays usable after
 * the one it came from is gone. The typed getters reach their value through Get, which throws on
 * an absent key, and then check its kind. Each view carries the path that led to it, so that an
 * error can name the exact spot.
 */
#include "platform/engine/Config.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

namespace lanesmith::engine {

using Json = nlohmann::ordered_json;

static const Json& J(const void* node) {
    return *static_cast<const Json*>(node);
}

// A root path ends in a colon, which sets its keys off with a space, while deeper keys follow a
// dot: "tuning.json:" becomes "tuning.json: BlockController", then "tuning.json:
// BlockController.laneX".
static std::string Join(const std::string& path, std::string_view key) {
    if (!path.empty() && path.back() == ':') return path + " " + std::string(key);
    return path + "." + std::string(key);
}

// The JSON reader's message without its "[json.exception.…] " tag. A number out of range
// comes without a position: the line of the first place it is written is added.
static std::string ReaderMessage(std::string_view text, std::string message) {
    if (message.starts_with("[json.exception.")) {
        if (const std::size_t end = message.find("] "); end != std::string::npos)
            message.erase(0, end + 2);
    }
    if (message.find(" at line ") != std::string::npos) return message;
    const std::size_t open = message.find('\'');
    const std::size_t close = open == std::string::npos ? open : message.find('\'', open + 1);
    if (close == std::string::npos) return message;
    const std::size_t at = text.find(std::string_view(message).substr(open + 1, close - open - 1));
    if (at == std::string_view::npos) return message;
    const auto line =
        1 + std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    return message + " at line " + std::to_string(line);
}

Config::Config() {
    auto root = std::make_shared<Json>(Json::object());
    // Taken before the move, which leaves `root` empty.
    node_ = root.get();
    root_ = std::move(root);
}

Config::Config(std::shared_ptr<const void> root, const void* node, std::string path)
    : root_(std::move(root)), node_(node), path_(std::move(path)) {}

Config Config::Parse(std::string_view text, std::string sourceName) {
    auto root = std::make_shared<Json>();
    try {
        *root = Json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors, and numbers out of range such as 1e400.
        throw ConfigError(sourceName + ": not valid JSON (" + ReaderMessage(text, e.what()) + ")");
    }
    if (!root->is_object()) throw ConfigError(sourceName + ": the top level is not an object");
    // Fetched in a statement of its own: the order in which arguments are evaluated is not fixed,
    // so inside the call below the move could empty `root` first.
    const void* node = root.get();
    return Config(std::move(root), node, std::move(sourceName) + ":");
}

// False as well when the node is not an object, as an item of an Array may be; Get then reports
// the key as missing.
bool Config::Has(std::string_view key) const {
    return J(node_).is_object() && J(node_).contains(key);
}

const void* Config::Get(std::string_view key) const {
    if (!Has(key)) throw ConfigError(Join(path_, key) + " is missing");
    return &J(node_).at(std::string(key));
}

Config Config::Child(std::string_view key) const {
    const void* child = Get(key);
    if (!J(child).is_object()) throw ConfigError(Join(path_, key) + " is not an object");
    return Config(root_, child, Join(path_, key));
}

float Config::Float(std::string_view key) const {
    const double value = Double(key);
    // 1e39 is finite as a double but too large for a float, so it is refused rather than returned
    // as infinity.
    if (std::isfinite(value) && !std::isfinite(static_cast<float>(value)))
        throw ConfigError(Join(path_, key) + " is out of range");
    return static_cast<float>(value);
}

double Config::Double(std::string_view key) const {
    const Json& v = J(Get(key));
    if (!v.is_number()) throw ConfigError(Join(path_, key) + " is not a number");
    return v.get<double>();
}

int Config::Int(std::string_view key) const {
    const Json& v = J(Get(key));
    // A number written with a fraction, such as 3.0, is refused even though its value is whole.
    if (!v.is_number_integer()) throw ConfigError(Join(path_, key) + " is not an integer");
    // Each stored form is compared in its own type before narrowing. Read as signed, the unsigned
    // 18446744073709551615 would turn into -1 and pass.
    const bool fits = v.is_number_unsigned()
                          ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                          : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
    if (!fits) throw ConfigError(Join(path_, key) + " is out of range");
    return v.get<int>();
}

bool Config::Bool(std::string_view key) const {
    const Json& v = J(Get(key));
    if (!v.is_boolean()) throw ConfigError(Join(path_, key) + " is not true or false");
    return v.get<bool>();
}

std::string Config::String(std::string_view key) const {
    const Json& v = J(Get(key));
    if (!v.is_string()) throw ConfigError(Join(path_, key) + " is not a text");
    return v.get<std::string>();
}

std::vector<std::string> Config::Strings(std::string_view key) const {
    const Json& v = J(Get(key));
    std::vector<std::string> out;
    if (!v.is_array()) throw ConfigError(Join(path_, key) + " is not a list of texts");
    // One item of another kind refuses the whole list; an empty array gives an empty list.
    for (const Json& item : v) {
        if (!item.is_string()) throw ConfigError(Join(path_, key) + " is not a list of texts");
        out.push_back(item.get<std::string>());
    }
    return out;
}

std::vector<float> Config::Floats(std::string_view key) const {
    const Json& v = J(Get(key));
    std::vector<float> out;
    if (!v.is_array()) throw ConfigError(Join(path_, key) + " is not a list of numbers");
    for (const Json& item : v) {
        if (!item.is_number()) throw ConfigError(Join(path_, key) + " is not a list of numbers");
        // The conversion to float comes before the check, so a value such as 1e39 shows up here as
        // infinity.
        if (!std::isfinite(item.get<float>()))
            throw ConfigError(Join(path_, key) + " is out of range");
        out.push_back(item.get<float>());
    }
    return out;
}

std::vector<Config> Config::Array(std::string_view key) const {
    const Json& v = J(Get(key));
    if (!v.is_array()) throw ConfigError(Join(path_, key) + " is not a list");
    std::vector<Config> items;
    // Items may be of any kind; a wrong one is noticed only when a key is read from its view. The
    // index joins the path, as in "lanes[0]".
    for (std::size_t i = 0; i < v.size(); ++i)
        items.push_back(Config(root_, &v[i], Join(path_, key) + "[" + std::to_string(i) + "]"));
    return items;
}

std::vector<std::string> Config::Keys() const {
    std::vector<std::string> keys;
    // The ordered JSON type keeps keys as the file has them; a node that is not an object has
    // none.
    if (J(node_).is_object())
        for (auto it = J(node_).begin(); it != J(node_).end(); ++it) keys.push_back(it.key());
    return keys;
}

// Descends depth first. An object passes on each member's name as the key, while an array only
// extends the path and keeps the key it was given, so the second number in laneX arrives as
// "laneX[1]" with the key "laneX". The path may be a temporary, so a visitor must copy what it
// keeps.
static void VisitNumbers(const Json& node, const std::string& path, std::string_view key,
                         const Config::NumberVisitor& visit) {
    if (node.is_number()) {
        visit(path, key, node.get<double>());
    } else if (node.is_object()) {
        for (const auto& [name, child] : node.items()) VisitNumbers(child, Join(path, name), name, visit);
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i)
            VisitNumbers(node[i], path + "[" + std::to_string(i) + "]", key, visit);
    }
}

void Config::ForEachNumber(const NumberVisitor& visit) const {
    // The key starts out empty and stays so for numbers with no named member above them within
    // this view.
    VisitNumbers(J(node_), path_, {}, visit);
}

}  // namespace lanesmith::engine
