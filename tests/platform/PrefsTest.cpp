/*
 * Exercises the preferences store on real folders under /tmp: round trips, file modes, fallback to
 * the backup, damaged files kept aside, and saves that fail. A typical test opens a PrefsStore on
 * dir_, sets values and calls Flush, then opens a second store on the same folder to learn what
 * reached the disk. Tests also read and damage prefs.json and its backup directly, so the checks
 * cover the bytes on disk as well as the store's memory. Log messages collect in log_ from SetUp
 * to TearDown. In a fresh folder the backup appears with the second Flush, which is why many tests
 * start with two saves.
 */
#include "platform/engine/Prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace lanesmith::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Binary mode keeps line ends and nul bytes as they are. A file that cannot be opened reads as an
// empty string, so a comparison with non-empty text also proves that the file exists.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the whole content. The folder must exist already, because an ofstream does not create
// it.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Masks the file type away and keeps the nine permission bits, so results compare directly with
// values such as 0600. A failed stat is reported and gives 0, since st starts zeroed.
unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
}

// A directory iterator promises no order, so a caller that expects several matches has to search
// them. The folder must exist, or the iterator throws.
std::vector<fs::path> FilesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    return found;
}

// Each test gets its own folder under /tmp; the data dir inside it does not exist yet.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/lanesmith-prefs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        dir_ = root_ / "data";
        Log::BindMainThread();
        // The callback holds a pointer to this fixture, so TearDown must unsubscribe before the
        // fixture is destroyed.
        logId_ = Log::Subscribe([this](const LogMessage& m) { log_.push_back(m); });
    }
    void TearDown() override {
        Log::Unsubscribe(logId_);
        std::error_code ec;
        // Gives the owner full access again so that remove_all can enter the folder. The
        // error_code overloads keep a missing dir_ from throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        // Deletes from root_, because several tests point dir_ at a deeper folder.
        fs::remove_all(root_, ec);
    }

    fs::path Main() const { return dir_ / "prefs.json"; }
    fs::path Backup() const { return dir_ / "prefs.json.bak"; }

    // Two saves, so that the backup holds the first and the main file the second.
    void SaveTwice(const std::string& first, const std::string& second) {
        // The store lives only inside this helper, so callers start from files on disk with no
        // other store open on them.
        PrefsStore store(dir_);
        ASSERT_TRUE(store.Open());
        store.SetString("v", first);
        ASSERT_TRUE(store.Flush());
        store.SetString("v", second);
        ASSERT_TRUE(store.Flush());
    }

    // Looks at the messages since SetUp, or since the test last cleared log_.
    bool Logged(LogKind kind) const {
        for (const auto& m : log_)
            if (m.kind == kind) return true;
        return false;
    }
    bool LogMentions(const std::string& text) const {
        for (const auto& m : log_)
            if (m.text.find(text) != std::string::npos) return true;
        return false;
    }

    fs::path root_;
    // Tests may point this at another folder; Main() and Backup() build their paths from it on
    // each call and follow along.
    fs::path dir_;
    std::vector<LogMessage> log_;
    int logId_ = 0;
};

TEST_F(PrefsTest, RoundTripsStringsIntsDefaultsAndDeletes) {
    {
        // The inner scope destroys the first store, so the values checked below must come from the
        // file.
        PrefsStore store(dir_);
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.openNotice(), "");
        EXPECT_FALSE(store.HasKey("__SOUNDBG__"));
        EXPECT_EQ(store.GetInt("__SOUNDBG__", 1), 1);
        EXPECT_EQ(store.GetString("__API_USERNAME__", "nobody"), "nobody");

        store.SetInt("__SOUNDBG__", 0);
        // The two ends of the int range catch a number that is narrowed or rounded on its way
        // through the file.
        store.SetInt("min", INT_MIN);
        store.SetInt("max", INT_MAX);
        store.SetString("__SOUNDFX__", "1");
        store.SetString("__API_USERNAME__", "smith");
        store.SetString("gone", "soon");
        store.DeleteKey("gone");
        store.SetString("retyped", "text");
        // A key holds one value of one type: the integer replaces the string stored just before.
        store.SetInt("retyped", 5);
        ASSERT_TRUE(store.Flush());
    }
    PrefsStore store(dir_);
    ASSERT_TRUE(store.Open());
    EXPECT_EQ(store.openNotice(), "");
    EXPECT_EQ(store.GetInt("__SOUNDBG__", 1), 0);
    EXPECT_EQ(store.GetInt("min"), INT_MIN);
    EXPECT_EQ(store.GetInt("max"), INT_MAX);
    EXPECT_EQ(store.GetString("__API_USERNAME__"), "smith");
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_EQ(store.GetInt("retyped"), 5);
    // Strings and integers stay apart: "1" is not the integer 1.
    EXPECT_TRUE(store.HasKey("__SOUNDFX__"));
    EXPECT_EQ(store.GetInt("__SOUNDFX__", 7), 7);
    EXPECT_EQ(store.GetString("__SOUNDBG__", "none"), "none");

    // Clears the store's memory; the Flush below is what carries the empty state to disk, where a
    // third store looks for it.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("max"));
    ASSERT_TRUE(store.Flush());
    PrefsStore emptied(dir_);
    ASSERT_TRUE(emptied.Open());
    EXPECT_FALSE(emptied.HasKey("max"));
    // An emptied store saves as a valid file, so opening it gives no notice, unlike a missing or
    // damaged one.
    EXPECT_EQ(emptied.openNotice(), "");
}

