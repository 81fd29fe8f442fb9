/*
 * Checks the leaderboard popup on a small scene put together in code, from the rows and header
 * down to the footer with the player's own score and place. One group of tests writes records
 * straight into the service's slots and reads the labels back, so no server has to answer. The
 * other group runs a fake server, changes its records or breaks parts of it, and pumps frames
 * until the popup shows the outcome. The order there is server first, then the screen that points
 * at it, then the sign-in where one is needed, then opening the popup. The configuration instance
 * is shared by the whole process, so each screen sets it on construction and resets it on
 * destruction.
 */
#include "screens/PopupLeaderboard.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/BigNumbConversion.h"
#include "platform/engine/Object.h"
#include "platform/gui/Text.h"
#include "screens/PopupLeaderboard_LeaderboardUnit.h"
#include "screens/ScreensTestSupport.h"
#include "services/FakeLeaderboardServer.h"
#include "services/OrvoGameConfiguration.h"
#include "services/OrvoManager.h"
#include "services/ServiceTestSupport.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

using engine::Object;
using engine::Text;

// The label gets an object of its own under the parent, so switching the parent off hides the text
// along with it.
Text* AddLabel(Object* parent, const char* name) {
    return Object::Create(name, parent)->AddComponent<Text>();
}

// The popup as the scene builds it, without the artwork.
struct LeaderboardScreen : testing::ScreensFixture {
    // `prepare` runs before the service starts (to store an account, say).
    explicit LeaderboardScreen(std::string databaseURL = "http://127.0.0.1:1",
                               const std::function<void()>& prepare = {}) {
        // The configuration goes in first, because both `prepare` and the leaderboard component
        // created after it may rely on the address being set.
        OrvoGameConfiguration::SetInstance({databaseURL, "orvo/ping", "lanesmith"});
        if (prepare) prepare();
        leaderboard = Object::Create("GameLeaderboard")->AddComponent<GameLeaderboard>();
        leaderboard->databaseURL = databaseURL;
        // A known interval lets a test tell a timer that was reset (10) from one it wound down by
        // hand.
        leaderboard->updateFrequency = 10;

        Object* object = Object::Create("PopupLeaderboard", popupRoot);
        popup = object->AddComponent<PopupLeaderboard>();
        // The headers stand in the order in which NextLB walks the boards: damage, combo, gold.
        popup->headers = {"Best DPS", "Best Combo", "Gold Earned"};
        popup->text_header = AddLabel(object, "Header");
        // The popup fixes the number of rows. The row tests compare against lists of five, so
        // changing the size of `units` means changing those lists too.
        for (std::size_t i = 0; i < popup->units.size(); ++i) {
            Object* row = Object::Create("Row" + std::to_string(i), object);
            auto* unit = row->AddComponent<PopupLeaderboard_LeaderboardUnit>();
            // Content and Vacant are siblings, so one can show while the other is hidden. Both
            // labels hang under Content and disappear with it.
            unit->obj_content = Object::Create("Content", row);
            unit->obj_vacant = Object::Create("Vacant", row);
            unit->text_name = AddLabel(unit->obj_content, "Name");
            unit->text_score = AddLabel(unit->obj_content, "Score");
            popup->units[i] = unit;
        }
        // The own score and place sit under the signed-in object and the invitation under the
        // signed-out one, so switching these two objects swaps the whole footer.
        popup->obj_login = Object::Create("SignedIn", object);
        popup->text_myScore = AddLabel(popup->obj_login, "MyScore");
        popup->text_myPlace = AddLabel(popup->obj_login, "MyPlace");
        popup->obj_notLogin = Object::Create("SignedOut", object);
        popup->text_notLogin = AddLabel(popup->obj_notLogin, "Line");
        popup->obj_empty = Object::Create("Empty", object);
        popup->obj_unreachable = Object::Create("Unreachable", object);
        // Init comes after the references are filled in, so it never meets a half-wired popup. The
        // steps after it let the new components run some frames before a test begins.
        popup->Init();
        h.Step(2);
    }
    // This body runs before the base fixture is torn down, so the shared configuration is dropped
    // while the rest of the game still stands.
    ~LeaderboardScreen() { OrvoGameConfiguration::ResetInstance(); }

