#include "services/UtilsTimer.h"

#include <charconv>
#include <cstdio>
#include <limits>

#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Time.h"
#include "services/OrvoManager.h"

namespace lanesmith {

using engine::Prefs;
namespace chrono = std::chrono;

namespace {

struct Parts {
    int d, h, m, s;
};

// Truncating division, each part as a 32-bit integer; a negative time gives negative parts.
Parts Split(std::int64_t r) {
    const std::int64_t d = r / 86400;
    const std::int64_t h = (r - d * 86400) / 3600;
    const std::int64_t m = (r - d * 86400 - h * 3600) / 60;
    const std::int64_t s = r % 60;
    return {static_cast<int>(d), static_cast<int>(h), static_cast<int>(m), static_cast<int>(s)};
}

// At least two digits, the sign in front of them: 5 -> "05", -5 -> "-05".
std::string D2(int value) {
    char text[16];
    if (value < 0)
        std::snprintf(text, sizeof text, "-%02lld", -static_cast<long long>(value));
    else
        std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Truncated toward zero, with a microsecond of slack: frame times summed in floating point
// reach 29.9999999 for 30 s of frames, which must not lose a whole second.
std::int64_t WholeSeconds(double seconds) {
    return static_cast<std::int64_t>(seconds + (seconds >= 0 ? 1e-6 : -1e-6));
}

bool ReadDigits(std::string_view text, std::size_t at, std::size_t count, int& out) {
    out = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        out = out * 10 + (text[i] - '0');
    }
    return true;
}

bool followGameStep = false;

}  // namespace

void UtilsTimer::SetFollowGameStep(bool follow) {
    followGameStep = follow;
}

bool UtilsTimer::FollowsGameStep() {
    return followGameStep;
}

void UtilsTimer::Helper::Awake() {
    lastRealtime_ = engine::Time::realtimeSinceStartup();
}

// Real time between frames, uncapped: a long frame still counts in full.
void UtilsTimer::Helper::Update(float /*dt*/) {
    const double now = engine::Time::realtimeSinceStartup();
    if (util) util->play_time += now - lastRealtime_;
    lastRealtime_ = now;
}

void UtilsTimer::Helper::OnApplicationPause(bool paused) {
    if (paused && util) util->Save();
}

void UtilsTimer::Helper::OnDestroy() {
    if (!util) return;
    util->Save();
    util->helper = nullptr;
    util = nullptr;
}

std::shared_ptr<UtilsTimer> UtilsTimer::Create() {
    std::shared_ptr<UtilsTimer> timer(new UtilsTimer());
    engine::Object* object = engine::Object::Create("__UTILS_TIMER__");
    object->DontDestroyOnLoad();
    timer->helper = object->AddComponent<Helper>();
    timer->helper->SetUtil(timer.get());
    timer->Load();
    if (!followGameStep) timer->CheckServerTime();
    return timer;
}

UtilsTimer::~UtilsTimer() {
    if (helper) {
        helper->SetUtil(nullptr);
        engine::Object::Destroy(&helper->gameObject());
    }
}

void UtilsTimer::Load() {
    server_time = StringToDateTime(Prefs::GetString(key_serverTime, "")).value_or(kEarliest);
    const std::string actual = Prefs::GetString(key_actualTime, "0");
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(actual.data(), actual.data() + actual.size(), value);
    if (ec != std::errc() || end != actual.data() + actual.size()) {
        engine::Log::Warning("UtilsTimer: the stored clock \"" + actual +
                             "\" is not a number; the clock starts again at 0");
        value = 0;
    }
    actual_time = value;
    play_time = Prefs::GetInt(key_offlineTime, 0);
}

std::int64_t UtilsTimer::GetCurrentTime() const {
    return actual_time + WholeSeconds(play_time);
}

void UtilsTimer::CheckServerTime() {
    std::weak_ptr<UtilsTimer> self = weak_from_this();
    OrvoManager::Instance().GetServerTime([self](const NetworkMsg_GetServerTime& reply) {
        if (auto timer = self.lock()) timer->OnServerTime(reply);
    });
}

void UtilsTimer::OnServerTime(const NetworkMsg_GetServerTime& reply) {
    if (!reply.isSuccess) return;
    const std::optional<DateTime> now = StringToDateTime(reply.time);
    if (!now) return;
    const std::int64_t difference = (*now - server_time).count();
    // A gap of more than a year either way is not believed: the first reply after a fresh
    // install (server time still year 1), or a server whose clock was far off. Counting a
    // huge backward jump would lock waiting periods for years.
    if (difference <= maxSecondThreshold && difference >= -std::int64_t{maxSecondThreshold})
        actual_time += difference;
    server_time = *now;
    play_time = 0;
    Save();
}

void UtilsTimer::Save() {
    // A clock that follows the game step has no server reply to correct it, so its steps go
    // into the clock itself: a later session's first reply drops the running time, and would
    // otherwise turn rests set during the simulation into rests of its whole length.
    if (followGameStep) {
        actual_time = GetCurrentTime();
        play_time -= static_cast<double>(WholeSeconds(play_time));
    }
    Prefs::SetString(key_serverTime, DateTimeToString(server_time));
    Prefs::SetString(key_actualTime, std::to_string(actual_time));
    const std::int64_t offline = WholeSeconds(play_time);
    Prefs::SetInt(key_offlineTime,
                  offline <= std::numeric_limits<int>::max() ? static_cast<int>(offline) : 0);
    Prefs::Flush();
}

std::optional<UtilsTimer::DateTime> UtilsTimer::StringToDateTime(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, s;
    if (!ReadDigits(text, 0, 4, y) || !ReadDigits(text, 5, 2, mo) || !ReadDigits(text, 8, 2, d) ||
        !ReadDigits(text, 11, 2, h) || !ReadDigits(text, 14, 2, mi) || !ReadDigits(text, 17, 2, s))
        return std::nullopt;
    const chrono::year_month_day date{chrono::year{y}, chrono::month{static_cast<unsigned>(mo)},
                                      chrono::day{static_cast<unsigned>(d)}};
    if (y < 1 || !date.ok() || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return chrono::sys_days{date} + chrono::hours{h} + chrono::minutes{mi} + chrono::seconds{s};
}

std::string UtilsTimer::DateTimeToString(DateTime time) {
    const auto day = chrono::floor<chrono::days>(time);
    const chrono::year_month_day date{day};
    const chrono::hh_mm_ss<chrono::seconds> clock{time - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return text;
}

std::string UtilsTimer::RemainTimeToStringLong(std::int64_t seconds) {
    const Parts p = Split(seconds);
    if (p.d >= 1) return D2(p.d) + "d " + D2(p.h) + "h " + D2(p.m) + "m " + D2(p.s) + "s";
    if (p.h >= 1) return D2(p.h) + "h " + D2(p.m) + "m " + D2(p.s) + "s";
    if (p.m >= 1) return D2(p.m) + "m " + D2(p.s) + "s";
    return D2(p.s) + "s";
}

std::string UtilsTimer::RemainTimeToStringShort(std::int64_t seconds) {
    const Parts p = Split(seconds);
    if (p.d >= 1) return D2(p.d) + ":" + D2(p.h) + ":" + D2(p.m) + ":" + D2(p.s);
    if (p.h >= 1) return D2(p.h) + ":" + D2(p.m) + ":" + D2(p.s);
    return D2(p.m) + ":" + D2(p.s);
}

std::string UtilsTimer::RemainTimeToStringEstimate(std::int64_t seconds) {
    const Parts p = Split(seconds);
    if (p.d >= 1) return "~" + std::to_string(p.d) + " day";
    if (p.h >= 1) return "~" + std::to_string(p.h) + " hour";
    if (p.m >= 1) return "~" + std::to_string(p.m) + " min";
    return "<1 min";
}

}  // namespace lanesmith
