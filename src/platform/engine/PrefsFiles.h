#pragma once
// What the two halves of the preference store share: Prefs.cpp writes (Flush), PrefsOpen.cpp
// reads (Open). Internal to the store.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/engine/Log.h"

namespace lanesmith::engine::prefs_files {

// Every temporary name Flush makes starts with this, so one sweep in Open finds them all.
constexpr std::string_view kTempPrefix = "prefs.json.tmp-";

inline std::string Reason(int err) {
    return std::generic_category().message(err);
}

inline void LogFailure(std::string_view what, const std::filesystem::path& path, int err) {
    // Paths and errno texts only: values may hold account tokens.
    Log::Error("Prefs: " + std::string(what) + " " + path.string() + ": " + Reason(err));
}

}  // namespace lanesmith::engine::prefs_files