TEST_F(PrefsTest, KeepsAwkwardTextsExactly) {
    // The "controls" text needs its s suffix: a plain literal would be cut at the embedded nul
    // when turned into a std::string. The last entry shows that even an empty key is stored.
    const std::pair<std::string, std::string> cases[] = {
        {"empty", ""},
        {"quotes", "say \"hi\" and 'bye'"},
        {"backslashes", "C:\\path\\n is not a newline \\u0041"},
        {"newlines", "line1\nline2\r\nline3\n"},
        {"controls", "tab\there nul\0inside \x01\x1F"s},
        {"unicode", "é ü ß 日本語 😀 \u200B"},
        {"json", "{\"a\":1,\"b\":[true,null]}"},
        {"rich text", "<color=red>{0}</color><#F7C315FF>"},
        {"##rivet_ore##", std::string(100000, 'Q') + "=="},
        {"ключ with spaces\nand newline", "value"},
        {"", "empty key"},
    };
    {
        PrefsStore store(dir_);
        ASSERT_TRUE(store.Open());
        for (const auto& [key, value] : cases) store.SetString(key, value);
        ASSERT_TRUE(store.Flush());
    }
    PrefsStore store(dir_);
    ASSERT_TRUE(store.Open());
    for (const auto& [key, value] : cases) {
        // HasKey is checked separately because the "empty" case must be a present key with an
        // empty value, not an absent one.
        EXPECT_TRUE(store.HasKey(key)) << key;
        EXPECT_EQ(store.GetString(key, "missing"), value) << key;
    }
    EXPECT_FALSE(Logged(LogKind::Error));
}

TEST_F(PrefsTest, ReplacesBytesThatAreNotUtf8SoTheSaveStillWorks) {
    PrefsStore store(dir_);
    ASSERT_TRUE(store.Open());
    store.SetString("good", "fine");
    // A stray byte, an overlong form and an encoded surrogate half.
    store.SetString("bad",
                    "a\xFF"
                    "b\xC0\x80"
                    "c\xED\xA0\x80");
    // Each offending byte becomes one U+FFFD: one for FF, two for C0 80 and three for ED A0 80.
    // The input literals are split because the b or c after an escape is itself a hex digit and
    // would be read as part of it.
    const std::string expected =
        "a\uFFFD"
        "b\uFFFD\uFFFD"
        "c\uFFFD\uFFFD\uFFFD";
    // The replacement happens in SetString, before any save, so memory and file hold the same
    // text.
    EXPECT_EQ(store.GetString("bad"), expected);
    EXPECT_TRUE(LogMentions("\"bad\""));
    ASSERT_TRUE(store.Flush());

    PrefsStore reread(dir_);
    ASSERT_TRUE(reread.Open());
    EXPECT_EQ(reread.GetString("bad"), expected);
    EXPECT_EQ(reread.GetString("good"), "fine");
}

TEST_F(PrefsTest, ReadsAHandWrittenFile) {
    // No store has run yet, so the folder has to be made by hand.
    fs::create_directories(dir_);
    WriteText(Main(), R"({ "__SOUNDBG__": 1, "neg": -5, "__API__TOKEN__": "abc",
                           "big": 2147483647 })");
    PrefsStore store(dir_);
    ASSERT_TRUE(store.Open());
    // A good main file without a backup is a normal start and gives no notice.
    EXPECT_EQ(store.openNotice(), "");
    EXPECT_EQ(store.GetInt("__SOUNDBG__"), 1);
    EXPECT_EQ(store.GetInt("neg"), -5);
    // 2147483647 is the largest int and still loads; one more is refused in the table of broken
    // files below.
    EXPECT_EQ(store.GetInt("big"), INT_MAX);
    EXPECT_EQ(store.GetString("__API__TOKEN__"), "abc");
}

