#pragma once
// Every value of assets/settings.json, checked at start-up before anything reads it: each
// section read as the game reads it (kinds, notification dates written dd/MM/yyyy, the
// simulated ads' outcome) and every number within its range, so that a bad value stops the
// start with a message rather than failing inside a routine later.
#include "platform/engine/Config.h"

namespace lanesmith {

class SettingsCheck {
public:
    // Throws engine::ConfigError naming the file, the key and the reason.
    static void Check(const engine::Config& settings);
};

}  // namespace lanesmith
