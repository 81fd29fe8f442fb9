// Two whole games on one real lanesmith-server, each in its own process with its own save:
// each registers its own account through the sign-in popup, posts its best, and sees the
// other's record arrive in its open leaderboard popup, without reopening anything.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/Input.h"
#include "platform/engine/Prefs.h"
#include "platform/gui/Text.h"
#include "scenes/MainSceneGame.h"
#include "screens/PopupLeaderboard.h"
#include "screens/PopupLeaderboard_LeaderboardUnit.h"
#include "services/GameLeaderboard.h"
#include "services/OrvoGameConfiguration.h"
#include "services/OrvoManager.h"
#include "services/ServiceTestSupport.h"
#include "support/ServerProcess.h"
#include "support/TlsProxy.h"

namespace lanesmith {
namespace {

using testing::Game;
using testing::kLeaderboardButton;
using testing::kLeaderboardSignIn;
using testing::kSignInRegister;
using testing::TempDir;

bool ShowsRow(const PopupLeaderboard& board, const std::string& name) {
    for (const PopupLeaderboard_LeaderboardUnit* unit : board.units)
        if (unit->obj_content->activeInHierarchy() && unit->text_name->text() == name) return true;
    return false;
}

// One game: opens the boards, registers `name` (whose best damage per second is `dps`)
// through the sign-in popup, and watches the open popup until both its own record and
// `other`'s show. Whether they did within `seconds` of real time, the popup open all along.
bool PlayAndWatch(const std::string& url, const std::string& name, double dps,
                  const std::string& other, double seconds) {
    OrvoGameConfiguration::SetInstance({url, "orvo/ping", "lanesmith"});
    TempDir dir;
    Game game(dir.path());
    game.Stats().Tracking().SetValue("max_dps", dps);
    game.Click(kLeaderboardButton);
    game.Click(kLeaderboardSignIn);
    engine::Input::InjectText(name);
    engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Tab, {}});
    engine::Input::InjectText("pw-" + name + "-long-enough");
    engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Tab, {}});
    engine::Input::InjectText(name + "@example.org");
    game.harness.Step();
    game.Click(kSignInRegister);
    auto* board = UISystem::GetPopup<PopupLeaderboard>();
    bool closedMeanwhile = false;
    const bool seen = testing::PumpUntil(
        game.harness,
        [&] {
            closedMeanwhile = closedMeanwhile || !board->isOpened();
            return ShowsRow(*board, name) && ShowsRow(*board, other);
        },
        seconds);
    const bool signedIn = GameLeaderboard::Instance()->IsUserLoggedIn();
    OrvoGameConfiguration::ResetInstance();
    return seen && signedIn && !closedMeanwhile;
}

// ann plays here and bob in a child process (each with its own save), both on `url`, each
// watching for the other's record: whether ann saw bob's, and bob ann's.
struct TwoGames {
    bool annSawBob = false;
    bool bobSawAnn = false;
};
TwoGames PlayAnnHereAndBobInAChild(const std::string& url) {
    int channel[2];
    if (::pipe(channel) != 0) throw std::runtime_error("no pipe for the second game");
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("the second game could not be started");
    if (child == 0) {
        // The second game; it reports and leaves without running anything of the parent's.
        ::close(channel[0]);
        const char verdict = PlayAndWatch(url, "bob", 40, "ann", 30) ? '1' : '0';
        (void)!::write(channel[1], &verdict, 1);
        ::_exit(0);
    }
    ::close(channel[1]);
    TwoGames games;
    games.annSawBob = PlayAndWatch(url, "ann", 90, "bob", 30);
    char verdict = '0';
    (void)!::read(channel[0], &verdict, 1);  // the child's own time limit ends its wait
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    games.bobSawAnn = verdict == '1';
    return games;
}

TEST(LeaderboardEndToEnd, TwoGamesSeeEachOthersRecordArriveLive) {
    TempDir dir;
    testing::ServerProcess server{"sqlite:" + (dir.path() / "server.db").string()};
    const TwoGames games = PlayAnnHereAndBobInAChild(server.url());
    EXPECT_TRUE(games.annSawBob);
    EXPECT_TRUE(games.bobSawAnn) << "the second game did not see the first one's record";
}

// Signing out in the boards ends the session: the signed-out area comes back, and the stored
// token and user name that sign the next start in are gone.
TEST(LeaderboardEndToEnd, SigningOutForgetsTheStoredSessionAndShowsTheSignInArea) {
    TempDir dir;
    testing::ServerProcess server{"sqlite:" + (dir.path() / "server.db").string()};
    OrvoGameConfiguration::SetInstance({server.url(), "orvo/ping", "lanesmith"});
    TempDir saves;
    {
        Game game(saves.path());
        game.Click(kLeaderboardButton);
        game.Click(kLeaderboardSignIn);
        engine::Input::InjectText("cid");
        engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Tab, {}});
        engine::Input::InjectText("pw-cid-long-enough");
        engine::Input::Inject({engine::InputEventType::KeyDown, engine::Key::Tab, {}});
        engine::Input::InjectText("cid@example.org");
        game.harness.Step();
        game.Click(kSignInRegister);
        auto* board = UISystem::GetPopup<PopupLeaderboard>();
        ASSERT_TRUE(testing::PumpUntil(
            game.harness, [&] { return board->obj_login->activeInHierarchy(); }, 30));
        EXPECT_NE(engine::Prefs::GetString(OrvoManager::kTokenKey), "");

        const engine::Object* signOut = board->obj_login->FindChild("ButtonSignOut");
        ASSERT_NE(signOut, nullptr);
        game.Click(*signOut);
        game.harness.Step(2);
        EXPECT_TRUE(board->isOpened());
        EXPECT_FALSE(GameLeaderboard::Instance()->IsUserLoggedIn());
        EXPECT_TRUE(board->obj_notLogin->activeInHierarchy());
        EXPECT_FALSE(board->obj_login->activeInHierarchy());
        EXPECT_EQ(board->text_notLogin->text(), PopupLeaderboard::kSignInPrompt);
        EXPECT_FALSE(engine::Prefs::HasKey(OrvoManager::kTokenKey));
        EXPECT_FALSE(engine::Prefs::HasKey(OrvoManager::kUserNameKey));
        EXPECT_FALSE(OrvoManager::Instance().IsTokenLoaded());
    }
    OrvoGameConfiguration::ResetInstance();
}

// Two whole games, as a host would serve many: through TLS at nginx (the shipped
// configuration, certificates checked against a test authority) to two server instances on
// one Redis with its append-only file. Each game may reach either instance.
TEST(LeaderboardEndToEnd, TwoGamesThroughTheTlsProxyOnTwoInstancesSeeEachOther) {
    testing::RedisProcess redis;
    testing::ServerProcess east(redis.url(), {"--trust-forwarded-for"});
    testing::ServerProcess west(redis.url(), {"--trust-forwarded-for"});
    testing::TlsProxy proxy({east.port(), west.port()});
    // The certificates are checked: without the test's authority the game gets nowhere.
    EXPECT_FALSE(PlayAndWatch(proxy.url(), "cy", 10, "cy", 3));
    ::setenv("SSL_CERT_FILE", proxy.authority().c_str(), 1);
    const TwoGames games = PlayAnnHereAndBobInAChild(proxy.url());
    ::unsetenv("SSL_CERT_FILE");
    EXPECT_TRUE(games.annSawBob) << proxy.ErrorLog();
    EXPECT_TRUE(games.bobSawAnn) << "the second game did not see the first one's record";
}

}  // namespace
}  // namespace lanesmith
