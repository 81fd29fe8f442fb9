#pragma once
// The game's clock for waiting periods that must not be shortened by changing the device's
// date. It counts whole seconds on a private time line whose origin is arbitrary (0 on a
// fresh install), so its values are only compared with each other.
//
// Between replies of the game server the clock advances by the real time the application
// runs (never by the device's date, never slowed by the time scale). When the server's time
// arrives, the running time since the previous reply is replaced by the time that passed on
// the server, unless that is more than a year either way. The state is kept in three
// preference values, saved after every reply, when the application is paused and when it
// ends.
//
// Headless runs (a simulation stepping fixed frames as fast as it can) set
// SetFollowGameStep(true): the clock then advances by the game's fixed steps alone and never
// asks the server, so a rest of 30 s passes in 1800 quick frames and runs repeat exactly. Its
// saves keep the steps in "__TIME_ACTUAL__", so rests it set stay as long in a later session.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "services/IUtils.h"
#include "services/NetworkMsg.h"

namespace lanesmith {

class UtilsTimer : public IUtils, public std::enable_shared_from_this<UtilsTimer> {
public:
    using DateTime = std::chrono::sys_seconds;
    // Year 1, January 1, 00:00:00: the server time of a fresh install.
    static constexpr DateTime kEarliest{
        std::chrono::sys_days{std::chrono::year{1} / std::chrono::January / std::chrono::day{1}}};

    // On the scene object "__UTILS_TIMER__", kept across scene loads: adds each frame's real
    // time to the clock and saves it on pause and at the end.
    class Helper : public engine::Component {
    public:
        UtilsTimer* util = nullptr;
        void SetUtil(UtilsTimer* timer) { util = timer; }

    protected:
        void Awake() override;
        void Update(float dt) override;
        void OnApplicationPause(bool paused) override;
        void OnDestroy() override;

    private:
        double lastRealtime_ = 0;
    };

    // Builds the clock: creates its helper, loads the stored values, asks the server
    // (unless it follows the game step).
    static std::shared_ptr<UtilsTimer> Create();
    // For clocks created afterwards, in this process.
    static void SetFollowGameStep(bool follow);
    static bool FollowsGameStep();
    ~UtilsTimer() override;
    UtilsTimer(const UtilsTimer&) = delete;
    UtilsTimer& operator=(const UtilsTimer&) = delete;

    const std::string key_serverTime = "__TIME_SERVER__";
    const std::string key_actualTime = "__TIME_ACTUAL__";
    const std::string key_offlineTime = "__OFFLINE_TIME__";
    const std::string date_format = "yyyy-MM-dd HH:mm:ss";
    const int maxSecondThreshold = 31536000;  // 365 days
    Helper* helper = nullptr;
    DateTime server_time = kEarliest;  // the server's time at the last successful reply
    std::int64_t actual_time = 0;      // the clock at the last successful reply
    double play_time = 0;              // real seconds run since the last successful reply

    // actual_time plus play_time truncated to whole seconds.
    std::int64_t GetCurrentTime() const;
    // Asks the game server for its time; the reply corrects the clock.
    void CheckServerTime();
    // The reply handler of CheckServerTime.
    void OnServerTime(const NetworkMsg_GetServerTime& reply);
    // Writes the three stored values and flushes the store.
    void Save();

    // Exact "yyyy-MM-dd HH:mm:ss" (24-hour clock, whatever the locale); none otherwise.
    static std::optional<DateTime> StringToDateTime(std::string_view text);
    static std::string DateTimeToString(DateTime time);

    // 1d 1h 1m 1s gives "01d 01h 01m 01s"; under a day "01h 01m 01s", "01m 05s", "05s".
    static std::string RemainTimeToStringLong(std::int64_t seconds);
    // "01:01:01:01", "01:01:01", "00:59".
    static std::string RemainTimeToStringShort(std::int64_t seconds);
    // "~2 day", "~2 hour", "~2 min", "<1 min".
    static std::string RemainTimeToStringEstimate(std::int64_t seconds);

private:
    UtilsTimer() = default;
    void Load();
};

}  // namespace lanesmith