    // Writes the records from slot 0 upwards, weakest first, which is the order the boards keep.
    // Slots left over return to their defaults, so nothing from an earlier call remains. The list
    // must not be longer than the board, since the index is not checked. The popup is not told:
    // open it or call RefreshLB afterwards to see the change.
    void Fill(LeaderboardShow board, std::vector<GameLeaderboard::Data> ascending) {
        GameLeaderboard::Board& slots = leaderboard->BoardOf(board);
        slots.fill({});
        for (std::size_t i = 0; i < ascending.size(); ++i) {
            slots[i] = ascending[i];
            slots[i].isValid = true;
        }
    }
    // What each row shows, top row first: "name score", or "-" for a hidden row.
    std::vector<std::string> Rows() const {
        // The check covers the parents as well, so a popup that is not open reads as all "-". Show
        // it before calling this.
        std::vector<std::string> rows;
        for (auto* unit : popup->units)
            rows.push_back(unit->obj_content->activeInHierarchy()
                               ? unit->text_name->text() + " " + unit->text_score->text()
                               : "-");
        return rows;
    }

    // Plain pointers to components that the constructor attaches to scene objects; this struct
    // does not delete them.
    GameLeaderboard* leaderboard = nullptr;
    PopupLeaderboard* popup = nullptr;
};

// Scores left out are 0, which keeps the player off those boards: Player("b", 2) has a place on
// the damage board only.
GameLeaderboard::Data Player(const char* name, double dps, double combo = 0, double gold = 0) {
    return {name, "", dps, combo, gold, true};
}

// The boards form a ring of three. Three steps forward go from damage to combo to gold and back to
// damage, while one step back from damage lands on gold.
TEST(PopupLeaderboardBoards, NextAndPreviousCycleThroughTheBoards) {
    LeaderboardScreen screen;
    struct Case {
        std::vector<int> steps;  // +1 Next, -1 Previous, from MAX_DPS
        LeaderboardShow shown;
        const char* header;
    };
    const Case cases[] = {
        {{+1}, LeaderboardShow::MAX_COMBO, "Best Combo"},
        {{+1, +1}, LeaderboardShow::EARN_GOLD, "Gold Earned"},
        {{+1, +1, +1}, LeaderboardShow::MAX_DPS, "Best DPS"},
        {{-1}, LeaderboardShow::EARN_GOLD, "Gold Earned"},
        {{-1, -1}, LeaderboardShow::MAX_COMBO, "Best Combo"},
        {{-1, +1}, LeaderboardShow::MAX_DPS, "Best DPS"},
    };
    UISystem::ShowPopup<PopupLeaderboard>();
    for (const Case& c : cases) {
        // Starts each case from the same board without reopening the popup. Every case takes at
        // least one step, so the header compared below was due to be written by that step.
        screen.popup->cur_type = LeaderboardShow::MAX_DPS;
        for (int step : c.steps) step > 0 ? screen.popup->NextLB() : screen.popup->PreviousLB();
        EXPECT_EQ(screen.popup->cur_type, c.shown);
        EXPECT_EQ(screen.popup->text_header->text(), c.header);
    }
}

// The slots run from weakest to strongest and the rows the other way round. With z at 0 and b at
// 2, b takes the top row and z gets none, and a board holding only zeros counts as empty.
TEST(PopupLeaderboardBoards, RowsShowTheBestOnTopAndHideWhatTheBoardLacks) {
    struct Case {
        const char* name;
        std::vector<GameLeaderboard::Data> ascending;
        std::vector<std::string> rows;
        bool empty;
    };
    const Case cases[] = {
        {"full",
         {Player("e", 1), Player("d", 2), Player("c", 3), Player("b", 4), Player("a", 5)},
         {"a 5", "b 4", "c 3", "d 2", "e 1"},
         false},
        {"three records fill the top rows",
         {Player("c", 10), Player("b", 20), Player("a", 30)},
         {"a 30", "b 20", "c 10", "-", "-"},
         false},
        {"none", {}, {"-", "-", "-", "-", "-"}, true},
        {"a missing name is said",
         {Player("", 1), Player("b", 2)},
         {"b 2", "(no name) 1", "-", "-", "-"},
         false},
        // A player who has scored nothing on this board has no place on it.
        {"a score of nothing takes no place",
         {Player("z", 0), Player("b", 2)},
         {"b 2", "-", "-", "-", "-"},
         false},
        {"only scores of nothing", {Player("y", 0), Player("z", 0)}, {"-", "-", "-", "-", "-"},
         true},
    };
    LeaderboardScreen screen;
    // One screen serves all the cases, so a short board follows a full one and rows left over from
    // the case before would show up. From the second case on, ShowPopup is called on a popup that
    // is already open and still has to repaint it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.Fill(LeaderboardShow::MAX_DPS, c.ascending);
        UISystem::ShowPopup<PopupLeaderboard>();
        EXPECT_EQ(screen.Rows(), c.rows);
        // A row without a record says so instead of showing its number alone.
        for (std::size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(screen.popup->units[row]->obj_vacant->activeInHierarchy(),
                      c.rows[row] == "-" && !c.empty)
                << "row " << row;
        // A line replaces the rows (which one depends on whether the server answered).
        EXPECT_EQ(
            screen.popup->obj_empty->activeSelf() || screen.popup->obj_unreachable->activeSelf(),
            c.empty);
    }
    // A slot marked invalid in the middle of a board hides its row's content.
    screen.Fill(LeaderboardShow::MAX_DPS, {Player("c", 10), Player("b", 20), Player("a", 30)});
    // Slot 1 is b, the middle of the three. The rows close up over the gap: c moves up to the
    // second row and the third becomes hidden.
    screen.leaderboard->data_maxDps[1].isValid = false;
    // The slot was changed behind the popup's back while it was open, so the repaint has to be
    // asked for.
    screen.popup->RefreshLB();
    EXPECT_EQ(screen.Rows(), (std::vector<std::string>{"a 30", "c 10", "-", "-", "-"}));
}

