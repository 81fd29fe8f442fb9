// Damaged and unusable save files, met by the whole game as a player meets them: what the
// player is told at start-up, and which files are still there, byte for byte, after the
// next save point.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "MainSceneGame.h"
#include "frame/Base64.h"
#include "frame/GameSystem.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/gui/Text.h"
#include "play/AutoPlayer.h"
#include "player/UserManager.h"
#include "scenes/Scenes.h"
#include "services/UtilsCenter.h"
#include "services/UtilsId.h"
#include "services/UtilsTimer.h"
#include "support/EngineHarness.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

namespace fs = std::filesystem;
using testing::EngineHarness;
using testing::Game;
using testing::TempDir;

// Binary mode lets damaged content be compared byte for byte. A file that cannot be opened gives
// an empty string, the same as an empty file.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The first menu's tutorial page is already behind the player, so that the start itself
// saves nothing and "the next save point" below is the first one.
std::string Container(double gold) {
    // The stream writes gold with its default six digits, enough for the round amounts used here:
    // 500 gives a record that starts "0,1,0;500;;;100,0;".
    std::ostringstream record;
    record << "0,1,0;" << gold << ";;;100,0;0,0,1,1;intro_leaderboard,intro_forge";
    return Base64Encode("user_stats####key####" + record.str());
}

// Two saves: the backup holds 400 gold, the main file 500.
void WriteGoodSaves(const fs::path& dir) {
    engine::PrefsStore store(dir);
    ASSERT_TRUE(store.Open());
    // The second Flush turns the file of the first into the backup, so 400 has to go in before
    // 500. A failed ASSERT leaves this helper, not the test that called it.
    for (double gold : {400.0, 500.0}) {
        store.SetString("##rivet_ore##", Container(gold));
        ASSERT_TRUE(store.Flush());
    }
}

// The value is pasted in as raw JSON, so callers bring their own quotation marks. That lets a case
// store a number, as in StoreText("12345"), or leave a string unfinished.
std::string StoreText(const std::string& json) {
    return "{\n  \"##rivet_ore##\": " + json + "\n}\n";
}

// Title and text of the dialog on screen; empty when none is.
std::pair<std::string, std::string> Told() {
    // The popup has an options view and a confirm view, and the text is taken from the active one.
    // A closed dialog gives two empty strings, which match the empty title of the undamaged case.
    auto* dialog = UISystem::GetPopup<PopupDialog>();
    if (!dialog->isOpened()) return {};
    if (dialog->options->gameObject().activeSelf())
        return {dialog->options->text_title->text(), dialog->options->text_content->text()};
    return {dialog->confirm->text_title->text(), dialog->confirm->text_content->text()};
}

// A folder the game cannot list, played as root (who lists any folder) would not see it.
std::error_code RefuseToList(const fs::path&, std::vector<fs::path>&) {
    return std::make_error_code(std::errc::permission_denied);
}
// The lister is set on the class, so it also reaches stores that the game opens by itself. The
// destructor takes it back even when an ASSERT leaves the test early, so that later cases can list
// their folders.
struct UnlistableFolders {
    UnlistableFolders() { engine::PrefsStore::SetFolderLister(RefuseToList); }
    ~UnlistableFolders() { engine::PrefsStore::SetFolderLister(nullptr); }
};

// A file that must still hold `bytes` afterwards, under a name starting with `name`.
struct Kept {
    // The name is a prefix because files set aside get an ending the table does not fix; the bytes
    // then tell which file is meant.
    std::string name;
    std::string bytes;
};

struct DamagedCase {
    const char* name;
    // Damages the good saves; returns the files that must survive unchanged.
    std::function<std::vector<Kept>(const fs::path& dir)> damage;
    const char* title;  // of the first dialog; empty: no dialog
    const char* says;   // a part of its text
    double gold;        // what the game plays with
    bool saves;         // whether the next save point reaches the disk
};

std::vector<Kept> DamageMain(const fs::path& dir, const std::string& bytes, bool keepsBackup) {
    WriteBytes(dir / "prefs.json", bytes);
    std::vector<Kept> kept = {{"prefs.json.corrupt-", bytes}};
    if (keepsBackup) kept.push_back({"prefs.json.bak", ReadBytes(dir / "prefs.json.bak")});
    return kept;
}