TEST_F(PrefsTest, FilesAndFoldersAreOwnerOnly) {
    // None of the three levels exists, so the store has to create each one, and the parents need
    // the narrow mode too.
    dir_ = root_ / "several" / "missing" / "levels";
    const mode_t oldMask = ::umask(0);  // a lax umask must not widen the modes
    // Two saves are needed for the backup to exist. The mask belongs to the whole process, so it
    // is put back right after them.
    SaveTwice("one", "two");
    ::umask(oldMask);
    EXPECT_EQ(ModeOf(dir_), 0700u);
    EXPECT_EQ(ModeOf(root_ / "several"), 0700u);
    EXPECT_EQ(ModeOf(Main()), 0600u);
    EXPECT_EQ(ModeOf(Backup()), 0600u);

    // A file left readable by others (copied by hand, say) is closed up on the next start.
    ASSERT_EQ(::chmod(Main().c_str(), 0644), 0);
    PrefsStore store(dir_);
    // Open alone must narrow the mode; no Flush follows that could replace the file.
    ASSERT_TRUE(store.Open());
    EXPECT_EQ(ModeOf(Main()), 0600u);
}

TEST_F(PrefsTest, BackupHoldsTheSaveBefore) {
    SaveTwice("one", "two");
    // With the main file gone, Open has to take the backup, which holds "one" from the first save.
    fs::remove(Main());
    PrefsStore store(dir_);
    ASSERT_TRUE(store.Open());
    EXPECT_EQ(store.GetString("v"), "one");
    EXPECT_NE(store.openNotice().find("missing"), std::string::npos) << store.openNotice();
}

// One damaged main file: a label that also names its folder, the bytes to write, and whether Open
// should keep a copy of them.
struct BrokenMain {
    const char* name;
    std::string content;
    bool movedAside;  // an empty file holds nothing worth keeping
};

TEST_F(PrefsTest, UnreadableMainFallsBackToTheBackup) {
    // Besides broken JSON, the table has valid JSON that the store refuses: anything but an object
    // of strings and ints. The range cases sit one past each end: 2147483648 is INT_MAX + 1 and
    // -2147483649 is INT_MIN - 1.
    const BrokenMain cases[] = {
        {"empty", "", false},
        {"not json", "garbage{", true},
        {"cut short", "{\n  \"v\": \"tw", true},
        {"not an object", "[1, 2]", true},
        {"a bare string", "\"v\"", true},
        {"a fraction", R"({"v": 1.5})", true},
        {"a boolean", R"({"v": true})", true},
        {"a null", R"({"v": null})", true},
        {"a nested object", R"({"v": {"a": 1}})", true},
        {"above int range", R"({"v": 2147483648})", true},
        {"below int range", R"({"v": -2147483649})", true},
        {"not utf-8", "{\"v\": \"\xFF\"}", true},
    };
    // dir_ changes in each round, so the starting folder is remembered to keep the cases side by
    // side and not nested.
    const fs::path base = dir_;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir_ = base / c.name;
        SaveTwice("one", "two");
        WriteText(Main(), c.content);
        // The message count below must cover this Open alone, not the earlier saves.
        log_.clear();

        PrefsStore store(dir_);
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.GetString("v"), "one");
        const std::string& notice = store.openNotice();
        EXPECT_NE(notice.find(Backup().string()), std::string::npos) << notice;
        // One damaged file gives exactly one warning, with the same text as the notice.
        ASSERT_EQ(log_.size(), 1u);
        EXPECT_EQ(log_[0].kind, LogKind::Warning);
        EXPECT_EQ(log_[0].text, notice);

        const auto aside = FilesStartingWith(dir_, "prefs.json.corrupt-");
        if (c.movedAside) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(ReadText(aside[0]), c.content);
            EXPECT_NE(notice.find(aside[0].string()), std::string::npos) << notice;
        } else {
            EXPECT_TRUE(aside.empty());
        }
        // The main path is free in both cases, also for the empty file that leaves no copy. Open
        // does not write a new main file; that waits for Flush.
        EXPECT_FALSE(fs::exists(Main()));
    }
}

