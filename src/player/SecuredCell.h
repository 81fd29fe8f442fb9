#pragma once
// One 64-bit value kept away from memory editors. The value never sits in memory as it
// is: it is stored three times over, as a word obscured with a key drawn at random for
// each cell from a per-process seed, as a second copy under another key, and as a
// checksum. A read checks that the three words agree. When one of them was changed from
// outside, the read reports it to TamperCheck (a warning in the log), puts the words right
// and returns the last value the game stored: tampering changes nothing the player sees.
//
// Main thread only. Identity object: a cell is never copied (its key is its own).
#include <array>
#include <cstdint>

namespace lanesmith {

class SecuredCell {
public:
    // `label` names the value in warnings; it must outlive the cell (a string literal).
    explicit SecuredCell(const char* label, std::uint64_t bits = 0);
    SecuredCell(const SecuredCell&) = delete;
    SecuredCell& operator=(const SecuredCell&) = delete;

    // The stored bits, after the check.
    std::uint64_t Load() const;
    void Store(std::uint64_t bits);
    // Runs the check alone. False when the words had been tampered with (now repaired).
    bool Verify() const;

    const char* label() const { return label_; }

    // The three words as a memory editor would see them. Tests use it to play the editor.
    std::array<std::uint64_t, 3>& RawWordsForTesting() { return words_; }

private:
    // Returns the good bits and whether the words agreed; repairs them when not.
    std::uint64_t Check(bool& intact) const;
    void Seal(std::uint64_t bits) const;

    const char* label_;
    std::uint64_t key_;
    mutable std::array<std::uint64_t, 3> words_{};  // obscured, mirror, checksum
};

}  // namespace lanesmith
