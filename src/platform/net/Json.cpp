/*
 * Wraps an nlohmann tree behind untyped pointers. Parse builds the tree once; Member and Elements
 * give further Json values that point into it and share its ownership, so each may outlive the one
 * it came from. Lookups by key go through Find, and the ReadField overloads add the type check.
 */
#include "platform/net/Json.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace lanesmith::engine {
namespace {

using Tree = nlohmann::ordered_json;

// The cast holds because Parse, Member and Elements set node_ only to the address of a Tree.
const Tree& T(const void* node) {
    return *static_cast<const Tree*>(node);
}

template <class Int>
bool ReadInteger(const Tree* value, Int& out) {
    if (!value) return true;
    // Non-negative integers are parsed as unsigned, so they are tested first; reading a huge one
    // as int64 would wrap. For an int, 3000000000 is above 2147483647 and gives false.
    if (value->is_number_unsigned()) {
        const auto v = value->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) return false;
        out = static_cast<Int>(v);
        return true;
    }
    // 3.0 is stored as a floating-point number and refused, though its value is whole.
    if (!value->is_number_integer()) return false;
    const auto v = value->get<std::int64_t>();
    if (v < std::numeric_limits<Int>::min() || v > std::numeric_limits<Int>::max()) return false;
    out = static_cast<Int>(v);
    return true;
}

}  // namespace

std::optional<Json> Json::Parse(std::string_view text) {
    auto root = std::make_shared<Tree>(Tree::parse(text, nullptr, false));
    if (root->is_discarded()) return std::nullopt;
    // Taken before root is moved from, which leaves it null.
    const void* node = root.get();
    return Json(std::move(root), node);
}

std::string Json::Quote(std::string_view text) {
    // The default error handler would throw on broken UTF-8.
    return Tree(std::string(text)).dump(-1, ' ', false, Tree::error_handler_t::replace);
}

std::optional<std::string> Json::Number(double value) {
    // The library would write these as null.
    if (!std::isfinite(value)) return std::nullopt;
    return Tree(value).dump();
}

bool Json::IsObject() const {
    return T(node_).is_object();
}
bool Json::IsArray() const {
    return T(node_).is_array();
}

// A null result means absent, which ReadField treats as success; a member holding JSON null is
// found and fails the type check.
const void* Json::Find(std::string_view key) const {
    const Tree& node = T(node_);
    if (!node.is_object()) return nullptr;
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

bool Json::Has(std::string_view key) const {
    return Find(key) != nullptr;
}

std::optional<Json> Json::Member(std::string_view key) const {
    const void* found = Find(key);
    if (!found) return std::nullopt;
    return Json(root_, found);
}

std::vector<std::string> Json::Keys() const {
    std::vector<std::string> keys;
    const Tree& node = T(node_);
    if (node.is_object())
        for (auto it = node.begin(); it != node.end(); ++it) keys.push_back(it.key());
    return keys;
}

std::vector<Json> Json::Elements() const {
    std::vector<Json> elements;
    const Tree& node = T(node_);
    if (node.is_array())
        for (const Tree& item : node) elements.push_back(Json(root_, &item));
    return elements;
}

bool Json::ReadField(std::string_view key, int& out) const {
    return ReadInteger(static_cast<const Tree*>(Find(key)), out);
}

bool Json::ReadField(std::string_view key, std::int64_t& out) const {
    return ReadInteger(static_cast<const Tree*>(Find(key)), out);
}

bool Json::ReadField(std::string_view key, double& out) const {
    const auto* value = static_cast<const Tree*>(Find(key));
    if (!value) return true;
    // Integers pass too, so 5 is read as 5.0.
    if (!value->is_number()) return false;
    out = value->get<double>();
    return true;
}

bool Json::ReadField(std::string_view key, bool& out) const {
    const auto* value = static_cast<const Tree*>(Find(key));
    if (!value) return true;
    if (!value->is_boolean()) return false;
    out = value->get<bool>();
    return true;
}

bool Json::ReadField(std::string_view key, std::string& out) const {
    const auto* value = static_cast<const Tree*>(Find(key));
    if (!value) return true;
    if (!value->is_string()) return false;
    out = value->get<std::string>();
    return true;
}

}  // namespace lanesmith::engine