TEST_F(PrefsTest, ABrokenMainFileNeverReplacesTheBackup) {
    SaveTwice("one", "two");
    WriteText(Main(), "garbage");
    {
        PrefsStore store(dir_);
        ASSERT_TRUE(store.Open());
        store.SetString("v", "three");
        // This save finds no usable main file to turn into a backup, so the backup must keep "one"
        // and not take the garbage.
        ASSERT_TRUE(store.Flush());
    }
    // The main file is good again; the backup must still be the last good save.
    WriteText(Main(), "");
    PrefsStore store(dir_);
    ASSERT_TRUE(store.Open());
    // Emptying the main file forces a read of the backup. Had the garbage been copied there, "one"
    // would be lost.
    EXPECT_EQ(store.GetString("v"), "one");
}

TEST_F(PrefsTest, CorruptFileWithoutBackupIsMovedAsideAndTheStoreStartsEmpty) {
    // Stands for a private value inside a broken file; the last check requires that no log message
    // repeats it.
    const std::string secret = "tok-3f9a77c1";
    fs::create_directories(dir_);
    // Eight digits, T, six digits and Z, then an optional number that keeps two names apart when
    // the time is the same.
    const std::regex asideName(R"(prefs\.json\.corrupt-\d{8}T\d{6}Z(-\d+)?)");
    // Twice within the same second: the second broken file must not replace the first.
    for (int round = 1; round <= 2; ++round) {
        // The closing brace is left out to make the JSON invalid, and the round number makes the
        // two contents differ, so each copy can be recognised.
        const std::string content =
            "{\"__API__TOKEN__\": \"" + secret + "\", \"round\": " + std::to_string(round);
        WriteText(Main(), content);
        PrefsStore store(dir_);
        ASSERT_TRUE(store.Open());
        EXPECT_FALSE(store.HasKey("__API__TOKEN__"));
        EXPECT_NE(store.openNotice().find("empty preferences"), std::string::npos);

        const auto aside = FilesStartingWith(dir_, "prefs.json.corrupt-");
        // Round 1 expects one copy and round 2 expects two, which fails if the second took the
        // first one's name.
        ASSERT_EQ(aside.size(), static_cast<std::size_t>(round));
        bool kept = false;
        for (const auto& path : aside) {
            EXPECT_TRUE(std::regex_match(path.filename().string(), asideName)) << path;
            kept = kept || ReadText(path) == content;
        }
        EXPECT_TRUE(kept);
    }
    EXPECT_TRUE(Logged(LogKind::Warning));
    EXPECT_FALSE(LogMentions(secret));
}

// A damaged backup is moved aside before the next save could replace it, and the notice
// names every file that was kept.
TEST_F(PrefsTest, DamagedFilesAreKeptAsideBeforeAnythingIsWritten) {
    // One combination of main and backup content, with what Open should load, where from, and
    // which copies it should leave.
    struct Case {
        const char* name;
        std::string main, backup;  // "good": leave the saved file
        std::string loaded;        // "v" afterwards
        PrefsOpenReport::Loaded from;
        std::vector<std::string> keptAs;  // name prefixes of the copies, in order
    };
    // Well-formed JSON that is refused for its size alone: the value has kMaxFileBytes characters
    // and the wrapping adds 9 more.
    const std::string huge = "{\"v\": \"" + std::string(PrefsStore::kMaxFileBytes, 'x') + "\"}";
    const Case cases[] = {
        {"backup damaged",
         "good",
         "garbage",
         "two",
         PrefsOpenReport::Loaded::Main,
         {"prefs.json.bak.corrupt-"}},
        {"both damaged",
         "[1]",
         "{\"v\"",
         "",
         PrefsOpenReport::Loaded::Nothing,
         {"prefs.json.corrupt-", "prefs.json.bak.corrupt-"}},
        {"main beyond 1 MiB",
         huge,
         "good",
         "one",
         PrefsOpenReport::Loaded::Backup,
         {"prefs.json.corrupt-"}},
    };
    const fs::path base = dir_;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_ = base / c.name;
        SaveTwice("one", "two");
        if (c.main != "good") WriteText(Main(), c.main);
        if (c.backup != "good") WriteText(Backup(), c.backup);

        PrefsStore store(dir_);
        ASSERT_TRUE(store.Open());
        // When neither file loads, "v" is absent and the default empty string matches the expected
        // "".
        EXPECT_EQ(store.GetString("v"), c.loaded);
        const PrefsOpenReport& report = store.openReport();
        EXPECT_EQ(report.loaded, c.from);
        EXPECT_TRUE(report.savingOff.empty());
        // Copies are reported with the main file first, so the index i pairs a path with its
        // expected prefix.
        ASSERT_EQ(report.keptAside.size(), c.keptAs.size());
        for (std::size_t i = 0; i < c.keptAs.size(); ++i) {
            const fs::path& kept = report.keptAside[i];
            EXPECT_TRUE(kept.filename().string().starts_with(c.keptAs[i])) << kept;
            // The prefix tells which file the copy came from and so which content it must hold.
            EXPECT_EQ(ReadText(kept), c.keptAs[i] == "prefs.json.corrupt-" ? c.main : c.backup);
            EXPECT_NE(store.openNotice().find(kept.string()), std::string::npos);
        }
        // Two saves: the second makes a backup; the copies stay as they are.
        ASSERT_TRUE(store.Flush());
        ASSERT_TRUE(store.Flush());
        for (std::size_t i = 0; i < c.keptAs.size(); ++i)
            EXPECT_EQ(ReadText(report.keptAside[i]),
                      c.keptAs[i] == "prefs.json.corrupt-" ? c.main : c.backup);
    }
}

