#pragma once
// A read-only JSON document for replies of online services. Parse() never throws: text
// that is not JSON gives none. ReadField fills a caller's field by member name, the way a
// reply object is filled: an absent member leaves the field as it is, a member of another
// kind (or an integer that does not fit) reports false and leaves it too.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lanesmith::engine {

class Json {
public:
    static std::optional<Json> Parse(std::string_view text);
    // `text` as a JSON string, quotes included (broken UTF-8 becomes U+FFFD).
    static std::string Quote(std::string_view text);
    // `value` as a JSON number; none for NaN and the infinities, which JSON cannot hold.
    static std::optional<std::string> Number(double value);

    bool IsObject() const;
    bool IsArray() const;
    bool Has(std::string_view key) const;
    // The member `key` of an object, none when absent or when this is not an object.
    std::optional<Json> Member(std::string_view key) const;
    // Members of an object in document order (empty for any other kind).
    std::vector<std::string> Keys() const;
    // Elements of an array (empty for any other kind).
    std::vector<Json> Elements() const;

    bool ReadField(std::string_view key, int& out) const;
    bool ReadField(std::string_view key, std::int64_t& out) const;
    bool ReadField(std::string_view key, double& out) const;
    bool ReadField(std::string_view key, bool& out) const;
    bool ReadField(std::string_view key, std::string& out) const;

private:
    Json(std::shared_ptr<const void> root, const void* node)
        : root_(std::move(root)), node_(node) {}
    const void* Find(std::string_view key) const;
    std::shared_ptr<const void> root_;  // owns the tree; `node_` points into it
    const void* node_ = nullptr;
};

}  // namespace lanesmith::engine
