/*
 * Turns raw client text into checked values, or refuses it with an empty optional or false. Names,
 * ids, passwords and emails are judged on their characters and length alone. A written value goes
 * through the JSON parser first, then through the rule of its field: visible length for the name,
 * range for a score.
 */
#include "Checked.h"

#include <charconv>
#include <cmath>

#include "DisplayName.h"
#include "platform/net/Json.h"

namespace lanesmith::server {
namespace {

// In the order of Field's enumerators, because an index here is cast to a Field and back.
constexpr const char* kFieldNames[] = {"name", "max_dps", "max_combo", "earn_gold"};
constexpr std::size_t kMaxDisplayName = 32;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

}  // namespace

std::optional<Field> ParseField(std::string_view text) {
    for (int i = 0; i < 4; ++i)
        if (text == kFieldNames[i]) return static_cast<Field>(i);
    return std::nullopt;
}

std::optional<Field> ParseBoardField(std::string_view text) {
    auto field = ParseField(text);
    if (!field || *field == Field::Name) return std::nullopt;
    return field;
}

const char* FieldName(Field field) {
    return kFieldNames[static_cast<int>(field)];
}

int ScoreIndex(Field field) {
    // MaxDps gives 0 and EarnGold 2; Name would give -1, so callers pass score fields only.
    return static_cast<int>(field) - 1;
}

std::optional<UserName> UserName::Parse(std::string_view text) {
    if (text.size() < 3 || text.size() > 24) return std::nullopt;
    for (char c : text)
        if (!IsNameChar(c)) return std::nullopt;
    return UserName(std::string(text));
}

std::string UserName::key() const {
    // Folding ASCII is enough, since Parse() admits no other letters: "Ann_1" becomes "ann_1".
    std::string folded = text_;
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::optional<Uid> Uid::Parse(std::string_view text) {
    // Refusing a leading zero leaves one spelling per account: "u7" reads, "u07" does not.
    if (text.size() < 2 || text.size() > 20 || text[0] != 'u' || text[1] == '0')
        return std::nullopt;
    Uid uid;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), uid.number);
    // Each test stops something different: 19 digits can still overflow, "u12x" ends early, and
    // from_chars accepts the minus sign in "u-5".
    if (ec != std::errc() || end != text.data() + text.size() || uid.number <= 0)
        return std::nullopt;
    return uid;
}

bool IsAcceptablePassword(std::string_view password) {
    return password.size() >= 6 && password.size() <= 128;
}

bool IsAcceptableEmail(std::string_view email) {
    if (email.size() < 3 || email.size() > 254) return false;
    const auto at = email.find('@');
    if (at == 0 || at == std::string_view::npos || at + 1 >= email.size()) return false;
    if (email.find('@', at + 1) != std::string_view::npos) return false;
    // Unsigned, so that bytes from 0x80 up are not taken for negative values and refused as
    // control characters.
    for (unsigned char c : email)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

std::optional<FieldValue> ParseFieldValue(Field field, std::string_view body, std::string& error) {
    // The body must be one JSON value on its own; only then is it safe to read it as the
    // single member of a wrapping object.
    if (!engine::Json::Parse(body)) {
        error = "the body is not a JSON value";
        return std::nullopt;
    }
    // ReadField() looks a value up by member name, so a bare 12.5 becomes {"v":12.5}.
    const auto wrapped = engine::Json::Parse("{\"v\":" + std::string(body) + "}");
    if (!wrapped || wrapped->Keys().size() != 1) {
        error = "the body is not a JSON value";
        return std::nullopt;
    }
    FieldValue value;
    value.field = field;
    if (field == Field::Name) {
        // The limit is in code points, not bytes: 32 characters of three bytes each still pass.
        const auto length = wrapped->Has("v") && wrapped->ReadField("v", value.name)
                                ? DisplayNameLength(value.name)
                                : std::nullopt;
        if (!length || *length == 0 || *length > kMaxDisplayName) {
            error = "name must be a string of 1 to 32 visible characters, without control or "
                    "format characters";
            return std::nullopt;
        }
        return value;
    }
    // NaN < 0 is false, so the range test alone would let NaN through.
    if (!wrapped->ReadField("v", value.score) || !std::isfinite(value.score) || value.score < 0) {
        error = std::string(FieldName(field)) + " must be a finite number >= 0";
        return std::nullopt;
    }
    return value;
}

}  // namespace lanesmith::server