TEST(PopupLeaderboardBoards, ShortNamesKeepWholeCharactersAndTheEllipsisFits) {
    // A row that takes up to `room` characters, the ellipsis being one.
    auto fitsIn = [](std::size_t room) {
        // `room` is captured by value because the returned predicate outlives the call that made
        // it.
        return [room](std::string_view text) {
            std::size_t characters = 0;
            for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            return characters <= room;
        };
    };
    struct Case {
        const char* name;
        std::size_t room;
        const char* shown;
    };
    // The ellipsis uses up room itself: "abcdefg" has seven characters, so with room for six it
    // keeps five and adds the ellipsis. With no room at all the ellipsis is still returned,
    // although the predicate refuses even that.
    const Case cases[] = {
        {"ann", 5, "ann"},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcde\u2026"},
        {"\u00e9\u00e9\u00e9\u00e9", 3, "\u00e9\u00e9\u2026"},  // never half a character
        {"abc", 0, "\u2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupLeaderboard_LeaderboardUnit::ShortName(c.name, fitsIn(c.room)), c.shown)
            << c.name;
}

// The short form keeps three decimals and rounds: 9876543210 is 9.8765 billion and becomes 9.877B,
// while 2500000 becomes 2.500M.
TEST(PopupLeaderboardBoards, ScoresUseTheShortFormOfLargeNumbers) {
    LeaderboardScreen screen;
    screen.Fill(LeaderboardShow::EARN_GOLD,
                {Player("b", 0, 0, 2500000), Player("a", 0, 0, 9876543210.0)});
    // Chosen before opening, so the first paint is already the gold board. The other two scores of
    // these players are 0 and would leave the damage board empty.
    screen.popup->cur_type = LeaderboardShow::EARN_GOLD;
    UISystem::ShowPopup<PopupLeaderboard>();
    EXPECT_EQ(screen.Rows(), (std::vector<std::string>{"a 9.877B", "b 2.500M", "-", "-", "-"}));
}

// The boards can be read without an account; only the footer changes when nobody is signed in.
TEST(PopupLeaderboardBoards, SignedOutShowsTheSignInAreaAndNoOwnValue) {
    LeaderboardScreen screen;
    screen.Fill(LeaderboardShow::MAX_DPS, {Player("a", 5)});
    UISystem::ShowPopup<PopupLeaderboard>();
    EXPECT_EQ(screen.Rows()[0], "a 5");
    EXPECT_TRUE(screen.popup->obj_notLogin->activeSelf());
    // No account on this machine: the plain invitation, and nothing about a session.
    EXPECT_EQ(screen.popup->text_notLogin->text(), PopupLeaderboard::kSignInPrompt);
    EXPECT_FALSE(screen.popup->obj_login->activeSelf());
}

TEST(PopupLeaderboardBoards, SignedInShowsTheOwnValueAndOpeningPostsAtOnce) {
    LeaderboardScreen screen;
    // Setting the user directly stands in for a finished sign-in, so this test needs no server
    // that answers.
    screen.leaderboard->user = GameLeaderboard::User{"u1", "ann"};
    screen.Stats().Tracking().SetValue("max_combo", 1234567);
    screen.popup->cur_type = LeaderboardShow::MAX_COMBO;
    // Any value other than the update interval would do. Opening has to bring the timer from 3
    // back to the full 10, which is how the immediate post is observed.
    screen.leaderboard->timer = 3;
    UISystem::ShowPopup<PopupLeaderboard>();
    EXPECT_EQ(screen.leaderboard->timer, screen.leaderboard->updateFrequency);
    EXPECT_TRUE(screen.popup->obj_login->activeSelf());
    EXPECT_FALSE(screen.popup->obj_notLogin->activeSelf());
    // The expected text comes from the same converter, so this checks which value is shown and
    // leaves the format to the test of large numbers.
    EXPECT_EQ(screen.popup->text_myScore->text(), BigNumbConversion::ConvertToString(1234567));
}

TEST(PopupLeaderboardBoards, ReopeningShowsTheBoardShownLast) {
    LeaderboardScreen screen;
    // Two steps forward from damage reach gold, a board that a popup starting afresh would not
    // show.
    UISystem::ShowPopup<PopupLeaderboard>()->NextLB();
    screen.popup->NextLB();
    UISystem::ClosePopup<PopupLeaderboard>();
    // A frame passes between closing and opening, so the second ShowPopup works on a popup that
    // has really been closed.
    screen.h.Step();
    UISystem::ShowPopup<PopupLeaderboard>();
    EXPECT_EQ(screen.popup->cur_type, LeaderboardShow::EARN_GOLD);
    EXPECT_EQ(screen.popup->text_header->text(), "Gold Earned");
}

TEST(PopupLeaderboardBoards, LoginStartsTheSignInAndHidesTheSignInArea) {
    LeaderboardScreen screen;
    int shown = 0;
    // Replaces the interactive sign-in with one that counts its calls and reports failure before
    // it returns.
    screen.leaderboard->interactiveSignIn = [&](std::function<void(bool)> done) {
        ++shown;
        done(false);
    };
    UISystem::ShowPopup<PopupLeaderboard>();
    // Login is pressed only after `isLogin` has dropped, so the press is not mixed up with a
    // sign-in still under way from the start.
    screen.h.StepUntil([&] { return !screen.leaderboard->isLogin; }, 600);
    screen.popup->Login();
    EXPECT_EQ(shown, 1);
    // The failure was already reported inside Login, yet the area is still hidden at this point.
    // It returns only as further frames run.
    EXPECT_FALSE(screen.popup->obj_notLogin->activeSelf());
    // The sign-in gave up: the area comes back on its own.
    screen.h.StepUntil([&] { return screen.popup->obj_notLogin->activeSelf(); }, 60);
    EXPECT_TRUE(screen.popup->obj_notLogin->activeSelf());
}

// Commas split the digits into threes from the right, so 999 has none and 1000 is the first place
// to get one.
TEST(PopupLeaderboardBoards, PlacesAreWrittenWithThousandsSeparated) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {1, "#1"}, {999, "#999"}, {1000, "#1,000"}, {1204, "#1,204"}, {1234567, "#1,234,567"}};
    for (auto [place, text] : cases) EXPECT_EQ(PopupLeaderboard::FormatPlace(place), text);
}