// As root every folder can be listed, so the listing failure is played by a stand-in.
std::error_code RefuseToList(const fs::path&, std::vector<fs::path>&) {
    // Reports the error and leaves the list untouched, as a folder without read permission would.
    return std::make_error_code(std::errc::permission_denied);
}

TEST_F(PrefsTest, AFolderThatCannotBeListedIsReadButNeverWritten) {
    SaveTwice("one", "two");
    // Opening normally removes such a file, so its survival shows that cleaning up is also off
    // when listing fails.
    WriteText(dir_ / "prefs.json.tmp-1-1", "left over");
    const std::string main = ReadText(Main()), backup = ReadText(Backup());
    // The lister is set on the class, not on one store, so it is cleared straight after Open to
    // keep it out of other tests.
    PrefsStore::SetFolderLister(RefuseToList);
    PrefsStore store(dir_);
    EXPECT_FALSE(store.Open());
    PrefsStore::SetFolderLister(nullptr);

    EXPECT_EQ(store.GetString("v"), "two") << "what can be read by name is played with";
    EXPECT_FALSE(store.savingEnabled());
    EXPECT_NE(store.openReport().savingOff.find("cannot be read (Permission denied)"),
              std::string::npos)
        << store.openReport().savingOff;
    store.SetString("v", "three");
    EXPECT_FALSE(store.Flush());
    // Flush repeats the reason already given at Open, so a caller sees the same explanation at
    // both moments.
    EXPECT_EQ(store.lastFlushError(), store.openReport().savingOff);
    EXPECT_FALSE(store.lastFlushCause().empty());
    EXPECT_EQ(ReadText(Main()), main);
    EXPECT_EQ(ReadText(Backup()), backup);
    EXPECT_EQ(ReadText(dir_ / "prefs.json.tmp-1-1"), "left over");
    // Main file, backup and the leftover make three; a fourth entry would be something the store
    // wrote.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 3);
}

TEST_F(PrefsTest, RemovesLeftoverTemporaryFilesOnly) {
    SaveTwice("one", "two");
    // Names with and without the -bak ending, so temporary files of both the main file and the
    // backup are covered.
    const fs::path leftovers[] = {dir_ / "prefs.json.tmp-123-4", dir_ / "prefs.json.tmp-99-0-bak"};
    for (const auto& path : leftovers) WriteText(path, "{\"v\": \"half");
    // An unrelated file in the same folder shows that the removal goes by name.
    WriteText(dir_ / "notes.txt", "mine");

    PrefsStore store(dir_);
    ASSERT_TRUE(store.Open());
    EXPECT_EQ(store.GetString("v"), "two");
    for (const auto& path : leftovers) EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_EQ(ReadText(dir_ / "notes.txt"), "mine");
    EXPECT_TRUE(fs::exists(Backup()));
}

