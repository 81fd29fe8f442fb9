// The main menu's loop through the real main scene: the level choice, the rating request,
// the tutorials of a refresh, the poison rest and its cure, and starting over.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/Base64.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/gui/Button.h"
#include "platform/gui/Text.h"
#include "platform/sdk/SimulatedAds.h"
#include "play/GameplayController.h"
#include "play/PopupGameplay.h"
#include "player/TrackingKeys.h"
#include "scenes/MainSceneGame.h"
#include "screens/PanelMainMenu.h"
#include "screens/PopupChooseLevel.h"
#include "screens/PopupTutorial.h"
#include "services/UtilsCenter.h"
#include "services/UtilsId.h"
#include "services/UtilsTimer.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"

namespace lanesmith {
namespace {

using engine::SimulatedAdOutcome;
using engine::SimulatedAds;
using testing::Game;
using testing::TempDir;

// Looked up on each call rather than kept, so after a second Game is built in the same test this
// gives the new game's menu.
PanelMainMenu* Menu() {
    return UISystem::GetPanel<PanelMainMenu>();
}
PopupChooseLevel* Choice() {
    return UISystem::GetPopup<PopupChooseLevel>();
}
PopupDialog* Dialog() {
    return UISystem::GetPopup<PopupDialog>();
}
PopupTutorial* Tutorial() {
    return UISystem::GetPopup<PopupTutorial>();
}
// The game's own clock, in whole seconds. The poison tests build the end of a rest from it, so
// Now() + 3 is a rest that shows as "00:03".
std::int64_t Now() {
    return UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER)->GetCurrentTime();
}
// A null object counts as not shown, and so does an active object under an inactive parent.
bool Shown(const engine::Object* object) {
    return object && object->activeInHierarchy();
}
// Depth first, the root itself included: the first object with the name wins, and null means that
// none has it.
const engine::Object* Find(const engine::Object& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (const engine::Object* child : root.children())
        if (const engine::Object* found = Find(*child, name)) return found;
    return nullptr;
}
// The search stays inside one view because names repeat: both halves of the dialog, options and
// confirm, have a "ButtonConfirm". A missing button fails the test without ending it, and the view
// is returned so that the reference still points at a live object.
const engine::Object& ButtonIn(const engine::Object& view, const char* name) {
    const engine::Object* button = Find(view, name);
    EXPECT_NE(button, nullptr) << name;
    return button ? *button : view;
}

// Presses PLAY and waits for what follows: the choice, or the curtain and the run.
void PressPlay(Game& game) {
    // The click runs one frame itself, so three frames have passed when this returns. What opens
    // by then can be checked at once; the run behind the curtain takes longer and has to be waited
    // for.
    game.Click(*Menu()->object_buttonPlay);
    game.harness.Step(2);
}

struct ChoiceCase {
    int highestMapLevel;
    bool choiceShown;
    int offered;  // the choice it opens at
    bool decrease, increase;
};

TEST(MainMenuLevelChoice, OpensAtTheHighestEveryTenthMapLevelOrStartsAtOnce) {
    const ChoiceCase cases[] = {
        {0, false, 1, false, false}, {10, false, 1, false, false}, {11, true, 11, true, false},
        {37, true, 31, true, false}, {40, true, 31, true, false},  {41, true, 41, true, false},
    };
    TempDir dir;
    Game game(dir.path());
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE("highest map level " + std::to_string(c.highestMapLevel));
        game.Stats().Tracking().SetValue(TrackingKeys::MapUnlock, c.highestMapLevel);
        PressPlay(game);
        EXPECT_EQ(Choice()->isOpened(), c.choiceShown);
        if (c.choiceShown) {
            EXPECT_EQ(Choice()->text_level->text(), std::to_string(c.offered));
            EXPECT_EQ(Choice()->button_decrease->interactable(), c.decrease);
            EXPECT_EQ(Choice()->button_increase->interactable(), c.increase);
            Choice()->Close();
        } else {
            EXPECT_TRUE(UISystem::GetPopup<PopupLoading>()->isOpened()) << "the run starts";
            ASSERT_TRUE(game.harness.StepUntil(
                [] { return UISystem::GetPopup<PopupGameplay>()->isOpened(); }, 600));
            EXPECT_EQ(GameplayController::Instance()->Config().startLevel, 1);
            return;  // the rest of the table needs the menu
        }
    }
}