// Two messages share the space of the rows, and just one may show: "empty" needs a server that
// answered, "unreachable" one that did not. The last part moves an open popup from the first to
// the second.
TEST(PopupLeaderboardLive, AnEmptyBoardSaysWhetherTheServerCouldBeReached) {
    // Nothing listens on port 1: the boards cannot be reached, and say so.
    {
        // The inner scope destroys this screen before the next is built, since both use the shared
        // configuration and are found by popup type.
        LeaderboardScreen screen;
        UISystem::ShowPopup<PopupLeaderboard>();
        ASSERT_TRUE(testing::PumpUntil(
            screen.h, [&] { return screen.popup->obj_unreachable->activeSelf(); }));
        EXPECT_FALSE(screen.popup->obj_empty->activeSelf());
    }
    // A server with no records: the board is empty, and says that instead.
    testing::FakeLeaderboardServer server;
    // The server is declared before the screen and so is destroyed after it, which keeps it
    // running for as long as the screen may talk to it.
    LeaderboardScreen screen(server.url());
    UISystem::ShowPopup<PopupLeaderboard>();
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] {
        // Waits for the connection itself. The message is checked afterwards, once the popup has
        // had a frame to notice the change.
        return screen.leaderboard->query(LeaderboardShow::MAX_DPS)->connected();
    }));
    screen.h.Step();
    EXPECT_TRUE(screen.popup->obj_empty->activeSelf());
    EXPECT_FALSE(screen.popup->obj_unreachable->activeSelf());
    // The stream drops and cannot be opened again: the board is no longer known to be empty.
    server.SetQueriesBroken(true);
    // Queries are broken before the streams are dropped. The other way round, a stream could
    // reconnect in between and the board would stay known.
    server.DropStreams();
    ASSERT_TRUE(
        testing::PumpUntil(screen.h, [&] { return screen.popup->obj_unreachable->activeSelf(); }));
    EXPECT_FALSE(screen.popup->obj_empty->activeSelf());
}