// Three kinds of kept file run through the table. A file that is no usable JSON object is set
// aside whole under a .corrupt- name. A sound store whose entry holds no readable game has that
// entry kept as unreadable-save-. A record that reads but holds impossible values is repaired,
// with its entry kept as save-before-repair-. In the first two kinds a damaged main file gives way
// to the backup's 400 gold or, without a usable backup, to a new game with 0.
const DamagedCase kCases[] = {
    {"main file not JSON, backup good",
     [](const fs::path& d) { return DamageMain(d, "garbage{", true); }, "Save Problem",
     "copy from the save before was loaded", 400, true},
    {"main file cut short, backup good",
     [](const fs::path& d) { return DamageMain(d, StoreText("\"QUJD").substr(0, 20), true); },
     "Save Problem", "copy from the save before was loaded", 400, true},
    {"main file beyond 1 MiB, backup good",
     [](const fs::path& d) {
         // The text is complete JSON with 900 gold in it, and the padding alone uses up the size
         // limit. Playing with 400 thus shows that the size was the reason to refuse it.
         return DamageMain(d,
                           "{\"pad\": \"" + std::string(engine::PrefsStore::kMaxFileBytes, 'x') +
                               "\", \"##rivet_ore##\": \"" + Container(900) + "\"}",
                           true);
     },
     "Save Problem", "copy from the save before was loaded", 400, true},
    {"main file empty, backup good",
     [](const fs::path& d) {
         WriteBytes(d / "prefs.json", "");
         return std::vector<Kept>{{"prefs.json.bak", ReadBytes(d / "prefs.json.bak")}};
     },
     "Save Problem", "missing or empty", 400, true},
    {"both files damaged",
     [](const fs::path& d) {
         // [1, 2] is valid JSON but not an object with entries, while the backup breaks off within
         // a word. They are expected under separate prefixes.
         WriteBytes(d / "prefs.json", "[1, 2]");
         WriteBytes(d / "prefs.json.bak", "{\"##rivet_ore##\": tru");
         return std::vector<Kept>{{"prefs.json.corrupt-", "[1, 2]"},
                                  {"prefs.json.bak.corrupt-", "{\"##rivet_ore##\": tru"}};
     },
     "Save Problem", "A new game has started", 0, true},
    {"backup damaged, main file good",
     [](const fs::path& d) {
         WriteBytes(d / "prefs.json.bak", "\xFF\xFE garbage");
         return std::vector<Kept>{{"prefs.json.bak.corrupt-", "\xFF\xFE garbage"}};
     },
     "Save Problem", "The backup of your save", 500, true},
    {"save container of the wrong type, backup good",
     [](const fs::path& d) {
         // The store is sound JSON, but its entry is a number where a string is needed. The
         // entry's text is kept, not the whole file.
         WriteBytes(d / "prefs.json", StoreText("12345"));
         return std::vector<Kept>{{"unreadable-save-", "12345"}};
     },
     "Save Problem", "so the copy from the save before was loaded", 400, true},
    {"save container not Base64, backup good",
     [](const fs::path& d) {
         WriteBytes(d / "prefs.json", StoreText("\"not base64!\""));
         return std::vector<Kept>{{"unreadable-save-", "not base64!"}};
     },
     "Save Problem", "so the copy from the save before was loaded", 400, true},
    {"record that cannot be read, backup good",
     [](const fs::path& d) {
         // The text decodes and the key is right, but the record has two sections where the reader
         // needs at least six.
         const std::string stored = Base64Encode("user_stats####key####damaged;record");
         WriteBytes(d / "prefs.json", StoreText("\"" + stored + "\""));
         return std::vector<Kept>{{"unreadable-save-", stored}};
     },
     "Save Problem", "so the copy from the save before was loaded", 400, true},
    {"record that cannot be read, no backup",
     [](const fs::path& d) {
         const std::string stored = Base64Encode("user_stats####key####damaged;record");
         WriteBytes(d / "prefs.json", StoreText("\"" + stored + "\""));
         fs::remove(d / "prefs.json.bak");
         return std::vector<Kept>{{"unreadable-save-", stored}};
     },
     "Save Problem", "so a new game has started", 0, true},
    {"record and its backup both unreadable",
     [](const fs::path& d) {
         // Both kept files share a prefix, so their bytes tell them apart: %% comes from the main
         // file, 7 from the backup.
         WriteBytes(d / "prefs.json", StoreText("\"%%\""));
         WriteBytes(d / "prefs.json.bak", StoreText("7"));
         return std::vector<Kept>{{"unreadable-save-", "%%"}, {"unreadable-save-", "7"}};
     },
     "Save Problem", "nor could the save before it, so a new game has started", 0, true},
    // One changed Base64 character that still decodes: the key becomes "u\x83er_stats".
    {"changed character makes the text not UTF-8, backup good",
     [](const fs::path& d) {
         // Base64 turns three bytes into four characters, so the swap stays within the first three
         // letters of the key. The record behind it is intact with 900 gold, and 400 shows that it
         // was not taken.
         std::string stored = Container(900);
         stored.replace(stored.find("dXNl"), 4, "dYNl");
         WriteBytes(d / "prefs.json", StoreText("\"" + stored + "\""));
         return std::vector<Kept>{{"unreadable-save-", stored}};
     },
     "Save Problem", "so the copy from the save before was loaded", 400, true},
    {"entries without the record, backup good",
     [](const fs::path& d) {
         const std::string stored = Base64Encode("user_stat####key####0,1,0;900;;;100,0;0,0,1,1;");
         WriteBytes(d / "prefs.json", StoreText("\"" + stored + "\""));
         return std::vector<Kept>{{"unreadable-save-", stored}};
     },
     "Save Problem", "so the copy from the save before was loaded", 400, true},
    {"text without entries, backup good",
     [](const fs::path& d) {
         const std::string stored = Base64Encode("user_stats");
         WriteBytes(d / "prefs.json", StoreText("\"" + stored + "\""));
         return std::vector<Kept>{{"unreadable-save-", stored}};
     },
     "Save Problem", "so the copy from the save before was loaded", 400, true},
    {"empty store beside a good backup",
     [](const fs::path& d) {
         // A store without entries leaves nothing to keep, hence the empty list, but it must not
         // pass for a first start while the backup holds a game.
         WriteBytes(d / "prefs.json", "{}");
         return std::vector<Kept>{};
     },
     "Save Problem", "held no game</color>, so the copy from the save before", 400, true},
    {"empty store beside an unreadable backup",
     [](const fs::path& d) {
         WriteBytes(d / "prefs.json", "{}");
         WriteBytes(d / "prefs.json.bak", StoreText("\"QUJD\""));
         return std::vector<Kept>{{"unreadable-save-", "QUJD"}};
     },
     "Save Problem", "the save before it could not be read, so a new game", 0, true},
    {"values no play can reach",
     [](const fs::path& d) {
         // The numbers here can all be read, so the record loads and the repair deals with the
         // values. The entry is kept as stored, with the negative gold still in it.
         const std::string stored =
             Base64Encode("user_stats####key####0,99999,0;-1E+300;;;-100,3;0,0,1,1;");
         WriteBytes(d / "prefs.json", StoreText("\"" + stored + "\""));
         return std::vector<Kept>{{"save-before-repair-", stored}};
     },
     "Save Repaired", "gold -1E+300 \u2192 0", 0, true},
    // Waits longer than the tuning's longest, from the clock of this start.
    {"a poison rest that would lock the player out",
     [](const fs::path& d) {
         // This number fits 64 bits, so the field is readable; its distance from the clock is what
         // is too long. That distance depends on when the test runs, so the expected text leaves
         // out the number before " s".
         const std::string stored =
             Base64Encode("user_stats####key####0,1,0;0;;;100,0;0,4000000000000,1,1;");
         WriteBytes(d / "prefs.json", StoreText("\"" + stored + "\""));
         return std::vector<Kept>{{"save-before-repair-", stored}};
     },
     "Save Repaired", " s \u2192 30 s", 0, true},
    {"a video offer that would never come back",
     [](const fs::path& d) {
         const std::string stored =
             Base64Encode("user_stats####key####0,1,0;0;;;100,0;1E+12,0,1,1;");
         WriteBytes(d / "prefs.json", StoreText("\"" + stored + "\""));
         return std::vector<Kept>{{"save-before-repair-", stored}};
     },
     "Save Repaired", "video offer in 1000000000000 s \u2192 300 s", 0, true},
    {"folder that cannot be listed",
     [](const fs::path& d) {
         // The saves are good and 500 gold is played; the obstacle is the listing of the folder.
         // Both files must keep their bytes through a save point that is expected to return false.
         return std::vector<Kept>{{"prefs.json", ReadBytes(d / "prefs.json")},
                                  {"prefs.json.bak", ReadBytes(d / "prefs.json.bak")}};
     },
     "Saving Is Off", "this game will not be saved", 500, false},
    {"nothing damaged", [](const fs::path&) { return std::vector<Kept>{}; }, "", "", 500, true},
};

