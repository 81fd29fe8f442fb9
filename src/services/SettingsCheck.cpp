/*
 * Validates the whole settings tree in one call and keeps nothing from it. A table of named
 * numeric ranges is applied first; then the sections are read key by key with typed readers, whose
 * results are thrown away because only their errors matter. The first error ends the check, so one
 * start reports one bad value.
 */
#include "services/SettingsCheck.h"

#include <array>
#include <climits>

#include "platform/engine/ConfigRanges.h"
#include "platform/sdk/SimulatedAds.h"
#include "services/NotificationItem.h"

namespace lanesmith {
namespace {

using engine::ConfigRange;

constexpr double kDay = 86400;

// Bounds are in the unit of the key: maxBodyBytes ends at 64 << 20 = 67108864 bytes, delayTime at
// 366 * 86400 = 31622400 seconds.
constexpr std::array kRules = {
    // A reload or a post every 0 seconds would run every frame.
    ConfigRange{"DA_reload", 0, kDay, false, true},
    ConfigRange{"updateFrequency", 0, kDay, false, true},
    ConfigRange{"maxBodyBytes", 1, 64 << 20, true},
    ConfigRange{"Seconds", 0, kDay},
    ConfigRange{"exactHour", 0, 23, true},
    ConfigRange{"exactMinute", 0, 59, true},
    ConfigRange{"exactSecond", 0, 59, true},
    ConfigRange{"dateInWeek", 0, 6, true},
    ConfigRange{"delayDate", 0, 3660, true},
    ConfigRange{"delayTime", 0, 366 * kDay, true},
    ConfigRange{"repeatTimes", 0, 1000, true},
    ConfigRange{"id", 0, INT_MAX, true},
    ConfigRange{"ID", 0, INT_MAX, true},
    ConfigRange{"", -1e9, 1e9},
};

}  // namespace

void SettingsCheck::Check(const engine::Config& settings) {
    engine::ConfigRanges::Check(settings, kRules);
    // The readers the sections meet later, each once now.
    const engine::Config ads = settings.Child("DisplayAds");
    // A key the game starts reading needs a line here too, with the same reader, or its kind goes
    // unchecked until that later read.
    for (const char* key : {"enableBanner", "enableIads", "enableVideos"}) (void)ads.Bool(key);
    for (const char* key : {"AndroidBannerId", "AndroidIadsId", "AndroidVideoId"})
        (void)ads.String(key);
    (void)ads.Float("DA_reload");
    (void)settings.Child("VideoAds").String("zoneId");
    (void)engine::SimulatedAdSettings::FromConfig(settings.Child("SimulatedAds"));
    (void)settings.Child("OrvoManager").Double("requestTimeoutSeconds");
    const engine::Config board = settings.Child("GameLeaderboard");
    (void)board.String("databaseURL");
    for (const char* key : {"updateFrequency", "signInTimeoutSeconds", "requestTimeoutSeconds",
                            "reconnectFirstSeconds", "reconnectMaxSeconds"})
        (void)board.Double(key);
    const engine::Config notify = settings.Child("LocalNotification");
    (void)notify.Bool("enableNotify");
    (void)notify.Int("repeatitionID");
    // Parsing each entry in full brings a badly written date to light now; an empty list passes.
    for (const engine::Config& item : notify.Array("notifyItems"))
        (void)NotificationItem::FromConfig(item);
    const engine::Config fetch = settings.Child("PanelMainMenu_FetchData");
    (void)fetch.String("ip");
    (void)fetch.Double("timeoutSeconds");
    (void)fetch.Int("maxBodyBytes");
}

}  // namespace lanesmith
