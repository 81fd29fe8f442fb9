// The leaderboards in the whole game: the main menu's button, the popup, and the sign-in
// popup typed into through the input events.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/Text.h"
#include "platform/gui/TextField.h"
#include "scenes/MainSceneGame.h"
#include "screens/PopupLeaderboard.h"
#include "screens/PopupLeaderboard_LeaderboardUnit.h"
#include "screens/PopupSignIn.h"
#include "services/GameLeaderboard.h"
#include "services/OrvoGameConfiguration.h"

namespace lanesmith {
namespace {

using testing::Game;
using testing::kLeaderboardButton;
using testing::kLeaderboardSignIn;
using testing::kSignInLogIn;
using testing::kSignInRegister;
using testing::TempDir;

void Type(Game& game, const std::string& text) {
    engine::Input::InjectText(text);
    game.harness.Step();
}
void Press(Game& game, engine::Key key) {
    engine::Input::Inject({engine::InputEventType::KeyDown, key, {}});
    engine::Input::Inject({engine::InputEventType::KeyUp, key, {}});
    game.harness.Step();
}

// A game whose server address leads nowhere: what it shows must not depend on a server
// that happens to run on this machine.
struct OfflineGame {
    OfflineGame() {
        OrvoGameConfiguration::SetInstance({"http://127.0.0.1:1", "orvo/ping", "lanesmith"});
    }
    ~OfflineGame() { OrvoGameConfiguration::ResetInstance(); }
    TempDir dir;
    Game game{dir.path()};
};

TEST(LeaderboardScene, TheMenuOpensTheBoardsAndTheSignInTakesTypedText) {
    OfflineGame offline;
    Game& game = offline.game;
    game.Click(kLeaderboardButton);
    auto* board = UISystem::GetPopup<PopupLeaderboard>();
    ASSERT_TRUE(board->isOpened());
    EXPECT_EQ(board->text_header->text(), "Best DPS");
    EXPECT_TRUE(board->obj_notLogin->activeInHierarchy());
    // Nothing came from the server: a line stands in for the rows.
    EXPECT_TRUE(board->obj_empty->activeInHierarchy() ||
                board->obj_unreachable->activeInHierarchy());

    game.Click(kLeaderboardSignIn);
    auto* signIn = UISystem::GetPopup<PopupSignIn>();
    ASSERT_TRUE(signIn->isOpened());
    EXPECT_TRUE(signIn->field_userName->isFocused());
    Type(game, "ann");
    Press(game, engine::Key::Tab);
    Type(game, "pw");
    game.harness.Step();
    EXPECT_EQ(signIn->field_userName->text(), "ann");
    EXPECT_EQ(signIn->field_password->textComponent->text(), "\u2022\u2022");

    game.Click(kSignInLogIn);
    ASSERT_TRUE(game.harness.StepUntil([&] { return !signIn->isBusy(); }, 600));
    EXPECT_EQ(signIn->text_message->text(), PopupSignIn::kUnreachable);

    // Back closes the sign-in; the board's sign-in area comes back once it has given up.
    game.Back();
    EXPECT_FALSE(signIn->isOpened());
    EXPECT_TRUE(board->isOpened());
    ASSERT_TRUE(
        game.harness.StepUntil([&] { return board->obj_notLogin->activeInHierarchy(); }, 120));
    EXPECT_FALSE(GameLeaderboard::Instance()->isLogin);
    game.Back();  // and the next one closes the boards
    EXPECT_FALSE(board->isOpened());
}

TEST(LeaderboardScene, TheSignInWindowCoversTheBoardsWithOneCloseButton) {
    OfflineGame offline;
    Game& game = offline.game;
    game.Click(kLeaderboardButton);
    game.Click(kLeaderboardSignIn);
    auto* board = UISystem::GetPopup<PopupLeaderboard>();
    auto* signIn = UISystem::GetPopup<PopupSignIn>();
    ASSERT_TRUE(signIn->isOpened());
    ASSERT_TRUE(board->isOpened());
    auto rectOf = [](const Popup* popup, std::initializer_list<const char*> path) {
        const engine::Object* object = &popup->gameObject();
        for (const char* name : path) {
            object = object ? object->FindChild(name) : nullptr;
        }
        EXPECT_NE(object, nullptr);
        return object ? engine::GuiLayout::RectOf(*object) : engine::Rect{};
    };
    // Nothing of the boards' window peeks out behind: same frame, same close button.
    for (const auto& path : {std::initializer_list<const char*>{"Window"}, {"Window", "Close"}}) {
        const engine::Rect below = rectOf(board, path), above = rectOf(signIn, path);
        EXPECT_EQ(below.x, above.x);
        EXPECT_EQ(below.y, above.y);
        EXPECT_EQ(below.width, above.width);
        EXPECT_EQ(below.height, above.height);
    }
}

// The width a label's text takes at the smallest size it may be drawn at.
float SmallestWidth(const engine::Text* label) {
    const int size = label->minFontSize() > 0 ? label->minFontSize() : label->fontSize();
    return engine::Engine::Current().backend().MeasureText(label->text(), size, label->bold());
}

TEST(LeaderboardScene, LongNamesAreCutToTheirLabelAndLeaveTheScoreItsRoom) {
    OfflineGame offline;
    Game& game = offline.game;
    GameLeaderboard::Board& board = GameLeaderboard::Instance()->BoardOf(LeaderboardShow::MAX_DPS);
    const std::string names[] = {"ann", "player_with_long_name", std::string(24, 'W'), [] {
                                     std::string accented;
                                     for (int i = 0; i < 24; ++i) accented += "\u00c9";
                                     return accented;
                                 }()};
    for (std::size_t i = 0; i < std::size(names); ++i)
        board[i] = {names[i], "", 15.625e12 - static_cast<double>(i), 0, 0, true};
    game.Click(kLeaderboardButton);
    auto* popup = UISystem::GetPopup<PopupLeaderboard>();
    ASSERT_TRUE(popup->isOpened());
    for (std::size_t i = 0; i < std::size(names); ++i) {
        // The best record is on top: names[last] in row 0.
        const PopupLeaderboard_LeaderboardUnit* unit = popup->units[std::size(names) - 1 - i];
        SCOPED_TRACE(names[i]);
        const engine::Rect name = engine::GuiLayout::RectOf(unit->text_name->gameObject());
        const engine::Rect score = engine::GuiLayout::RectOf(unit->text_score->gameObject());
        EXPECT_LE(name.xMax(), score.xMax() - SmallestWidth(unit->text_score))
            << "the name's label reaches into the score";
        EXPECT_LE(SmallestWidth(unit->text_name), name.width) << unit->text_name->text();
        if (names[i] == "ann")
            EXPECT_EQ(unit->text_name->text(), "ann");
        else
            EXPECT_TRUE(unit->text_name->text().ends_with("\u2026")) << unit->text_name->text();
    }
}

}  // namespace
}  // namespace lanesmith