// The choice opens at the start of the block of ten that holds the highest map level: 37 lies in
// 31 to 40, so 31. Monsters are counted ten to a map level, so map level 31 starts at (31 - 1) *
// 10 + 1 = 301.
TEST(MainMenuLevelChoice, AtMapLevel37TheStepsOffer31To1AndMapLevel31StartsAtMonster301) {
    TempDir dir;
    Game game(dir.path());
    game.Stats().Tracking().SetValue(TrackingKeys::MapUnlock, 37);
    PressPlay(game);
    PopupChooseLevel* choice = Choice();
    ASSERT_TRUE(choice->isOpened());
    // Starts with the level on show at opening, so three presses give four entries.
    std::vector<std::string> offered{choice->text_level->text()};
    // The button's own state ends the loop, which makes the list below also a check that it turns
    // off at 1 and not a step sooner or later.
    while (choice->button_decrease->interactable()) {
        game.Click(choice->button_decrease->gameObject());
        offered.push_back(choice->text_level->text());
    }
    EXPECT_EQ(offered, (std::vector<std::string>{"31", "21", "11", "1"}));
    // Called directly, since a press can no longer get past the disabled button: this checks the
    // method's own lower bound.
    choice->DecreaseLevel();  // a stray step stays in range
    EXPECT_EQ(choice->currentLevel, 1);
    while (choice->button_increase->interactable())
        game.Click(choice->button_increase->gameObject());
    EXPECT_EQ(choice->currentLevel, 31);
    // The same for the upper bound: another ten would give 41, above the 37 reached.
    choice->IncreaseLevel();
    EXPECT_EQ(choice->currentLevel, 31) << "never above the highest map level reached";

    game.Click(ButtonIn(choice->gameObject(), "ButtonStart"));
    EXPECT_FALSE(choice->isOpened());
    // The choice closes in the frame of the click, but the run opens later, behind the curtain, so
    // it is waited for, for at most 600 frames.
    ASSERT_TRUE(game.harness.StepUntil(
        [] { return UISystem::GetPopup<PopupGameplay>()->isOpened(); }, 600));
    EXPECT_EQ(GameplayController::Instance()->Config().startLevel, 301);
    EXPECT_TRUE(Tutorial()->isOpened()) << "the first run shows how to play";
    EXPECT_TRUE(game.Stats().Tutorial().DidShowTutorial("intro_gameplay"));
}

TEST(MainMenuOpening, OnlyTheFirstOpeningRevealsTheMenuFromBehindTheCurtain) {
    TempDir dir;
    Game game(dir.path());
    // The constructor has already sat through the start-up curtain, so the first opening is over
    // by now.
    EXPECT_FALSE(Menu()->firstTimeOpen);
    game.Click(testing::kNavForge);
    // Input is off while the panels slide. Without this second the click on home would come during
    // the slide and be lost.
    game.harness.AdvanceSeconds(1);
    game.Click(testing::kNavHome);
    game.harness.Step(2);
    EXPECT_EQ(UISystem::CurrentPanel(), Menu());
    EXPECT_FALSE(UISystem::GetPopup<PopupLoading>()->isOpened()) << "no second reveal";
}

TEST(MainMenuRating, AskedOnceAndOnlyAfterMoreThanTheThresholdOfPlay) {
    TempDir dir;
    Game game(dir.path());
    UserTracking& tracking = game.Stats().Tracking();
    // Read from the menu, so the test holds whatever the threshold is set to.
    const double threshold = Menu()->minPlayedTimeToShowRate;
    tracking.SetValue(TrackingKeys::TimeTotalPlayed, threshold);
    // The clock adds each frame's time while the game runs: hold it at the threshold.
    Menu()->RefreshPanel();
    EXPECT_FALSE(Dialog()->isOpened()) << "exactly the threshold is not yet more than it";
    // A refresh that does not ask must leave the record alone, or the later request would never
    // come.
    EXPECT_EQ(tracking.GetValue(TrackingKeys::ShowRatePopup), 0);

    tracking.SetValue(TrackingKeys::TimeTotalPlayed, threshold + 0.5);
    Menu()->RefreshPanel();
    ASSERT_TRUE(Dialog()->isOpened());
    EXPECT_EQ(Dialog()->options->text_title->text(), "Rate our game!");
    // The value is written when the dialog is shown, before any answer, so leaving without one
    // still counts as asked.
    EXPECT_EQ(tracking.GetValue(TrackingKeys::ShowRatePopup), 2);

    std::vector<std::string> logged;
    // Subscribed just before the click, so the list holds what the press itself logs. The callback
    // refers to the local vector and has to be unsubscribed before that goes out of scope.
    const int id =
        engine::Log::Subscribe([&](const engine::LogMessage& m) { logged.push_back(m.text); });
    game.Click(ButtonIn(Dialog()->options->gameObject(), "ButtonConfirm"));  // "Rate it!"
    engine::Log::Unsubscribe(id);
    EXPECT_NE(std::find(logged.begin(), logged.end(), "open in the browser: " + Menu()->androidURL),
              logged.end())
        << "a headless game writes the store address to the log";

    // The play time is still above the threshold, so it is the recorded value alone that keeps the
    // dialog closed here.
    Menu()->RefreshPanel();
    EXPECT_FALSE(Dialog()->isOpened()) << "asked once per record";
}

