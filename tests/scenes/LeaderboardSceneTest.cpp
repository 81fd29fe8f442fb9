// The leaderboards in the whole game: the main menu's button, the popup, and the sign-in
// popup typed into through the input events.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Input.h"
#include "platform/gui/Text.h"
#include "platform/gui/TextField.h"
#include "scenes/MainSceneGame.h"
#include "screens/PopupLeaderboard.h"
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
    EXPECT_TRUE(board->obj_empty->activeInHierarchy());  // nothing came from the server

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

}  // namespace
}  // namespace lanesmith