TEST(DamagedFiles, ThePlayerIsToldAndNoSaveIsLost) {
    for (const DamagedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        WriteGoodSaves(dir.path());
        const std::vector<Kept> kept = c.damage(dir.path());
        const bool unlistable = std::string(c.title) == "Saving Is Off";
        // Declared before game, this is destroyed after it, so the folder stays unlistable for the
        // game's whole life and the setting ends with the row.
        std::optional<UnlistableFolders> refuse;
        if (unlistable) refuse.emplace();

        Game game(dir.path());
        const auto [title, text] = Told();
        EXPECT_EQ(title, c.title);
        // For the undamaged row c.says is empty, and finding an empty string gives 0, so there the
        // empty title does the real check.
        EXPECT_NE(text.find(c.says), std::string::npos) << text;
        EXPECT_EQ(game.Stats().Wallet().Gold(), c.gold);

        // The kept files are checked after this save point, because a save could still overwrite
        // or replace what the start had left in place.
        EXPECT_EQ(GameSystem::Manager()->SaveDataToLocal(), c.saves);
        for (const Kept& k : kept) {
            bool found = false;
            for (const auto& entry : fs::directory_iterator(dir.path()))
                if (entry.path().filename().string().starts_with(k.name) &&
                    ReadBytes(entry.path()) == k.bytes)
                    found = true;
            EXPECT_TRUE(found) << k.name << " no longer holds what it held";
        }
    }
}

