// A phone never hovers: every tap lands where the last one did, with no pointer move in
// between. Each kind of control in the game, tapped again and again at one spot, acts on
// every tap.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MainSceneGame.h"
#include "platform/engine/Random.h"
#include "platform/gui/Button.h"
#include "platform/gui/Text.h"
#include "play/Block.h"
#include "play/BlockController.h"
#include "play/GameplayController.h"
#include "play/PopupGameplay.h"
#include "player/TrackingKeys.h"
#include "screens/PanelMainMenu.h"
#include "screens/PopupChooseLevel.h"
#include "screens/PopupLeaderboard.h"
#include "screens/PopupSettings.h"

namespace lanesmith {
namespace {

using namespace testing;

struct TapCase {
    const char* name;
    // Opens the screen and returns the control that is tapped.
    std::function<const engine::Object*(Game&)> open;
    // What the player sees change; each tap must change it.
    std::function<std::string(Game&)> seen;
    int taps;
    // Before each tap, when set.
    std::function<void(Game&)> prepare = nullptr;
};
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

// The first object of that name under `root`, depth first.
const engine::Object* Find(const engine::Object& root, std::string_view name) {
    if (root.name() == name) return &root;
    for (const engine::Object* child : root.children())
        if (const engine::Object* found = Find(*child, name)) return found;
    return nullptr;
}

template <class T>
const engine::Object* InPopup(std::string_view name) {
    return Find(UISystem::GetPopup<T>()->gameObject(), name);
}

const engine::Object* OpenLeaderboardArrow(Game& game, const char* arrow) {
    game.Click(kLeaderboardButton);
    game.harness.Step();
    return InPopup<PopupLeaderboard>(arrow);
}

std::string LeaderboardTitle(Game&) {
    return UISystem::GetPopup<PopupLeaderboard>()->text_header->text();
}

const engine::Object* OpenSettingsRow(Game& game, const char* row) {
    game.Click(kSettingsButton);
    game.harness.Step();
    return InPopup<PopupSettings>(row);
}

std::string Switches(Game& game) {
    const UserExtra& extra = game.Stats().Extra();
    return std::to_string(extra.Music()) + std::to_string(extra.Sound());
}

// Highest map level 41: the choice offers 41, 31, 21, 11 and 1.
const engine::Object* OpenLevelChoice(Game& game, bool decrease) {
    game.Stats().Tracking().SetValue(TrackingKeys::MapUnlock, 41);
    game.Click({360, 955});  // PLAY
    game.harness.Step();
    auto* choose = UISystem::GetPopup<PopupChooseLevel>();
    if (!decrease)
        for (int i = 0; i < 4; ++i) choose->DecreaseLevel();
    return &(decrease ? choose->button_decrease : choose->button_increase)->gameObject();
}

std::string ChosenLevel(Game&) {
    return UISystem::GetPopup<PopupChooseLevel>()->text_level->text();
}

const engine::Object* OpenTutorialArrow(Game& game, int step) {
    game.Click(kSettingsButton);
    game.Click(kHowToPlay);
    auto* tutorial = UISystem::GetPopup<PopupTutorial>();
    if (step < 0)
        for (int i = 0; i < 10; ++i) tutorial->BrowsePage(1);
    return &(step > 0 ? tutorial->button_next : tutorial->button_previous)->gameObject();
}

std::string TutorialPage(Game&) {
    return std::to_string(UISystem::GetPopup<PopupTutorial>()->ShownPage());
}

// A run with swords only in the left lane, past its first page, so that each tap is a hit.
const engine::Object* OpenRunLane(Game& game) {
    game.Click({360, 955});  // PLAY
    game.harness.Step(2);
    game.harness.StepUntil([] { return !UISystem::GetPopup<PopupLoading>()->isOpened(); }, 600);
    if (auto* page = UISystem::GetPopup<PopupTutorial>(); page->isOpened()) page->Close();
    game.harness.Step();
    return &UISystem::GetPopup<PopupGameplay>()->button_Left->gameObject();
}

BlockController* Blocks() {
    return UISystem::GetPopup<PopupGameplay>()->gameplay->blockController;
}

std::string LaneHits(Game&) {
    return std::to_string(Blocks()->TotalHit());
}

// The sword on the tapped side, so that no trap stuns the run between taps.
void SwordOnTheLeft(Game&) {
    Blocks()->BlockLefts()[0]->SetState(BlockState::Sword);
    Blocks()->BlockRights()[0]->SetState(BlockState::Trap);
}

const TapCase kCases[] = {
    {"LeaderboardNext", [](Game& g) { return OpenLeaderboardArrow(g, "Next"); },
     LeaderboardTitle, 4},
    {"LeaderboardPrevious", [](Game& g) { return OpenLeaderboardArrow(g, "Previous"); },
     LeaderboardTitle, 4},
    {"MusicSwitch", [](Game& g) { return OpenSettingsRow(g, "Music"); }, Switches, 4},
    {"SoundSwitch", [](Game& g) { return OpenSettingsRow(g, "Sound"); }, Switches, 4},
    {"LevelDecrease", [](Game& g) { return OpenLevelChoice(g, true); }, ChosenLevel, 4},
    {"LevelIncrease", [](Game& g) { return OpenLevelChoice(g, false); }, ChosenLevel, 4},
    {"TutorialNext", [](Game& g) { return OpenTutorialArrow(g, 1); }, TutorialPage, 2},
    {"TutorialPrevious", [](Game& g) { return OpenTutorialArrow(g, -1); }, TutorialPage, 2},
    {"PlayLane", OpenRunLane, LaneHits, 4, SwordOnTheLeft},
};

struct RepeatedTapsTest : ::testing::TestWithParam<TapCase> {};

TEST_P(RepeatedTapsTest, EveryTapAtTheSameSpotActs) {
    TempDir dir;
    Game game(dir.path());
    const TapCase& c = GetParam();
    const engine::Object* control = c.open(game);
    ASSERT_NE(control, nullptr);
    const Vector2 spot = engine::GuiLayout::RectOf(*control).center();
    for (int tap = 0; tap < c.taps; ++tap) {
        game.harness.Step(30);  // half a second between taps, the pointer never moving
        if (c.prepare) c.prepare(game);
        const std::string before = c.seen(game);
        // A finger's tap: down, held for a few frames, up where it came down.
        engine::Input::Inject({engine::InputEventType::PointerDown, engine::Key::Unknown, spot});
        game.harness.Step(4);
        engine::Input::Inject({engine::InputEventType::PointerUp, engine::Key::Unknown, spot});
        game.harness.Step();
        EXPECT_NE(c.seen(game), before) << "tap " << tap + 1 << " did nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, RepeatedTapsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lanesmith
