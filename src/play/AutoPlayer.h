#pragma once
// A player without hands, for --autoplay: it looks at the screens as they are and presses
// what a player would press, through the engine's input queue (clicks and the keys A and
// D), so the real buttons, keys and screens are exercised. It plays the whole loop:
//
//   main menu → PLAY → the level choice (it starts at the highest level offered) → the run
//   (it taps the lane that holds the sword, missing now and then on purpose, so runs also
//   end by traps and poison) → the result screen (it takes the double-gold video when
//   offered) → back to the main menu → the forge while it can pay → the shop's video bonus
//   when offered → PLAY again.
//
// When poisoned it presses the locked play button and, when a cure by video is offered,
// takes it (a `cureShare` of the time) or waits out the rest. It closes tutorial pages and
// ads, declines the rating request and confirms every other dialog. It prints one line per
// run and a summary, and asks the engine to quit once the last result screen has been left:
//
//   run 3: reason=Poisoned start_level=1 map_level=2 best_combo=14 gold=96 kills=12
//          weapon=1+2 wallet=40 best_map=2                       (one line)
//   summary: runs=50 game_time=2412s play_time=2398s weapon=2+3 gold_earned=9120
//            videos=31 poisons_cured=4                           (one line)
//
// It keeps a random source of its own, so its choices do not shift the game's draws.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "screens/NavigateMode.h"

namespace lanesmith {

namespace engine {
class Config;
class Object;
}  // namespace engine
class PanelAlchemy;
class PanelMainMenu;
class PanelShop;

class AutoPlayer : public engine::Component {
public:
    // Tuning (assets/tuning.json "AutoPlayer").
    float tapsPerSecond = 5;
    float tapJitter = 0.3f;     // each pause between taps varies by up to this share
    float missChance = 0.05f;   // chance that a tap goes to the hazard's lane
    float keyShare = 0.25f;     // share of taps made with A / D instead of a click
    float pauseSeconds = 0.6f;  // how long a screen is looked at before a button is pressed
    float cureShare = 0.5f;     // share of rests cured by video when a video is offered

    int runs = 1;  // runs to play before quitting
    // Where the run lines and the summary go; standard output by default.
    std::function<void(const std::string&)> report;
    // One comma-separated row per run (the columns of CsvHeader); none by default.
    std::function<void(const std::string&)> csvRow;

    // What the bot has seen and done so far.
    struct Totals {
        int runs = 0;
        double goldEarned = 0;  // run gold after the bonus, and double-gold rewards
        int videos = 0;         // rewarded videos watched to their end
        int poisonsCured = 0;
        int forgeAttempts = 0;
        double goldSpent = 0;  // on forge attempts
    };

    void ApplyTuning(const engine::Config& section);
    void Seed(std::uint64_t seed) { rng_ = seed ? seed : 0x9E3779B97F4A7C15ull; }
    // The bot on an object of its own that outlives scene loads, tuned from the tuning
    // asset's "AutoPlayer" section, to play `runs` runs with choices seeded by `seed`.
    // Call after the engine has booted.
    static AutoPlayer* Spawn(int runs, std::uint64_t seed);

    int RunsReported() const { return totals_.runs; }
    bool Finished() const { return finished_; }
    const Totals& totals() const { return totals_; }

    struct RunFigures {
        int run = 0;
        bool poisoned = false;
        int startLevel = 1;
        int mapLevel = 0;
        int bestCombo = 0;
        double gold = 0;  // the run's gold after the bonus
        int kills = 0;
        int weaponGrade = 1, weaponEnhance = 0;
        double wallet = 0;  // the player's gold with the run's gold credited
        int bestMap = 0;    // "map_unlock"
        double playSeconds = 0;
        double gameSeconds = 0;
    };
    // The line printed for a run and the summary line (numbers written out in full).
    static std::string RunLine(const RunFigures& run);
    std::string SummaryLine() const;
    static std::string CsvHeader();
    std::string CsvRow(const RunFigures& run) const;

protected:
    void Update(float dt) override;

private:
    bool HandleAds();
    bool HandleTutorial();
    bool HandleDialog();
    bool HandleForgeResult();
    bool HandleChooseLevel();
    bool HandleResult();
    bool HandleRun();
    void HandlePanels();
    void HandleMenu(PanelMainMenu& menu);
    void HandleForge(PanelAlchemy& forge);
    void HandleShop(PanelShop& shop);
    // A tab of the navigation bar.
    void Navigate(NavigateMode mode);
    bool ShopOfferDue() const;
    void ReportRun();
    void Finish();
    // Looks at `screen`: the pause before acting starts again when the screen changes.
    bool Looked(const void* screen);
    // A click at the centre of the object's rectangle on the layout.
    void Click(const engine::Object& object);
    bool Ready(float seconds) const { return idle_ >= seconds; }
    double NextUnit();

    // How often a resting bot presses the locked button to look for a cure by video.
    static constexpr double kRestLookSeconds = 10;
    Totals totals_;
    bool finished_ = false;
    bool resultSeen_ = false;
    bool videoTaken_ = false;    // the double-gold video of this result screen
    bool bonusCounted_ = false;  // its reward, added to the totals
    bool shopVisited_ = false;   // the shop has been looked at since the last run
    bool shopTried_ = false;     // its offer was pressed on this visit
    bool restDecided_ = false;   // the bot has chosen how to spend the rest under way
    bool cureThisRest_ = false;  // ... and chose to cure it by video
    double restCheckedAt_ = -1;  // time when the bot last looked at the rest's offer
    float idle_ = 0;             // seconds since the bot last acted or the screen changed
    float nextTapIn_ = 0;        // seconds until the next tap of a run
    const void* lastScreen_ = nullptr;
    double startTime_ = 0;
    std::uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace lanesmith
