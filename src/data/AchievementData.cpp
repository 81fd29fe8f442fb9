/*
 * Turns a counter into the goal being worked on, and a goal index into the description text that
 * names that goal.
 */
#include "data/AchievementData.h"

#include <algorithm>
#include <string_view>

#include "data/BigNumbConversion.h"
#include "data/InvariantNumber.h"

namespace lanesmith {

AchievementProgress AchievementData::GetProgress(double current) const {
    if (Goals.empty()) return {};
    // The scan stops at the first match, so the goals must rise. With goals 10, 50, 100 and a
    // counter of 50 it returns 100 at index 2.
    for (std::size_t i = 0; i < Goals.size(); ++i)
        if (Goals[i] > current) return {Goals[i], static_cast<int>(i)};
    return {Goals.back(), static_cast<int>(Goals.size() - 1)};
}

std::string AchievementData::FormatTarget(int nextLevel) const {
    double goal = 0;
    if (!Goals.empty()) {
        const int last = static_cast<int>(Goals.size()) - 1;
        goal = Goals[static_cast<std::size_t>(std::clamp(nextLevel, 0, last))];
    }
    const std::string value = IsBigValue ? BigNumbConversion::ConvertToString(goal)
                                         : InvariantNumber::FormatGeneral(goal);

    constexpr std::string_view kPlaceholder = "{0}";
    std::string text;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = DescriptionFormat.find(kPlaceholder, from);
        if (at == std::string::npos) break;
        text.append(DescriptionFormat, from, at - from);
        text += value;
        // The search resumes in the format, past the placeholder, so inserted text is not scanned
        // again.
        from = at + kPlaceholder.size();
    }
    text.append(DescriptionFormat, from, std::string::npos);
    return text;
}

}  // namespace lanesmith
