/*
 * Turns a UserStats into one line of positional text and back. Serialize appends the sections in a
 * fixed order; Deserialize splits the text into sections and gives each to a SectionReader, which
 * splits it into fields and turns a bad one into a SaveFormatError. Values go into a fresh
 * UserStats that is returned only after the last section, so a failed read hands out nothing half
 * filled. No field is named in the text, so the order in both methods has to change together.
 */
#include "player/Serializer_UserStats.h"

#include <array>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "data/InvariantNumber.h"
#include "platform/engine/StdCompat.h"

namespace lanesmith {
namespace {

constexpr char kSectionSeparator = ';';
constexpr char kFieldSeparator = ',';
// The two sixes differ in meaning: this one counts the sections that must be present, the next is
// the zero-based index of the optional seventh.
constexpr std::size_t kRequiredSections = 6;
constexpr std::size_t kTutorialSection = 6;

// Fail indexes this by section number, so the order must follow the record's.
constexpr std::array<const char*, 7> kSectionNames = {
    "progress", "wallet", "counted items", "tracking", "gold-rate bonus", "extra", "tutorials",
};

void AppendInt(std::string& out, std::int64_t value) {
    // The longest 64-bit integer takes 20 characters with its sign, so the conversion always fits
    // and ec needs no check. No terminator is written, hence the append up to end.
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, end);
}

// Non-finite values have no text of their own in the record: NaN is written 0 and the
// infinities as the largest finite double (+-1.79769313486232E+308), which read back as
// finite numbers, so a stray infinity (a damage rate over no time) never makes a save
// unreadable. -0 is written 0.
void AppendDouble(std::string& out, double value) {
    if (std::isnan(value)) value = 0;
    if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
    out += InvariantNumber::FormatGeneral(value);
}

// Fifteen digits round the largest doubles up past the largest double: it is written
// 1.79769313486232E+308, which a strict reader refuses as out of range. A number above the
// largest double up to that written form reads as the largest double, so every text the
// writer makes reads back.
std::optional<double> ReadNearLargest(std::string_view field) {
    field = InvariantNumber::Trim(field);
    bool negative = false;
    if (!field.empty() && (field.front() == '+' || field.front() == '-')) {
        negative = field.front() == '-';
        field.remove_prefix(1);
    }
    // The sign is already taken off, so a digit or a point must follow. The parser below would
    // itself accept a minus sign, "inf" or "nan", which would let "+-1" or "-inf" through.
    if (field.empty() || !((field.front() >= '0' && field.front() <= '9') || field.front() == '.'))
        return std::nullopt;
    // The wider range of long double lets text just past the largest double parse to a value that
    // can be compared.
    long double value = 0;
    const char* end = field.data() + field.size();
    auto [ptr, ec] = compat::FromChars(field.data(), end, value, std::chars_format::general);
    constexpr long double kLargestWritten = 1.79769313486232e308L;
    constexpr double kLargest = std::numeric_limits<double>::max();
    // 1.79769313486232E+308 passes, while 1.8E+308 lies above the written form and is refused.
    // Smaller numbers are refused too, as they are the ordinary parser's concern.
    if (ec != std::errc{} || ptr != end || value < kLargest || value > kLargestWritten)
        return std::nullopt;
    return negative ? -kLargest : kLargest;
}

// Used only inside an assert, which vanishes when NDEBUG is defined; the attribute stops the
// unused warning there.
[[maybe_unused]] bool IsSafeKey(std::string_view key) {
    return key.find_first_of(",;#") == std::string_view::npos;
}

// Nothing is escaped: a key holding a comma would read back as two fields and shift the rest of
// its section.
void AppendKey(std::string& out, std::string_view key) {
    assert(IsSafeKey(key) && "record keys must not hold ',', ';' or '#'");
    out += key;
}

// The field as quoted in an error message: at most 40 characters, controls shown as "?".
std::string Quote(std::string_view field) {
    constexpr std::size_t kShown = 40;
    std::string quoted = "\"";
    for (std::size_t i = 0; i < field.size() && i < kShown; ++i) {
        // As unsigned, bytes of 0x80 and up do not count as negative and so are not taken for
        // controls.
        const auto c = static_cast<unsigned char>(field[i]);
        quoted += c < 0x20 || c == 0x7F ? '?' : field[i];
    }
    if (field.size() > kShown) quoted += "...";
    return quoted + "\"";
}

// Gives one piece more than there are separators: "a,,b" gives three with an empty middle, and
// empty text gives one empty piece, never none. The pieces are views into text, which must outlive
// them.
void Split(std::string_view text, char separator, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

[[noreturn]] void Fail(std::size_t section, const std::string& what) {
    throw SaveFormatError("player record, section " + std::to_string(section) + " (" +
                          kSectionNames[section] + "): " + what);
}

[[noreturn]] void FailField(std::size_t section, std::size_t field, const char* name,
                            std::string_view text, const char* kind) {
    Fail(section,
         "field " + std::to_string(field) + " (" + name + "): " + Quote(text) + " is not " + kind);
}

// Reads the fields of one section and names them in errors.
class SectionReader {
public:
    SectionReader(std::size_t section, std::string_view text) : section_(section) {
        Split(text, kFieldSeparator, fields_);
    }

    std::size_t size() const { return fields_.size(); }
    std::string_view operator[](std::size_t i) const { return fields_[i]; }

    // Field access is unchecked, so this has to run before a fixed position beyond field 0 is
    // read.
    void Require(std::size_t count) const {
        if (fields_.size() < count)
            Fail(section_, std::to_string(fields_.size()) + " field(s), " + std::to_string(count) +
                               " needed");
    }
    int Int(std::size_t field, const char* name) const {
        const auto value = InvariantNumber::ParseInt(fields_[field]);
        if (!value) FailField(section_, field, name, fields_[field], "an integer in range");
        return *value;
    }
    double Double(std::size_t field, const char* name) const {
        auto value = InvariantNumber::ParseDouble(fields_[field]);
        // Tried only on text the ordinary parse refused, so normal values never take this path.
        if (!value) value = ReadNearLargest(fields_[field]);
        if (!value) FailField(section_, field, name, fields_[field], "a finite number");
        return *value;
    }
    // Only 1 is on. Another integer, such as 2, reads as off, and text that is no integer throws.
    bool Switch(std::size_t field, const char* name) const { return Int(field, name) == 1; }
    [[noreturn]] void RepeatedKey(std::size_t field, std::string_view key) const {
        Fail(section_, "field " + std::to_string(field) + ": the key " + Quote(key) +
                           " appears more than once");
    }

private:
    std::size_t section_;
    std::vector<std::string_view> fields_;
};

}  // namespace

std::string Serializer_UserStats::Serialize(const UserStats& unit) const {
    std::string out;
    // An estimate that saves regrowth, not a limit: ten counters and two items reserve 128 + 32 *
    // 12 = 512 characters.
    out.reserve(128 + 32 * (unit.Tracking().Tracks().size() + unit.Purchase().Items().size()));

    const UserProgress& progress = unit.Progress();
    AppendInt(out, progress.MaxMonsterUnlocked());
    out += kFieldSeparator;
    AppendInt(out, progress.WeaponGrade());
    out += kFieldSeparator;
    AppendInt(out, progress.WeaponEnhance());

    // Separators stand between sections, not after them, so a record without tutorials ends in
    // ";".
    out += kSectionSeparator;
    AppendDouble(out, unit.Wallet().Gold());

    out += kSectionSeparator;
    bool first = true;
    for (const auto& [key, count] : unit.Purchase().Items()) {
        // The separator goes before each entry but the first, so an empty list leaves its section
        // empty.
        if (!first) out += kFieldSeparator;
        first = false;
        AppendKey(out, key);
        out += kFieldSeparator;
        AppendInt(out, count);
    }

    out += kSectionSeparator;
    first = true;
    for (const auto& [key, value] : unit.Tracking().Tracks()) {
        if (!first) out += kFieldSeparator;
        first = false;
        AppendKey(out, key);
        out += kFieldSeparator;
        AppendDouble(out, value);
    }

    out += kSectionSeparator;
    AppendInt(out, unit.Buff().Multiply());
    out += kFieldSeparator;
    AppendInt(out, unit.Buff().Times());

    out += kSectionSeparator;
    const UserExtra& extra = unit.Extra();
    AppendDouble(out, extra.NextVideoAdsTime());
    out += kFieldSeparator;
    AppendInt(out, extra.PoisonUtils());
    out += kFieldSeparator;
    out += extra.Sound() ? '1' : '0';
    out += kFieldSeparator;
    out += extra.Music() ? '1' : '0';

    out += kSectionSeparator;
    first = true;
    for (const std::string& key : unit.Tutorial().Tutorials()) {
        if (!first) out += kFieldSeparator;
        first = false;
        AppendKey(out, key);
    }
    return out;
}

UserStats Serializer_UserStats::Deserialize(const std::string& str) const {
    std::vector<std::string_view> sections;
    Split(str, kSectionSeparator, sections);
    if (sections.size() < kRequiredSections)
        throw SaveFormatError("player record: " + std::to_string(sections.size()) +
                              " section(s), at least " + std::to_string(kRequiredSections) +
                              " needed");

    // Only the form of the values is checked from here on. Negative gold, for example, is stored
    // as read and left to RecordRepair.
    UserStats stats;

    const SectionReader progress(0, sections[0]);
    progress.Require(3);
    stats.Progress().SetMaxMonsterUnlocked(progress.Int(0, "MaxMonsterUnlocked"));
    stats.Progress().SetWeaponGrade(progress.Int(1, "WeaponGrade"));
    stats.Progress().SetWeaponEnhance(progress.Int(2, "WeaponEnhance"));

    const SectionReader wallet(1, sections[1]);
    // Even an empty section has one field, so field 0 exists without a Require.
    stats.Wallet().SetGold(wallet.Double(0, "Gold"));

    const SectionReader items(2, sections[2]);
    // An empty section arrives as one empty field, so fewer than two fields means there is no pair
    // to read.
    if (items.size() >= 2) {
        KeyedList<int> list;
        // With five fields, the pairs at 0 and 2 are read and field 4 is skipped.
        for (std::size_t i = 0; i + 1 < items.size(); i += 2) {
            const int count = items.Int(i + 1, "count");
            // The key is taken as it stands, spaces included, unlike the tracking keys below.
            if (!list.Add(std::string(items[i]), count)) items.RepeatedKey(i, items[i]);
        }
        stats.Purchase().SetItems(std::move(list));
    }

    const SectionReader tracks(3, sections[3]);
    if (tracks.size() >= 2) {
        KeyedList<double> list;
        for (std::size_t i = 0; i + 1 < tracks.size(); i += 2) {
            // Trimming comes before the duplicate check, so "a" and " a" count as the same key and
            // are refused.
            const std::string_view key = InvariantNumber::Trim(tracks[i]);
            const double value = tracks.Double(i + 1, "value");
            if (!list.Add(std::string(key), value)) tracks.RepeatedKey(i, key);
        }
        stats.Tracking().SetTracks(std::move(list));
    }

    const SectionReader buff(4, sections[4]);
    buff.Require(2);
    stats.Buff().SetMultiply(buff.Int(0, "Multiply"));
    stats.Buff().SetTimes(buff.Int(1, "Times"));

    const SectionReader extra(5, sections[5]);
    extra.Require(4);
    stats.Extra().SetNextVideoAdsTime(extra.Double(0, "NextVideoAdsTime"));
    // A poison lock that is not a whole number is not a reason to refuse the whole save:
    // it is left 0 and noted, and RecordRepair sets it right and says so.
    if (const auto poison = InvariantNumber::ParseInt64(extra[1]))
        stats.Extra().SetPoisonUtils(*poison);
    else
        stats.Extra().SetUnreadablePoisonUtils(Quote(extra[1]));
    stats.Extra().SetSound(extra.Switch(2, "Sound"));
    stats.Extra().SetMusic(extra.Switch(3, "Music"));

    if (sections.size() > kTutorialSection) {
        const SectionReader tutorials(kTutorialSection, sections[kTutorialSection]);
        std::vector<std::string> list;
        // Skipping empty fields turns an empty section into an empty list rather than a list
        // holding one empty key.
        for (std::size_t i = 0; i < tutorials.size(); ++i)
            if (!tutorials[i].empty()) list.emplace_back(tutorials[i]);
        stats.Tutorial().SetTutorials(std::move(list));
    }
    return stats;
}

}  // namespace lanesmith
