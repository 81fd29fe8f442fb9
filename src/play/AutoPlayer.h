#pragma once
// A player without hands, for --autoplay: it looks at the screens as they are and presses
// what a player would press, through the engine's input queue (clicks and the keys A and
// D), so the real buttons, keys and screens are exercised. From the main menu it presses
// play; in a run it taps the lane that holds the sword, missing now and then on purpose
// (so runs also end by traps and poison); it closes tutorial pages, dialogs and ads, and
// leaves the result screen. It prints one line per run to standard output and asks the
// engine to quit once the last result screen has been left:
//
//   run 3: reason=Poisoned map_level=2 best_combo=14 gold=96 kills=12
//
// It keeps a random source of its own, so its choices do not shift the game's draws.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"

namespace lanesmith {

namespace engine {
class Config;
class Object;
}  // namespace engine

class AutoPlayer : public engine::Component {
public:
    // Tuning (assets/tuning.json "AutoPlayer").
    float tapsPerSecond = 5;
    float tapJitter = 0.3f;     // each pause between taps varies by up to this share
    float missChance = 0.05f;   // chance that a tap goes to the hazard's lane
    float keyShare = 0.25f;     // share of taps made with A / D instead of a click
    float pauseSeconds = 0.6f;  // how long a screen is looked at before a button is pressed

    int runs = 1;  // runs to play before quitting
    // Where the run lines go; standard output by default.
    std::function<void(const std::string&)> report;

    void ApplyTuning(const engine::Config& section);
    void Seed(std::uint64_t seed) { rng_ = seed ? seed : 0x9E3779B97F4A7C15ull; }
    // The bot on an object of its own that outlives scene loads, tuned from the tuning
    // asset's "AutoPlayer" section, to play `runs` runs with choices seeded by `seed`.
    // Call after the engine has booted.
    static AutoPlayer* Spawn(int runs, std::uint64_t seed);

    int RunsReported() const { return reported_; }
    bool Finished() const { return finished_; }

    // The line printed for a run (numbers written out in full).
    static std::string RunLine(int run, bool poisoned, int mapLevel, int bestCombo, double gold,
                               int kills);

protected:
    void Update(float dt) override;

private:
    bool HandleAds();
    bool HandleTutorialOrDialog();
    bool HandleResult();
    bool HandleRun();
    bool HandleMenu();
    // A click at the centre of the object's rectangle on the layout.
    void Click(const engine::Object& object);
    bool Ready(float seconds) const { return idle_ >= seconds; }
    double NextUnit();

    int reported_ = 0;
    bool finished_ = false;
    bool resultSeen_ = false;
    float idle_ = 0;       // seconds since the bot last acted or the screen changed
    float nextTapIn_ = 0;  // seconds until the next tap of a run
    const void* lastScreen_ = nullptr;
    std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace lanesmith
