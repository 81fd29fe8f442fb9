#pragma once
// A tamper-checked value of one of the record's number kinds (int, 64-bit int, double,
// bool). It behaves as the plain value; see SecuredCell for how it is kept.
#include <cstdint>
#include <type_traits>

#include "platform/engine/StdCompat.h"
#include "player/SecuredCell.h"

namespace lanesmith {

template <class T>
class SecuredValue {
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, std::int64_t> ||
                      std::is_same_v<T, double> || std::is_same_v<T, bool>,
                  "SecuredValue holds int, std::int64_t, double or bool");

public:
    explicit SecuredValue(const char* label, T value = T{}) : cell_(label, ToBits(value)) {}

    T Get() const { return FromBits(cell_.Load()); }
    void Set(T value) { cell_.Store(ToBits(value)); }

    SecuredCell& cell() { return cell_; }
    const SecuredCell& cell() const { return cell_; }

private:
    static std::uint64_t ToBits(T value) {
        if constexpr (std::is_same_v<T, double>)
            return compat::BitCast<std::uint64_t>(value);
        else if constexpr (std::is_same_v<T, bool>)
            return value ? 1u : 0u;
        else
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    }
    static T FromBits(std::uint64_t bits) {
        if constexpr (std::is_same_v<T, double>)
            return compat::BitCast<double>(bits);
        else if constexpr (std::is_same_v<T, bool>)
            return bits != 0;
        else
            return static_cast<T>(static_cast<std::int64_t>(bits));
    }

    SecuredCell cell_;
};

}  // namespace lanesmith
