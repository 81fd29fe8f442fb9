/*
 * Hands each call straight to the static AnalyticsService and keeps no state of its own.
 */
#include "services/Analytics.h"

#include "platform/sdk/AnalyticsService.h"

namespace lanesmith {

using engine::AnalyticsService;

void Analytics::LogScreen(const std::string& screen, const std::string& screenClass) {
    AnalyticsService::SetCurrentScreen(screen, screenClass);
}

// The argument's type picks the overload: 5 comes here, 5.0 goes to the double form. An unsigned
// int fits none exactly and is ambiguous without a cast.
void Analytics::LogEvent(const std::string& evtName, const std::string& param, int value) {
    AnalyticsService::LogEvent(evtName, param, value);
}

void Analytics::LogEvent(const std::string& evtName, const std::string& param, double value) {
    AnalyticsService::LogEvent(evtName, param, value);
}

void Analytics::LogEvent(const std::string& evtName, const std::string& param, std::int64_t value) {
    AnalyticsService::LogEvent(evtName, param, value);
}

void Analytics::LogEvent(const std::string& evtName, const std::string& param,
                         const std::string& value) {
    AnalyticsService::LogEvent(evtName, param, std::string_view(value));
}

// The empty body lets four-argument calls compile while dropping them.
void Analytics::LogEvent(const std::string&, const std::string&, const std::string&, std::int64_t) {
}

}  // namespace lanesmith