// What the disk holds right after: a player who quits at once is not asked or shown again.
std::string SavedRecord(const std::filesystem::path& dir) {
    // A second store on the same directory reads what has reached the disk, not what the running
    // game holds in memory.
    engine::PrefsStore store(dir);
    store.Open();
    // Text that does not decode becomes an empty string, in which the searches below find nothing
    // and so fail.
    return Base64Decode(store.GetString("##rivet_ore##")).value_or("");
}

TEST(MainMenuRating, TheRequestAndTheTutorialPagesAreSavedWhenShown) {
    TempDir dir;
    Game game(dir.path());
    // Nothing in the test saves before this read: the page was shown and closed while the Game was
    // being built, and the menu wrote it by itself.
    EXPECT_NE(SavedRecord(dir.path()).find("intro_leaderboard"), std::string::npos)
        << "the first menu's tutorial page";
    game.Stats().Tracking().SetValue(TrackingKeys::TimeTotalPlayed,
                                     Menu()->minPlayedTimeToShowRate + 1);
    Menu()->RefreshPanel();
    ASSERT_TRUE(Dialog()->isOpened());
    // The record is text with the key and its value side by side, so this finds both the key and
    // the 2. The dialog is still open at this point.
    EXPECT_NE(SavedRecord(dir.path()).find("show_rate_popup,2"), std::string::npos);
}

// A refresh shows at most one thing, in a fixed order: forge page, leaderboard page, rating
// request. All three are made due at the start, and each refresh then has to bring the next one.
TEST(MainMenuTutorials, TheForgePageEndsTheRefreshBeforeTheLeaderboardPageAndTheRating) {
    TempDir dir;
    Game game(dir.path());
    game.Stats().Tutorial().SetTutorials({});  // forget the leaderboard page of the first menu
    game.Stats().Wallet().SetGold(1e9);        // the forge can act
    game.Stats().Tracking().SetValue(TrackingKeys::TimeTotalPlayed, 1e6);
    // A reference to the live record, so the checks below see the pages added by later refreshes.
    const UserTutorial& seen = game.Stats().Tutorial();

    Menu()->RefreshPanel();
    EXPECT_TRUE(Tutorial()->isOpened());
    EXPECT_TRUE(seen.DidShowTutorial("intro_forge"));
    EXPECT_FALSE(seen.DidShowTutorial("intro_leaderboard"));
    EXPECT_FALSE(Dialog()->isOpened());
    // The request was not used up by the refresh that stopped before it; otherwise the third
    // refresh could not ask.
    EXPECT_EQ(game.Stats().Tracking().GetValue(TrackingKeys::ShowRatePopup), 0);

    Tutorial()->Close();
    Menu()->RefreshPanel();
    EXPECT_TRUE(seen.DidShowTutorial("intro_leaderboard"));
    EXPECT_FALSE(Dialog()->isOpened()) << "the leaderboard page also ends the refresh";

    Tutorial()->Close();
    Menu()->RefreshPanel();
    EXPECT_TRUE(Dialog()->isOpened());
    EXPECT_EQ(Dialog()->options->text_title->text(), "Rate our game!");
}

TEST(MainMenuTutorials, NoForgePageWhileTheForgeCannotPay) {
    TempDir dir;
    Game game(dir.path());
    // A new player has no gold, so the forge has nothing it can do and its page is left for a
    // later refresh.
    Menu()->RefreshPanel();
    EXPECT_FALSE(game.Stats().Tutorial().DidShowTutorial("intro_forge"));
    EXPECT_TRUE(Shown(Menu()->object_buttonLeaderboard));
    EXPECT_TRUE(game.Stats().Tutorial().DidShowTutorial("intro_leaderboard"))
        << "the first menu showed the leaderboard page instead";
}

