/*
 * Downloads the game's four tables from a local HTTP server and checks that they are replaced
 * together or not at all. TableServer answers on its own threads with good, broken, missing,
 * endless or late files, while the fixture builds the menu, header and dialog by hand and steps
 * frames until the download has ended. The tests then compare the tables, the texts on screen, the
 * files asked for and whether input is on again. The failure cases share one test body and differ
 * only in the answers they give and the reason they expect.
 */
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "data/AchievementDataDictionary.h"
#include "data/MapDataDictionary.h"
#include "data/MonsterDataDictionary.h"
#include "data/WeaponDataDictionary.h"
#include "platform/engine/Resources.h"
#include "platform/gui/Text.h"
#include "player/TrackingKeys.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelMainMenu_FetchData.h"
#include "screens/ShareObject.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"

namespace lanesmith {
namespace {

using engine::Object;
using engine::Text;

// How the test server answers one file.
enum class Answer { Good, Malformed, Missing, HtmlPage, HtmlOneLine, HeaderOnly, Endless, Slow };

// The game's own table files with a row added or changed, so that a replacement shows.
std::map<std::string, std::string> DownloadedFiles() {
    auto text = [](const char* path) { return *engine::Resources::LoadText(path); };
    // The first weapon becomes "Fresh Blade" with a damage of 77.
    const WeaponData& first = Datas::Get<WeaponDataDictionary>()->Datas().front();
    // Only the first row after the header is swapped: rowStart is just past the first newline, and
    // the replaced length stops before the next one, so the header, that newline and the later
    // rows stay as they are. Id, Grade, Enhance and ImageName are kept, which leaves the name and
    // the numbers as the visible change.
    std::string weapons = text("Datas/weapons");
    const std::size_t rowStart = weapons.find('\n') + 1;
    weapons.replace(rowStart, weapons.find('\n', rowStart) - rowStart,
                    std::to_string(first.Id) + ",Fresh Blade," + std::to_string(first.Grade) + "," +
                        std::to_string(first.Enhance) + ",77,0,100," + first.ImageName);
    std::map<std::string, std::string> files;
    // The added rows rely on the table text ending in a newline; without it they would run on from
    // the last row.
    files["monsters.csv"] = text("Datas/monsters") + "99,123456,789\n";
    files["maps.csv"] = text("Datas/maps") + "99,Downloaded Shore,99,99,map_icon_01,map_bg_01\n";
    files["weapons.csv"] = weapons;
    files["achievements.csv"] = text("Datas/achievements") + "99,Downloaded,Do {0},0,kill_boss,1\n";
    return files;
}

// A table server on 127.0.0.1 with a free port and its own thread; it records the order of
// the files asked for.
class TableServer {
public:
    explicit TableServer(std::map<std::string, Answer> answers) : answers_(std::move(answers)) {
        // One request per connection, so a connection kept open by the client cannot hold up the
        // shutdown.
        server_.set_keep_alive_max_count(1);
        server_.Get(R"(/tables/([a-z]+\.csv))",
                    [this](const httplib::Request& req, httplib::Response& res) {
                        Serve(req.matches[1], res);
                    });
        // The port is bound before the thread starts, so prefix() is right as soon as the
        // constructor returns, and a failed bind throws while there is no thread to join. The wait
        // below, at most 500 times 2 ms or about a second, gives the server time to be running
        // before a test uses or stops it.
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("cannot bind a test server on 127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~TableServer() {
        // The flag goes up before stop(), because join() waits for answers still being given: an
        // Endless or Slow one would otherwise go on after the test has finished with it.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }

    std::string prefix() const { return "http://127.0.0.1:" + std::to_string(port_) + "/tables/"; }
    std::vector<std::string> asked() {
        // Returns a copy made under the lock, since Serve adds names from the server's threads.
        std::lock_guard lock(mutex_);
        return asked_;
    }

private:
    void Serve(const std::string& file, httplib::Response& res) {
        {
            // The name is recorded before the answer is chosen, so a file that fails or times out
            // still counts as asked for. The lock ends with this block, so a Slow answer does not
            // make asked() wait.
            std::lock_guard lock(mutex_);
            asked_.push_back(file);
        }
        // A file the test does not list gets a Good answer, so a case names only the file that
        // goes wrong.
        const auto answer = answers_.count(file) ? answers_.at(file) : Answer::Good;
        switch (answer) {
            case Answer::Good:
                res.set_content(files_.at(file), "text/csv");
                break;
            case Answer::Malformed:
                // The good rows come first and the bad one last. Counted from 0, its fields are 7,
                // Broken, 1 and x, which puts the x in column 3, the one the expected reason
                // names.
                res.set_content(files_.at(file) + "7,Broken,1,x,10,10,50,weapon_01\n", "text/csv");
                break;
            case Answer::Missing:
                res.status = 404;
                res.set_content(R"({"error":"no such table"})", "application/json");
                break;
            case Answer::HtmlPage:
                // The colour tag in the body is there for the check that no '<' from the server
                // reaches the dialog.
                res.set_content(
                    "<!DOCTYPE html>\n<html><head><title>Sign in to the hotel "
                    "network</title></head>\n<body><color=red>Welcome</color></body></html>\n",
                    "text/html");
                break;
            case Answer::HtmlOneLine:
                // Leading spaces and no line break: the page must be known for what it is without
                // a second line or a '<' as its first character.
                res.set_content("  <html><body>Please sign in</body></html>", "text/html");
                break;
            case Answer::HeaderOnly:
                res.set_content("Id,Name\n", "text/csv");
                break;
            case Answer::Endless:
                res.set_chunked_content_provider(
                    "text/csv", [this](std::size_t, httplib::DataSink& sink) {
                        // The body has no stated length and no newline. With the fixture's limit
                        // of 64 * 1024 bytes, 16 chunks of 4096 fill it and the next one goes
                        // over. Returning false ends the transfer, either at shutdown or when the
                        // write fails.
                        const std::string chunk(4096, '1');
                        return !stopping_ && sink.write(chunk.data(), chunk.size());
                    });
                break;
            case Answer::Slow:
                // Up to 300 waits of 10 ms, about 3 seconds, far beyond the fixture's 0.4 second
                // timeout; the flag is looked at before each wait, so shutdown is not held up for
                // the rest.
                for (int i = 0; i < 300 && !stopping_; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                res.set_content(files_.at(file), "text/csv");
                break;
        }
    }

    std::map<std::string, Answer> answers_;
    // Built with the server object, before its thread starts, from the table files in Resources;
    // the handlers only read it afterwards.
    std::map<std::string, std::string> files_ = DownloadedFiles();
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> asked_;
};

// What a player could notice of the four tables.
std::string Fingerprint() {
    // Takes in a field that DownloadedFiles changes in each table, so even a single replaced table
    // alters the string.
    std::string out;
    for (const auto& m : Datas::Get<MonsterDataDictionary>()->Datas())
        out += std::to_string(m.Level) + ":" + std::to_string(m.Hp) + ";";
    for (const auto& m : Datas::Get<MapDataDictionary>()->Datas()) out += m.Name + ";";
    for (const auto& w : Datas::Get<WeaponDataDictionary>()->Datas()) out += w.Name + ";";
    for (const auto& a : Datas::Get<AchievementDataDictionary>()->Datas()) out += a.Title + ";";
    return out;
}

// Wires up just the objects the download touches: a dialog with its two pages, the menu, the
// shared header and the fetch component. The constructor sets short limits, so that the timeout
// and size cases end quickly.
struct FetchDataTest : ::testing::Test, testing::ScreensFixture {
    FetchDataTest() {
        Object* dialogObject = Object::Create("PopupDialog", popupRoot);
        dialog = dialogObject->AddComponent<PopupDialog>();
        Object* c = Object::Create("Confirmation", dialogObject);
        confirm = c->AddComponent<PopupDialog_Confirmation>();
        confirm->text_title = Object::Create("Title", c)->AddComponent<Text>();
        confirm->text_content = Object::Create("Content", c)->AddComponent<Text>();
        Object* o = Object::Create("Options", dialogObject);
        dialog->confirm = confirm;
        dialog->options = o->AddComponent<PopupDialog_Options>();
        dialog->Init();

        Object* menuObject = Object::Create("PanelMainMenu", panelRoot);
        menu = menuObject->AddComponent<PanelMainMenu>();
        menu->text_weaponName = Object::Create("WeaponName", menuObject)->AddComponent<Text>();

        header = Object::Create("Header", panelRoot)->AddComponent<ShareObject>();
        header->text_damage = Object::Create("Damage", &header->gameObject())->AddComponent<Text>();
        UISystem::SetSharedUI(header);
        // Fills in the damage of the current weapon, so the failure tests have a real text that
        // must stay the same.
        header->OnWeaponChanged();

        fetch = Object::Create("FetchData")->AddComponent<PanelMainMenu_FetchData>();
        fetch->menu = menu;
        fetch->text_caption = Object::Create("Caption")->AddComponent<Text>();
        // The caption at rest. Fetch() expects the same words back once the download is over, so
        // the two must change together.
        fetch->text_caption->SetText("Update game data");
        // The SlowServer case expects this number in its reason, "no answer within 0.4 s".
        fetch->timeoutSeconds = 0.4;
        fetch->maxBodyBytes = 64 * 1024;
        h.Step();
    }

    // Starts the download and steps frames until it has ended.
    void Fetch(const std::string& prefix) {
        fetch->ip = prefix;
        fetch->FetchData();
        // No frame has been stepped yet, so input must go off and the caption must change within
        // FetchData() itself.
        EXPECT_FALSE(UISystem::IsUIInteractive()) << "input stays off while the files come";
        EXPECT_EQ(fetch->text_caption->text(), "Updating...");
        // The server works in real time, not in game frames, so the limit is taken from the steady
        // clock, and the short sleep in the loop leaves its threads room to run. After 10 seconds
        // the loop gives up and the assertion below fails.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (fetch->IsFetching() && std::chrono::steady_clock::now() < deadline) {
            h.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // ASSERT_FALSE returns from this helper only, which is why it is void; the calling test
        // still goes on to its own checks.
        ASSERT_FALSE(fetch->IsFetching());
        EXPECT_EQ(fetch->text_caption->text(), "Update game data");
    }
    std::string DialogText() const { return confirm->text_content->text(); }

    PopupDialog* dialog = nullptr;
    PopupDialog_Confirmation* confirm = nullptr;
    PanelMainMenu* menu = nullptr;
    ShareObject* header = nullptr;
    PanelMainMenu_FetchData* fetch = nullptr;
};

TEST_F(FetchDataTest, FourGoodFilesReplaceEveryTableInOrderAndRefreshTheMenu) {
    // With no answers listed, all four files are Good.
    TableServer server({});
    Fetch(server.prefix());

    EXPECT_TRUE(fetch->lastOutcome().replaced) << fetch->lastOutcome().reason;
    EXPECT_EQ(server.asked(), (std::vector<std::string>{"monsters.csv", "maps.csv", "weapons.csv",
                                                        "achievements.csv"}));
    EXPECT_DOUBLE_EQ(Datas::Get<MonsterDataDictionary>()->Datas().back().Hp, 123456);
    EXPECT_EQ(Datas::Get<MapDataDictionary>()->Datas().back().Name, "Downloaded Shore");
    EXPECT_EQ(Datas::Get<WeaponDataDictionary>()->Datas().front().Name, "Fresh Blade");
    EXPECT_EQ(Datas::Get<AchievementDataDictionary>()->Datas().back().Title, "Downloaded");
    EXPECT_EQ(menu->text_weaponName->text(), "Fresh Blade +0");
    EXPECT_EQ(header->text_damage->text(), "77") << "the header shows the new weapon's damage";
    EXPECT_TRUE(dialog->isOpened());
    EXPECT_EQ(confirm->text_title->text(), "Ahihi");
    EXPECT_EQ(DialogText(), "Fetching Complete");
    EXPECT_TRUE(UISystem::IsUIInteractive());
}

// The refresh after a replacement may ask for a rating in the one dialog: "Fetching
// Complete" follows once that dialog closes, and is never replaced unseen.
TEST_F(FetchDataTest, TheConfirmationFollowsADialogTheRefreshOpened) {
    // One above the menu's threshold, so the refresh after the download is due to ask for a
    // rating.
    Stats().Tracking().SetValue(TrackingKeys::TimeTotalPlayed, menu->minPlayedTimeToShowRate + 1);
    TableServer server({});
    Fetch(server.prefix());
    ASSERT_TRUE(fetch->lastOutcome().replaced) << fetch->lastOutcome().reason;
    ASSERT_TRUE(dialog->isOpened());
    EXPECT_TRUE(dialog->options->gameObject().activeSelf()) << "the rating request is up";
    dialog->Close();
    // One frame after the rating request closes is enough for the waiting confirmation to appear.
    h.Step();
    EXPECT_TRUE(dialog->isOpened());
    EXPECT_TRUE(confirm->gameObject().activeSelf());
    EXPECT_EQ(DialogText(), "Fetching Complete");
}

struct FailureCase {
    const char* name;
    // Files left out are answered as Good.
    std::map<std::string, Answer> answers;
    const char* file;    // the file the dialog names
    const char* reason;  // a part of the reason it gives
    int asked;           // files asked for before the download stopped
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// FetchDataTest is already a ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class FetchDataFailureTest : public FetchDataTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FetchDataFailureTest, KeepsEveryTableNamesTheFileAndEnablesInput) {
    const FailureCase& c = GetParam();
    const std::string before = Fingerprint();
    const std::string damageBefore = header->text_damage->text();
    // A marker that a refresh of the menu would overwrite; finding it unchanged at the end shows
    // that none took place.
    menu->text_weaponName->SetText("not refreshed");
    TableServer server(c.answers);
    Fetch(server.prefix());

    EXPECT_FALSE(fetch->lastOutcome().replaced);
    EXPECT_EQ(fetch->lastOutcome().file, c.file);
    EXPECT_NE(fetch->lastOutcome().reason.find(c.reason), std::string::npos)
        << fetch->lastOutcome().reason;
    EXPECT_EQ(Fingerprint(), before);
    // The download stops at the first bad file: with weapons.csv failing, monsters, maps and
    // weapons make 3, and achievements.csv is never requested.
    EXPECT_EQ(server.asked().size(), static_cast<std::size_t>(c.asked));
    EXPECT_TRUE(UISystem::IsUIInteractive());
    EXPECT_TRUE(dialog->isOpened());
    EXPECT_EQ(confirm->text_title->text(), "Update Failed");
    EXPECT_NE(DialogText().find(c.file), std::string::npos) << DialogText();
    EXPECT_EQ(DialogText().find('<'), std::string::npos) << "outside text opens no colour tag";
    EXPECT_EQ(menu->text_weaponName->text(), "not refreshed");
    EXPECT_EQ(header->text_damage->text(), damageBefore);
}

// The count in each case is the failing file's place in the order monsters, maps, weapons,
// achievements. MissingFile fails on the fourth, so it also shows that three good files already
// received are not put to use.
INSTANTIATE_TEST_SUITE_P(
    Files, FetchDataFailureTest,
    ::testing::Values(
        FailureCase{"MalformedThirdFile",
                    {{"weapons.csv", Answer::Malformed}},
                    "weapons.csv",
                    "column 3 (Enhance): \"x\" is not a 32-bit integer",
                    3},
        FailureCase{"MissingFile",
                    {{"achievements.csv", Answer::Missing}},
                    "achievements.csv",
                    "the server answered 404",
                    4},
        FailureCase{"HtmlErrorPage", {{"maps.csv", Answer::HtmlPage}}, "maps.csv",
                    "a web page, not a table", 2},
        FailureCase{"HtmlPageOnOneLine", {{"weapons.csv", Answer::HtmlOneLine}}, "weapons.csv",
                    "a web page, not a table", 3},
        FailureCase{"HeaderOnly", {{"maps.csv", Answer::HeaderOnly}}, "maps.csv", "no rows", 2},
        FailureCase{"EndlessBody",
                    {{"monsters.csv", Answer::Endless}},
                    "monsters.csv",
                    "the file is too large",
                    1},
        FailureCase{"SlowServer",
                    {{"weapons.csv", Answer::Slow}},
                    "weapons.csv",
                    "no answer within 0.4 s",
                    3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchDataTest, NoServerAtTheAddressIsAFailureToo) {
    std::string prefix;
    {
        TableServer gone({});
        // The server lives only long enough to be given a port; when the block ends it has
        // stopped, and the address has nobody listening.
        prefix = gone.prefix();
    }
    const std::string before = Fingerprint();
    Fetch(prefix);
    EXPECT_FALSE(fetch->lastOutcome().replaced);
    EXPECT_EQ(fetch->lastOutcome().file, "monsters.csv");
    EXPECT_EQ(fetch->lastOutcome().reason, "the server could not be reached");
    EXPECT_EQ(Fingerprint(), before);
    EXPECT_TRUE(UISystem::IsUIInteractive());
}

TEST_F(FetchDataTest, InputComesBackWhenTheComponentDiesHalfWay) {
    TableServer server({{"monsters.csv", Answer::Slow}});
    fetch->ip = server.prefix();
    fetch->FetchData();
    ASSERT_FALSE(UISystem::IsUIInteractive());
    // Switching the object off stands for the component's end while the Slow answer is still
    // pending. No frame is stepped before the checks, so input, the fetching state and the caption
    // must be restored by the deactivation itself.
    fetch->gameObject().SetActive(false);
    EXPECT_TRUE(UISystem::IsUIInteractive());
    EXPECT_FALSE(fetch->IsFetching());
    EXPECT_EQ(fetch->text_caption->text(), "Update game data");
}

}  // namespace
}  // namespace lanesmith