// Flush must fail cleanly and leave the saved file as it was. Root ignores folder modes, so
// a root test drops to an unprivileged user in a child process.
TEST_F(PrefsTest, FlushIntoAnUnwritableFolderFailsAndKeepsTheOldFile) {
    SaveTwice("one", "two");
    const std::string before = ReadText(Main());

    // Dropping the user cannot be undone in this process, so it happens in a child. The child's
    // exit code carries the result: 0 when Flush failed as wanted, 1 when it succeeded, 2 when the
    // setup was impossible, 3 when Open failed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefsStore store(dir_);
        // Opened while access is still there, so that the failure under test is the one in Flush.
        if (!store.Open()) ::_exit(3);
        if (::geteuid() == 0) {
            // The group goes first: once the user id is dropped, the process may no longer change
            // its group.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
        } else if (::chmod(dir_.c_str(), 0500) != 0) {
            ::_exit(2);
        }
        store.SetString("v", "three");
        ::_exit(store.Flush() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(dir_.c_str(), 0700);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 2 means the condition could not be created, so the test is skipped and not failed.
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "cannot make the folder unwritable here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "Flush reported success";
    EXPECT_EQ(ReadText(Main()), before);
    EXPECT_TRUE(FilesStartingWith(dir_, "prefs.json.tmp-").empty());
}

// A write that stops part-way (here: the file-size limit) must not leave a half file behind.
TEST_F(PrefsTest, FlushThatFailsWhileWritingRemovesTheTemporaryFile) {
    SaveTwice("one", "two");
    const std::string before = ReadText(Main());

    PrefsStore store(dir_);
    ASSERT_TRUE(store.Open());
    // 200000 bytes exceed the 65536-byte limit set below, so the write begins and then fails
    // part-way.
    store.SetString("v", std::string(200000, 'x'));
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Copies the hard limit and lowers just the soft one, which an unprivileged process may raise
    // again afterwards.
    rlimit small = old;
    small.rlim_cur = 64 * 1024;
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // returns an error that Flush can handle.
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is stored, not checked here, so that limit and handler are restored before any
    // check writes output.
    const bool flushed = store.Flush();
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(flushed);
    EXPECT_TRUE(Logged(LogKind::Error));
    EXPECT_EQ(ReadText(Main()), before);
    EXPECT_TRUE(FilesStartingWith(dir_, "prefs.json.tmp-").empty());
    EXPECT_EQ(store.GetString("v").size(), 200000u) << "the store keeps what it holds";
}

TEST_F(PrefsTest, DataDirThatIsAFileFailsToOpenButTheStoreStaysUsable) {
    // The path meant for the folder is taken by a plain file, so the store can neither create nor
    // enter it.
    WriteText(dir_, "not a folder");
    PrefsStore store(dir_);
    EXPECT_FALSE(store.Open());
    EXPECT_TRUE(Logged(LogKind::Error));
    // Values still work in memory for the session; just saving them fails.
    store.SetInt("k", 4);
    EXPECT_EQ(store.GetInt("k"), 4);
    EXPECT_FALSE(store.Flush());
    EXPECT_NE(store.lastFlushError().find("cannot be created (Not a directory)"), std::string::npos)
        << store.lastFlushError();
    EXPECT_EQ(ReadText(dir_), "not a folder");
}

TEST_F(PrefsTest, FacadeForwardsToTheBoundStore) {
    PrefsStore store(dir_);
    ASSERT_TRUE(store.Open());
    // Bind takes a pointer to a local store, so the test unbinds it before that store goes out of
    // scope.
    Prefs::Bind(&store);
    EXPECT_EQ(&Prefs::Store(), &store);
    Prefs::SetString("__API_USERNAME__", "smith");
    Prefs::SetInt("__SOUNDBG__", 0);
    EXPECT_EQ(Prefs::GetString("__API_USERNAME__"), "smith");
    EXPECT_EQ(Prefs::GetInt("__SOUNDBG__", 1), 0);
    EXPECT_EQ(Prefs::GetInt("__SOUNDFX__", 1), 1);
    EXPECT_TRUE(Prefs::HasKey("__SOUNDBG__"));
    Prefs::DeleteKey("__SOUNDBG__");
    // Asking the store directly shows that the facade changed this object and not a copy of its
    // own.
    EXPECT_FALSE(store.HasKey("__SOUNDBG__"));
    EXPECT_TRUE(Prefs::Flush());
    Prefs::Bind(nullptr);

    PrefsStore reread(dir_);
    ASSERT_TRUE(reread.Open());
    EXPECT_EQ(reread.GetString("__API_USERNAME__"), "smith");
}

#ifndef NDEBUG
// Built only without NDEBUG. EXPECT_DEATH runs the call in a child process and looks for
// "Prefs::Bind" in its error output.
TEST(PrefsDeathTest, FacadeWithoutAStoreIsAProgrammerError) {
    Prefs::Bind(nullptr);
    EXPECT_DEATH(Prefs::GetInt("__SOUNDBG__"), "Prefs::Bind");
}
#endif

}  // namespace
}  // namespace lanesmith::engine
