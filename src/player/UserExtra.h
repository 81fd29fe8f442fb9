#pragma once
// Extra settings: when the shop's video is offered again (in accumulated play seconds),
// the poison lock (a moment on the server-corrected clock; 0 when not locked) and the
// sound and music switches.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "player/SecuredValue.h"
#include "player/UserStats_Secured.h"

namespace lanesmith {

class UserExtra : public UserStats_Secured {
public:
    // Numbers 0 and both switches off (UserStats::Default switches them on).
    UserExtra();

    double NextVideoAdsTime() const { return nextVideoAdsTime_.Get(); }
    void SetNextVideoAdsTime(double value) { nextVideoAdsTime_.Set(value); }
    std::int64_t PoisonUtils() const { return poisonUtils_.Get(); }
    void SetPoisonUtils(std::int64_t value) { poisonUtils_.Set(value); }
    bool Sound() const { return sound_.Get(); }
    void SetSound(bool value) { sound_.Set(value); }
    bool Music() const { return music_.Get(); }
    void SetMusic(bool value) { music_.Set(value); }

    // The poison lock's text, quoted, when the reader could not read it as a whole number;
    // the lock is then 0 until RecordRepair sets it right and tells the player. Not a value
    // of the record: it is neither written nor compared.
    const std::optional<std::string>& UnreadablePoisonUtils() const { return unreadablePoison_; }
    void SetUnreadablePoisonUtils(std::optional<std::string> quoted) {
        unreadablePoison_ = std::move(quoted);
    }

    bool operator==(const UserExtra& other) const;

private:
    SecuredValue<double> nextVideoAdsTime_{"extra.NextVideoAdsTime"};
    SecuredValue<std::int64_t> poisonUtils_{"extra.PoisonUtils"};
    SecuredValue<bool> sound_{"extra.Sound"};
    SecuredValue<bool> music_{"extra.Music"};
    std::optional<std::string> unreadablePoison_;
};

}  // namespace lanesmith