TEST(MainMenuPoison, TheLockedButtonCountsDownAndTurnsBackWithoutInput) {
    TempDir dir;
    Game game(dir.path());
    // Takes the moment the rest ends, not its length.
    game.Stats().Extra().SetPoisonUtils(Now() + 3);
    Menu()->RefreshPanel();
    EXPECT_TRUE(Menu()->isPoisoned);
    EXPECT_FALSE(Shown(Menu()->object_buttonPlay));
    EXPECT_TRUE(Shown(Menu()->object_buttonPlay_locked));
    // The refresh swaps the two buttons, but the remaining time is written by the menu's frame
    // update, so a frame has to run before the text is read.
    game.harness.Step();
    EXPECT_EQ(Menu()->text_time->text(), "00:03");
    // A little over a second, to get clear of the boundary: one whole second has gone and 3 - 1 =
    // 2 are left.
    game.harness.AdvanceSeconds(1.2);
    EXPECT_EQ(Menu()->text_time->text(), "00:02");
    // In all 3.2 seconds of a 3 second rest. No refresh is called here, so the button has to turn
    // back from the frame update.
    game.harness.AdvanceSeconds(2);
    EXPECT_FALSE(Menu()->isPoisoned);
    EXPECT_TRUE(Shown(Menu()->object_buttonPlay));
    EXPECT_FALSE(Shown(Menu()->object_buttonPlay_locked));
}

TEST(MainMenuPoison, WithoutAVideoTheLockedButtonOnlyTellsThePlayerToRest) {
    TempDir dir;
    // Turned off before the boot, so no video is on offer at any time in this game.
    Game game(dir.path(), [] { SimulatedAds::SetFill(false); });
    game.Stats().Extra().SetPoisonUtils(Now() + 60);
    Menu()->RefreshPanel();
    game.Click(*Menu()->object_buttonPlay_locked);
    ASSERT_TRUE(Dialog()->isOpened());
    // The half with a single button: there is nothing to accept, and its Ok below leaves the rest
    // running.
    EXPECT_TRUE(Shown(&Dialog()->confirm->gameObject()));
    EXPECT_EQ(Dialog()->confirm->text_title->text(), "Resting");
    game.Click(ButtonIn(Dialog()->confirm->gameObject(), "ButtonConfirm"));
    EXPECT_TRUE(Shown(Menu()->object_buttonPlay_locked));
}

// A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct CureCase {
    SimulatedAdOutcome outcome;
    bool cured;
};

class MainMenuPoisonCure : public ::testing::TestWithParam<CureCase> {};

// Both outcomes go through the same steps, and each expectation compares with the one flag: what a
// finished video must bring, a skipped one must not.
TEST_P(MainMenuPoisonCure, OnlyAFinishedVideoCuresAndTheCureIsSaved) {
    const CureCase c = GetParam();
    TempDir dir;
    {
        // Lives in its own block, so this game is gone before the second one opens the same
        // directory.
        Game game(dir.path());
        SimulatedAds::SetOutcome(c.outcome);
        game.Stats().Extra().SetPoisonUtils(Now() + 600);
        // Puts the poison on the disk first. Without it a restart after the skipped video would
        // find no poison, as if the player had been cured.
        Menu()->SaveGames();
        Menu()->RefreshPanel();
        game.Click(*Menu()->object_buttonPlay_locked);
        ASSERT_EQ(Dialog()->options->text_title->text(), "Poison Recovery");
        game.Click(ButtonIn(Dialog()->options->gameObject(), "ButtonConfirm"));  // "Ok"
        game.harness.Step();
        ASSERT_NE(SimulatedAds::Showing(), engine::ShowingAd::None);
        // Lets the video play to its end, with a limit of 60 * 30 = 1800 frames so that one that
        // never ends cannot hang the test.
        game.harness.StepUntil([] { return SimulatedAds::Showing() == engine::ShowingAd::None; },
                               60 * 30);
        game.harness.Step(2);
        EXPECT_EQ(Dialog()->isOpened(), c.cured);
        if (c.cured) {
            EXPECT_EQ(Dialog()->confirm->text_title->text(), "Success");
        }
        // The cure sets the end of the rest to 0 rather than leaving a time that has passed.
        EXPECT_EQ(game.Stats().Extra().PoisonUtils() == 0, c.cured);
        EXPECT_EQ(Shown(Menu()->object_buttonPlay), c.cured) << "the next frame's countdown";
        const std::string events = ReadFile(game.harness.dataDir() / "analytics.jsonl");
        EXPECT_EQ(events.find("Watch Video Completed") != std::string::npos, c.cured);
    }
    // Nothing was saved by hand after the video, so a cure found here was written by the cure
    // itself.
    Game restarted(dir.path());
    EXPECT_EQ(restarted.Stats().Extra().PoisonUtils() == 0, c.cured) << "written at once";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, MainMenuPoisonCure,
                         ::testing::Values(CureCase{SimulatedAdOutcome::Finished, true},
                                           CureCase{SimulatedAdOutcome::Skipped, false}));