// A poison rest that is not a whole number costs nothing else: the save loads, the rest is
// taken as the longest one from now, the player is told and the save as it was is kept.
TEST(DamagedFiles, AnUnreadablePoisonRestIsRepairedAndTheSaveKept) {
    for (const char* written : {"4E+12", "1700000000.5", "99999999999999999999", "", "later"}) {
        SCOPED_TRACE(written);
        TempDir dir;
        const std::string stored =
            Base64Encode(std::string("user_stats####key####0,1,0;500;;kill_boss,7;150,2;0,") +
                         written + ",1,1;intro_leaderboard,intro_forge");
        // No backup is written here, so the gold, kills and bonus checked below can come from this
        // record alone.
        WriteBytes(dir.path() / "prefs.json", StoreText("\"" + stored + "\""));

        Game game(dir.path());
        const auto [title, text] = Told();
        EXPECT_EQ(title, "Save Repaired");
        const std::string said =
            std::string("unreadable poison rest \"") + written + "\" \u2192 30 s";
        EXPECT_NE(text.find(said), std::string::npos) << text;
        EXPECT_EQ(game.Stats().Wallet().Gold(), 500);
        EXPECT_EQ(game.Stats().Tracking().GetValue("kill_boss"), 7);
        EXPECT_EQ(game.Stats().Buff().Times(), 2);
        // The poison value is a moment on the timer's clock, so the time left is a difference. It
        // may have shrunk since the repair set it to 30 s, hence a range.
        const std::int64_t left = game.Stats().Extra().PoisonUtils() -
                                  UtilsCenter::Get<UtilsTimer>(UtilsId::TIMER)->GetCurrentTime();
        EXPECT_GT(left, 0);
        EXPECT_LE(left, 30);

        ASSERT_TRUE(GameSystem::Manager()->SaveDataToLocal());
        const fs::path kept = GameSystem::Manager()->saveBeforeRepair();
        EXPECT_TRUE(kept.filename().string().starts_with("save-before-repair-")) << kept;
        EXPECT_EQ(ReadBytes(kept), stored);
        // A second store reads back what the game wrote. The repaired moment must be on disk as a
        // number; with the old text there, the next start would have to repair it again.
        engine::PrefsStore reread(dir.path());
        ASSERT_TRUE(reread.Open());
        const std::string saved = *Base64Decode(reread.GetString("##rivet_ore##"));
        EXPECT_NE(saved.find(";0," + std::to_string(game.Stats().Extra().PoisonUtils()) + ",1,1;"),
                  std::string::npos)
            << saved;
    }
}

