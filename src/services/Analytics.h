#pragma once
// Forwards screen views and one-parameter events to the analytics service. Calls return at
// once and report nothing; nothing is queued or retried here.
#include <cstdint>
#include <string>

#include "services/BaseThirdParty.h"

namespace lanesmith {

class Analytics : public BaseThirdParty {
public:
    void Init() override {}

    void LogScreen(const std::string& screen, const std::string& screenClass);
    void LogEvent(const std::string& evtName, const std::string& param, int value);
    void LogEvent(const std::string& evtName, const std::string& param, double value);
    void LogEvent(const std::string& evtName, const std::string& param, std::int64_t value);
    void LogEvent(const std::string& evtName, const std::string& param, const std::string& value);
    // The category/action/label form sends nothing.
    void LogEvent(const std::string& evtCategory, const std::string& eventAction,
                  const std::string& eventLabel, std::int64_t value);
};

}  // namespace lanesmith
