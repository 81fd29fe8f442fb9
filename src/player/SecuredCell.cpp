#include "player/SecuredCell.h"

#include <bit>
#include <chrono>
#include <random>

#include "player/TamperCheck.h"

namespace lanesmith {
namespace {

constexpr int kMirrorTurn = 23;

// A bijective 64-bit mixer (the finaliser of splitmix64).
constexpr std::uint64_t Mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t ProcessSeed() {
    static const std::uint64_t seed = [] {
        std::random_device device;
        std::uint64_t s = (static_cast<std::uint64_t>(device()) << 32) ^ device();
        s ^=
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return Mix(s);
    }();
    return seed;
}

std::uint64_t NextCellKey() {
    static std::uint64_t counter = 0;
    return Mix(ProcessSeed() + ++counter * 0x9E3779B97F4A7C15ull);
}

}  // namespace

SecuredCell::SecuredCell(const char* label, std::uint64_t bits)
    : label_(label), key_(NextCellKey()) {
    Seal(bits);
}

void SecuredCell::Seal(std::uint64_t bits) const {
    const std::uint64_t mirrorKey = Mix(key_);
    const std::uint64_t sumKey = Mix(mirrorKey);
    words_[0] = bits ^ key_;
    words_[1] = std::rotl(bits ^ mirrorKey, kMirrorTurn);
    words_[2] = Mix(bits ^ sumKey);
}

std::uint64_t SecuredCell::Check(bool& intact) const {
    const std::uint64_t mirrorKey = Mix(key_);
    const std::uint64_t sumKey = Mix(mirrorKey);
    const std::uint64_t main = words_[0] ^ key_;
    const std::uint64_t mirror = std::rotr(words_[1], kMirrorTurn) ^ mirrorKey;
    const bool mainOk = Mix(main ^ sumKey) == words_[2];
    intact = mainOk && main == mirror;
    if (intact) return main;

    // One changed word is found by the two that still agree. When more than one changed
    // there is no telling which is right; the mirror is kept, as an editor searching for
    // the visible value is least likely to have found it.
    std::uint64_t good = mirror;
    if (mainOk) good = main;
    Seal(good);
    TamperCheck::Report(label_);
    return good;
}

std::uint64_t SecuredCell::Load() const {
    bool intact = true;
    return Check(intact);
}

void SecuredCell::Store(std::uint64_t bits) {
    Seal(bits);
}

bool SecuredCell::Verify() const {
    bool intact = true;
    Check(intact);
    return intact;
}

}  // namespace lanesmith
