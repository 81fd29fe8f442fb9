#pragma once
// What the online services read from outside: the game server's replies (the state/msg
// body, the time text, the ping body) and the two service configuration files. Shared by
// the fuzz targets and the corpus replay test, like PlatformFuzzInputs.h.
#include <string_view>

#include "PlatformFuzzInputs.h"
#include "platform/sdk/SimulatedAds.h"
#include "services/OrvoGameConfiguration.h"
#include "services/OrvoManager.h"
#include "services/SettingsCheck.h"
#include "services/UtilsTimer.h"

namespace lanesmith::fuzz {

inline void FeedReplyBody(std::string_view body) {
    (void)OrvoManager::ParseReplyBody(body);
}

// A time that reads is written back as the same text.
inline void FeedServerTime(std::string_view text) {
    const auto time = UtilsTimer::StringToDateTime(text);
    if (time) Require(UtilsTimer::DateTimeToString(*time) == text);
}

inline void FeedPingBody(std::string_view body) {
    (void)OrvoManager::IsPingOne(body);
}

inline void FeedSettingsConfig(std::string_view text) {
    const engine::Config config = FeedConfig(text, "settings.json");
    try {
        // The very check the start runs.
        SettingsCheck::Check(config);
    } catch (const engine::ConfigError&) {
    }
}

inline void FeedOrvoConfig(std::string_view text) {
    const engine::Config config = FeedConfig(text, "orvo-configuration-release.json");
    try {
        const OrvoGameConfiguration orvo = OrvoGameConfiguration::FromConfig(config);
        (void)orvo.GetFullURL("orvo/login");
        (void)orvo.PingURL();
    } catch (const engine::ConfigError&) {
    }
}

}  // namespace lanesmith::fuzz
