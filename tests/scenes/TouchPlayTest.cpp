// The whole game played with fingers, through the input scripts' touch events: two thumbs
// on the lanes, a finger that slides, one spot tapped again and again, a list dragged.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/InputScript.h"
#include "platform/gui/ScrollView.h"
#include "platform/gui/Text.h"
#include "play/Block.h"
#include "play/BlockController.h"
#include "play/GameplayController.h"
#include "play/PopupGameplay.h"
#include "scenes/MainSceneGame.h"
#include "screens/PanelAchievement.h"
#include "screens/PopupLeaderboard.h"
#include "screens/PopupLoading.h"
#include "screens/PopupTutorial.h"

namespace lanesmith {
namespace {

using testing::Game;
using testing::kLeaderboardButton;
using testing::kNavTrophies;
using testing::TempDir;

// Where a tap lands on each lane.
constexpr engine::Vector2 kLeftLane{180, 1000};
constexpr engine::Vector2 kRightLane{540, 1000};

std::string At(engine::Vector2 p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Plays script lines ("touch 180 1000", one a frame) from the next frame on, then
// `settle` frames more.
void Play(Game& game, const std::vector<std::string>& lines, int settle = 1) {
    const int first = game.harness.engine().clock().frameCount;
    std::string script;
    for (std::size_t i = 0; i < lines.size(); ++i)
        script += "at " + std::to_string(first + static_cast<int>(i)) + " " + lines[i] + "\n";
    engine::InputScript::Parse(script).Attach(game.harness.engine());
    game.harness.Step(static_cast<int>(lines.size()) + settle);
}

// A run of a new player, past the first tutorial page, ready for the first tap.
BlockController* StartRun(Game& game) {
    Play(game, {"touch 360 955"});  // PLAY
    game.harness.StepUntil([] { return !UISystem::GetPopup<PopupLoading>()->isOpened(); }, 600);
    if (auto* page = UISystem::GetPopup<PopupTutorial>(); page->isOpened()) page->Close();
    game.harness.Step(30);
    EXPECT_TRUE(UISystem::GetPopup<PopupGameplay>()->isOpened());
    return GameplayController::Instance()->blockController;
}

// The lane of the sword in pair `index` from the bottom.
engine::Vector2 SwordLane(const BlockController& blocks, std::size_t index) {
    return blocks.BlockLefts()[index]->State() == BlockState::Sword ? kLeftLane : kRightLane;
}

TEST(TouchPlay, TwoThumbsThatLandInOneMomentAreTwoTapsInTheOrderTheyLanded) {
    TempDir dir;
    Game game(dir.path());
    BlockController* blocks = StartRun(game);
    // Single taps on the sword until the next two swords lie on different lanes, so that
    // only the order the thumbs landed in makes both taps swords.
    for (int i = 0; i < 50 && SwordLane(*blocks, 0) == SwordLane(*blocks, 1); ++i)
        Play(game, {"touch " + At(SwordLane(*blocks, 0))});
    ASSERT_NE(SwordLane(*blocks, 0), SwordLane(*blocks, 1));
    const int hits = blocks->TotalHit();

    Play(game, {"touch " + At(SwordLane(*blocks, 0)) + " " + At(SwordLane(*blocks, 1))});
    EXPECT_EQ(blocks->TotalHit(), hits + 2) << "two swords, and not a hazard between";
    EXPECT_EQ(blocks->TrapHit() + blocks->PoisonHit(), 0);
    EXPECT_EQ(GameplayController::Instance()->GameState(), GameplayState::Normal);
}

TEST(TouchPlay, AFingerThatSlidesFromALaneIsStillTheTapWhereItLanded) {
    TempDir dir;
    Game game(dir.path());
    BlockController* blocks = StartRun(game);
    const engine::Vector2 sword = SwordLane(*blocks, 0);
    const engine::Vector2 other = sword == kLeftLane ? kRightLane : kLeftLane;
    // Finger 2 lands on the sword's lane and slides over to the other lane before it lifts.
    Play(game, {"touchdown 2 " + At(sword), "touchmove 2 " + At((sword + other) * 0.5f),
                "touchmove 2 " + At(other), "touchup 2 " + At(other)});
    EXPECT_EQ(blocks->TotalHit(), 1);
    EXPECT_EQ(blocks->TrapHit() + blocks->PoisonHit(), 0) << "the lift is no second tap";
    EXPECT_EQ(GameplayController::Instance()->GameState(), GameplayState::Normal);
}

TEST(TouchPlay, ABoardArrowTappedAgainAndAgainAtOneSpotActsEveryTime) {
    TempDir dir;
    Game game(dir.path());
    Play(game, {"touch " + At(kLeaderboardButton)});
    auto* board = UISystem::GetPopup<PopupLeaderboard>();
    ASSERT_TRUE(board->isOpened());
    const engine::Object* window = board->gameObject().FindChild("Window");
    const engine::Object* next = window ? window->FindChild("Next") : nullptr;
    ASSERT_NE(next, nullptr);
    const engine::Vector2 spot = engine::GuiLayout::RectOf(*next).center();
    std::vector<std::string> headers{board->text_header->text()};
    for (int tap = 0; tap < 3; ++tap) {
        Play(game, {"touch " + At(spot)});
        headers.push_back(board->text_header->text());
        game.harness.AdvanceSeconds(2);  // the finger rests; no pointer moves between
    }
    EXPECT_EQ(headers,
              (std::vector<std::string>{"Best DPS", "Best Combo", "Gold Earned", "Best DPS"}));
}

// A browser lets the game have its back gesture only while there is a popup to close; at
// other times back leaves the page.
TEST(TouchPlay, TheBackKeyIsInUseExactlyWhileAPopupIsOpen) {
    TempDir dir;
    Game game(dir.path());
    const engine::Backend& backend = game.harness.engine().backend();
    game.harness.Step();
    EXPECT_FALSE(backend.backKeyInUse()) << "the menu has nothing to close";
    Play(game, {"touch " + At(kLeaderboardButton)});
    EXPECT_TRUE(backend.backKeyInUse());
    game.Back();
    game.harness.Step(30);
    EXPECT_FALSE(UISystem::GetPopup<PopupLeaderboard>()->isOpened());
    EXPECT_FALSE(backend.backKeyInUse());
    StartRun(game);
    EXPECT_TRUE(backend.backKeyInUse()) << "a run is never left by a stray back gesture";
}

TEST(TouchPlay, AFingerDragsTheAchievementsAndTheyGlideOnAfterAFlick) {
    TempDir dir;
    Game game(dir.path());
    Play(game, {"touch " + At(kNavTrophies)});
    game.harness.AdvanceSeconds(1);
    engine::ScrollView* list = UISystem::GetPanel<PanelAchievement>()->scrollView;
    ASSERT_GT(list->MaxOffset(), 0);
    const engine::Vector2 centre = engine::GuiLayout::RectOf(list->gameObject()).center();

    // A slow drag up moves the list as far as the finger went, and no further.
    std::vector<std::string> drag{"touchdown 1 " + At(centre)};
    for (int i = 1; i <= 20; ++i)
        drag.push_back("touchmove 1 " + At(centre - engine::Vector2{0, 10.0f * i}));
    for (int i = 0; i < 20; ++i)
        drag.push_back("touchmove 1 " + At(centre - engine::Vector2{0, 200}));
    drag.push_back("touchup 1 " + At(centre - engine::Vector2{0, 200}));
    Play(game, drag, 30);
    EXPECT_NEAR(list->offset(), 200, 0.01);

    // A flick: the finger lifts while moving, and the list goes on.
    Play(game,
         {"touchdown 3 " + At(centre), "touchmove 3 " + At(centre - engine::Vector2{0, 40}),
          "touchmove 3 " + At(centre - engine::Vector2{0, 80}),
          "touchup 3 " + At(centre - engine::Vector2{0, 120})},
         0);
    const float lifted = list->offset();
    game.harness.Step(20);
    EXPECT_GT(list->offset(), lifted + 20) << "it glides on after the finger has gone";
}

}  // namespace
}  // namespace lanesmith
