#pragma once
// Checked forms of every value that comes from a client. Each is checked once, where it
// enters (a form field, a path segment, a JSON body); handlers and stores work on these
// types only, never on raw strings.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lanesmith::server {

// The members of a leaderboard record. The order is the wire order of a record.
enum class Field { Name, MaxDps, MaxCombo, EarnGold };
inline constexpr Field kScoreFields[] = {Field::MaxDps, Field::MaxCombo, Field::EarnGold};

std::optional<Field> ParseField(std::string_view text);
// A score field only ("name" is not a board).
std::optional<Field> ParseBoardField(std::string_view text);
const char* FieldName(Field field);
// Index of a score field in kScoreFields.
int ScoreIndex(Field field);

// 3 to 24 letters, digits, '_', '.' or '-'. Two names that differ only in case are the
// same account.
class UserName {
public:
    static std::optional<UserName> Parse(std::string_view text);
    const std::string& text() const { return text_; }
    // The case-folded form under which the name is unique.
    std::string key() const;

private:
    explicit UserName(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

// A user id on the wire: "u" followed by the account's number.
struct Uid {
    std::int64_t number = 0;
    static std::optional<Uid> Parse(std::string_view text);
    std::string text() const { return "u" + std::to_string(number); }
    bool operator==(const Uid&) const = default;
};

bool IsAcceptablePassword(std::string_view password);
bool IsAcceptableEmail(std::string_view email);

// One value written under a record: the display name, or a finite score >= 0.
struct FieldValue {
    Field field = Field::Name;
    std::string name;
    double score = 0;
};

// The JSON body of a write of `field`; none (and `error` set) when it is not acceptable.
std::optional<FieldValue> ParseFieldValue(Field field, std::string_view body, std::string& error);

}  // namespace lanesmith::server