// The footer shows the better of two values, the server's record and this machine's own. With 172
// on the server and nothing here it shows 172; after a local 300 it shows 300.
TEST(PopupLeaderboardLive, TheOwnBestAgreesWithThePlaceWhenTheServerKnowsMore) {
    testing::FakeLeaderboardServer server;
    // The token is stored before the leaderboard component exists, so the service finds an account
    // waiting and signs in without any player action.
    LeaderboardScreen screen(
        server.url(), [&] { OrvoManager::Instance().SetToken(server.AddAccount("ann", "pw")); });
    // ann played elsewhere: the server has her 172, this machine nothing.
    server.SetRecord("u-ann", {"ann", {{"max_dps", 172}}});
    server.SetRecord("u-bob", {"bob", {{"max_dps", 400}}});
    // Signing in takes several frames. Opening after it has finished means the footer starts out
    // in its signed-in form.
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] { return screen.leaderboard->IsUserLoggedIn(); }));
    UISystem::ShowPopup<PopupLeaderboard>();
    ASSERT_TRUE(
        testing::PumpUntil(screen.h, [&] { return screen.popup->text_myPlace->text() == "#2"; }));
    EXPECT_EQ(screen.popup->text_myScore->text(), BigNumbConversion::ConvertToString(172));

    // A better run here than the server has heard of yet shows this machine's value.
    screen.Stats().Tracking().SetValue("max_dps", 300);
    // 300 is still below bob's 400, so the place stays "#2" and the score is the part of the wait
    // that tells old from new.
    screen.popup->RefreshLB();
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] {
        return screen.popup->text_myPlace->text() == "#2" &&
               screen.popup->text_myScore->text() == BigNumbConversion::ConvertToString(300);
    }));
}

// The footer's place follows the board: a record of nothing (what a sign-in posts) has no
// row there, so no place either, even where the server still ranks it (this fake does).
TEST(PopupLeaderboardLive, TheFooterShowsAPlaceOnlyForARecordAboveNothing) {
    // Both maps go from a board's key to a score. An empty map for bob means he has no record at
    // all.
    struct Case {
        const char* name;
        std::map<std::string, double> annValues;
        std::map<std::string, double> bobValues;
        const char* place;
    };
    // The limit is strictly above zero: 0.5 is enough for a place, second behind bob's 9, whereas
    // 0 reads "not yet" with or without a rival.
    const Case cases[] = {
        {"alone with nothing", {{"max_dps", 0}}, {}, "not yet"},
        {"nothing under another's score", {{"max_dps", 0}}, {{"max_dps", 9}}, "not yet"},
        {"a score of nothing on another board", {{"max_combo", 0}}, {}, "not yet"},
        {"a score above nothing", {{"max_dps", 0.5}}, {{"max_dps", 9}}, "#2"},
    };
    for (const Case& c : cases) {
        // Each case gets its own server and screen, so a record from one case cannot rank in the
        // next.
        testing::FakeLeaderboardServer server;
        LeaderboardScreen screen(server.url(), [&] {
            OrvoManager::Instance().SetToken(server.AddAccount("ann", "pw"));
        });
        server.SetRecord("u-ann", {"ann", c.annValues});
        if (!c.bobValues.empty()) server.SetRecord("u-bob", {"bob", c.bobValues});
        ASSERT_TRUE(
            testing::PumpUntil(screen.h, [&] { return screen.leaderboard->IsUserLoggedIn(); }));
        UISystem::ShowPopup<PopupLeaderboard>();
        // Takes the first text that appears as the answer and compares it afterwards, so a wrong
        // text is reported as such and not as a timeout. It also means the popup must not write a
        // provisional text here.
        ASSERT_TRUE(testing::PumpUntil(screen.h, [&] {
            return !screen.popup->text_myPlace->text().empty();
        })) << c.name;
        EXPECT_EQ(screen.popup->text_myPlace->text(), c.place) << c.name;
    }
}