TEST(MainMenuStartOver, TheMenuShowsTheResetRecordAtOnceAndARestartKeepsIt) {
    TempDir dir;
    {
        Game game(dir.path());
        game.Stats().Tracking().SetValue(TrackingKeys::MapUnlock, 37);
        game.Stats().Progress().SetWeaponProgress(4, 3);
        game.Stats().Wallet().SetGold(5000);
        // The old record is on the disk before it is deleted, so the restart below shows that the
        // reset replaced it.
        Menu()->SaveGames();
        Menu()->RefreshPanel();
        EXPECT_EQ(Menu()->text_highestLevel->text(), "37");
        const std::string before = Menu()->text_weaponName->text();
        // The page would lie over the menu and the click on the start-over button would not reach
        // it.
        if (Tutorial()->isOpened()) Tutorial()->Close();  // the forge page: gold to spend

        game.Click(ButtonIn(Menu()->gameObject(), "ButtonStartOver"));
        // A search that may match at position 0 alone, which makes it a starts-with check: the
        // text goes on with a second line.
        ASSERT_EQ(Dialog()->options->text_content->text().rfind("Do you want to start over?", 0),
                  0u);
        game.Click(ButtonIn(Dialog()->options->gameObject(), "ButtonConfirm"));  // "Yes"
        EXPECT_EQ(Dialog()->confirm->text_content->text(), "Deleting completed!");
        // No refresh is called after the "Yes": the menu has to show the new record by itself.
        EXPECT_EQ(Menu()->text_highestLevel->text(), "0") << "the reset record has no counter";
        EXPECT_NE(Menu()->text_weaponName->text(), before);
        EXPECT_EQ(Menu()->text_weaponName->text(), "Rusty Blade +0");
    }
    Game restarted(dir.path());
    EXPECT_EQ(restarted.Stats().Wallet().Gold(), 0);
    // A weapon of grade 1 is what the menu showed as "Rusty Blade +0", where 4 and 3 had been set.
    EXPECT_EQ(restarted.Stats().Progress().WeaponGrade(), 1);
    EXPECT_EQ(restarted.Stats().Tracking().GetValue(TrackingKeys::MapUnlock), 0);
    EXPECT_EQ(Menu()->text_highestLevel->text(), "0");
}

}  // namespace
}  // namespace lanesmith

namespace lanesmith {
namespace {

// The locked play button has room for "hh:mm:ss"; past a day it reads days and hours.
TEST(MainMenuRest, PastADayTheRestReadsDaysAndHours) {
    // Hours are left out below one hour, and from a day on minutes and seconds are dropped, not
    // rounded: 90061 is 86400 + 3600 + 61, so "1d 01h". The pair 86399 and 86400 sits on both
    // sides of the switch. RestText is static, so no game is needed.
    struct Case {
        std::int64_t seconds;
        const char* shown;
    } const cases[] = {{59, "00:59"},          {3600, "01:00:00"},
                       {86399, "23:59:59"},    {86400, "1d 00h"},
                       {90061, "1d 01h"},      {10 * 86400 + 5 * 3600 + 59, "10d 05h"}};
    for (const Case& c : cases) EXPECT_EQ(PanelMainMenu::RestText(c.seconds), c.shown) << c.seconds;
}

TEST(MainMenuSave, TheSaveButtonSaysSavedForAMoment) {
    TempDir dir;
    Game game(dir.path());
    engine::Text* caption = Menu()->text_save;
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text(), "Save");
    game.Click(ButtonIn(Menu()->gameObject(), "ButtonSave"));
    EXPECT_EQ(caption->text(), "Saved!");
    game.harness.AdvanceSeconds(Menu()->saveConfirmSeconds / 2);
    // With a moment of S seconds this press comes at S / 2 and the next check 0.75 S later, 1.25 S
    // after the first press. A moment that had not started over would be finished by then.
    game.Click(ButtonIn(Menu()->gameObject(), "ButtonSave"));  // again: the moment starts over
    game.harness.AdvanceSeconds(Menu()->saveConfirmSeconds * 0.75);
    EXPECT_EQ(caption->text(), "Saved!");
    // Now 1.75 S after the second press, well past its end.
    game.harness.AdvanceSeconds(Menu()->saveConfirmSeconds);
    EXPECT_EQ(caption->text(), "Save");
}

}  // namespace
}  // namespace lanesmith