// A save point whose save fails (here the folder has gone) tells the player once in this
// start of the game, with the reason; the next save point tries again.
TEST(DamagedFiles, ASaveThatFailsIsToldOnceAndTheNextOneTriesAgain) {
    TempDir dir;
    WriteGoodSaves(dir.path());
    Game game(dir.path());
    ASSERT_EQ(Told().first, "");
    Managers* managers = GameSystem::Manager();
    // Removing the folder under the running game makes the write fail with a system error, whose
    // text the dialog must pass on.
    fs::remove_all(dir.path());
    EXPECT_FALSE(managers->SaveDataToLocal());
    const auto [title, text] = Told();
    EXPECT_EQ(title, "Not Saved");
    EXPECT_NE(text.find("No such file or directory"), std::string::npos) << text;
    // The first dialog is closed so that the check after the second failure can show that no new
    // one came.
    UISystem::GetPopup<PopupDialog>()->confirm->OnClick_Confirm();
    EXPECT_FALSE(managers->SaveDataToLocal());
    EXPECT_EQ(Told().first, "") << "told once";

    fs::create_directories(dir.path());
    EXPECT_TRUE(managers->SaveDataToLocal());
    engine::PrefsStore reread(dir.path());
    ASSERT_TRUE(reread.Open());
    EXPECT_NE(Base64Decode(reread.GetString("##rivet_ore##"))->find(";500;"), std::string::npos);
}

// Every name in the folder with its bytes and its last change.
std::map<std::string, std::pair<std::string, long>> Snapshot(const fs::path& dir) {
    std::map<std::string, std::pair<std::string, long>> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        struct stat st {};
        ::stat(entry.path().c_str(), &st);
        // Seconds are scaled to nanoseconds, so 2 s and 5 ns give 2000000005. Comparing the change
        // time beside the bytes also catches a file rewritten with the same content.
        files[entry.path().filename().string()] = {
            ReadBytes(entry.path()), st.st_mtim.tv_sec * 1000000000L + st.st_mtim.tv_nsec};
    }
    return files;
}

TEST(DamagedFiles, AFolderTheGameCannotListIsLeftUntouchedAfterAWholeGame) {
    TempDir dir;
    WriteGoodSaves(dir.path());
    WriteBytes(dir.path() / "analytics.jsonl", "{\"type\":\"screen\"}\n");
    const auto before = Snapshot(dir.path());
    UnlistableFolders refuse;
    // The poison rest runs on the game's clock, so that the bot's runs end in test time.
    UtilsTimer::SetFollowGameStep(true);
    for (int session = 1; session <= 3; ++session) {
        SCOPED_TRACE(session);
        // The harness lives for one pass of the loop, so each session starts the game afresh on
        // the same folder. In later sessions the 500 gold below shows that earlier play did not
        // reach the disk.
        EngineHarness harness(Game::Settings(dir.path()));
        RegisterScenes(harness.engine());
        harness.engine().Boot(kStartupScene);
        AutoPlayer* bot = AutoPlayer::Spawn(2, session);
        int runs = 0;
        bot->report = [&](const std::string&) { ++runs; };
        // What was read is what is played with: the save of the first session's start.
        harness.StepUntil([] { return engine::SceneManager::activeSceneIndex() == kMainScene; },
                          600);
        EXPECT_EQ(GameSystem::Manager()->Get<UserManager>()->Stats().Wallet().Gold(), 500);
        // Up to three minutes of game time a run, poison rests and videos included.
        const int maxFrames = 60 * 60 * 3 * bot->runs;
        // 60 frames a second for three minutes make 10800 steps a run, so two runs get 21600. The
        // limit keeps a stuck bot from hanging the test.
        for (int i = 0; i < maxFrames && !harness.engine().quitRequested(); ++i) harness.Step();
        ASSERT_TRUE(harness.engine().quitRequested()) << runs << " runs reported";
        EXPECT_GE(runs, 2);
        EXPECT_GE(GameSystem::Manager()->failedSaves(), 2) << "every run end tried to save";
    }
    UtilsTimer::SetFollowGameStep(false);
    // Names, bytes and change times must match, so an added file, a missing one or a rewrite would
    // show up here.
    EXPECT_EQ(Snapshot(dir.path()), before);
}

}  // namespace
}  // namespace lanesmith