// A place that cannot be asked for says so instead of passing for "no record yet".
TEST(PopupLeaderboardLive, APlaceTheServerCannotGiveNowIsNotTakenForNoRecord) {
    testing::FakeLeaderboardServer server;
    LeaderboardScreen screen(
        server.url(), [&] { OrvoManager::Instance().SetToken(server.AddAccount("ann", "pw")); });
    server.SetRecord("u-ann", {"ann", {{"max_dps", 50}}});
    // Only the ranks fail. The sign-in below still succeeds, so the footer is shown and has to
    // explain the missing place.
    server.SetRanksBroken(true);
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] { return screen.leaderboard->IsUserLoggedIn(); }));
    UISystem::ShowPopup<PopupLeaderboard>();
    ASSERT_TRUE(testing::PumpUntil(
        screen.h, [&] { return screen.popup->text_myPlace->text() == "can't fetch now"; }));
    server.SetRanksBroken(false);
    // The failure must not stick: once ranks work again, a refresh asks anew and ann, alone on the
    // board, gets "#1".
    screen.popup->RefreshLB();
    ASSERT_TRUE(
        testing::PumpUntil(screen.h, [&] { return screen.popup->text_myPlace->text() == "#1"; }));
}

TEST(PopupLeaderboardLive, AStoredSessionTheServerRefusesAsksThePlayerToSignInAgain) {
    testing::FakeLeaderboardServer server;
    // The token was renewed on another machine since: the server no longer knows it.
    LeaderboardScreen screen(server.url(), [] { OrvoManager::Instance().SetToken("stale"); });
    // The refusal has to arrive before the popup opens, as the two checks after opening do not
    // wait for it.
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] { return !screen.leaderboard->isLogin; }));
    UISystem::ShowPopup<PopupLeaderboard>();
    EXPECT_TRUE(screen.popup->obj_notLogin->activeSelf());
    EXPECT_EQ(screen.popup->text_notLogin->text(), PopupLeaderboard::kSessionExpired);

    // Signing in again takes the message away.
    screen.leaderboard->interactiveSignIn = [&](std::function<void(bool)> done) {
        // The new token is stored before `done` reports success, so the service has a valid one in
        // hand when it carries on.
        OrvoManager::Instance().SetToken(server.AddAccount("ann", "pw"));
        done(true);
    };
    screen.popup->Login();
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] { return screen.leaderboard->IsUserLoggedIn(); }));
    UISystem::ClosePopup<PopupLeaderboard>();
    screen.h.Step();
    // Dropping the user shows the signed-out area again. The plain invitation must appear there,
    // because the successful sign-in ended the expired state for good.
    screen.leaderboard->user.reset();  // signed out again, for whatever reason
    UISystem::ShowPopup<PopupLeaderboard>();
    EXPECT_EQ(screen.popup->text_notLogin->text(), PopupLeaderboard::kSignInPrompt);
}

// After opening, nothing calls RefreshLB, so both the new row and the place have to come from the
// popup following the server. The local statistics are never set here and cannot be the source of
// "#1".
TEST(PopupLeaderboardLive, ARecordThatArrivesWhileOpenShowsAtOnceAndThePlaceComesFromTheServer) {
    testing::FakeLeaderboardServer server;
    LeaderboardScreen screen(
        server.url(), [&] { OrvoManager::Instance().SetToken(server.AddAccount("ann", "pw")); });
    server.SetRecord("u-bob", {"bob", {{"max_dps", 40}}});
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] { return screen.leaderboard->IsUserLoggedIn(); }));
    UISystem::ShowPopup<PopupLeaderboard>();
    // Bob's row must be visible before ann's record is sent; otherwise both could arrive together
    // and the update of an open popup would go untested.
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] { return screen.Rows()[0] == "bob 40"; }));

    server.SetRecord("u-ann", {"ann", {{"max_dps", 90}}});
    ASSERT_TRUE(testing::PumpUntil(screen.h, [&] { return screen.Rows()[0] == "ann 90"; }));
    EXPECT_EQ(screen.Rows()[1], "bob 40");
    ASSERT_TRUE(
        testing::PumpUntil(screen.h, [&] { return screen.popup->text_myPlace->text() == "#1"; }));
}

}  // namespace
}  // namespace lanesmith
