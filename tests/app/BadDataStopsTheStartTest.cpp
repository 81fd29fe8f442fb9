// A configuration file or a balance table the game cannot start with stops the start
// cleanly: a message naming the file, the key or line and the reason, and exit status 1;
// never an abort, never a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

namespace fs = std::filesystem;

// One case: a file of the assets folder, a way to spoil it and the message expected. `replace` is
// used first if given, then `damage`; with neither, the file is deleted.
struct BadData {
    // Also becomes the test's name once its other characters are turned into underscores, so names
    // must still differ after that.
    const char* name;
    const char* file;  // under the assets folder
    // Applied to the shipped text of `file`.
    std::string (*damage)(std::string text);
    // Must directly follow "lanesmith: " in the error output. The text after it is not compared,
    // so an entry may stop early where the rest of the message does not matter.
    const char* says;
    // Put in the file's place instead, when given.
    void (*replace)(const fs::path& file) = nullptr;
};

// Opening a FIFO for reading normally blocks until a writer appears, and none ever does here. A
// start that simply opened the file would hang.
void Fifo(const fs::path& file) {
    fs::remove(file);
    ::mkfifo(file.c_str(), 0600);
}
// Reading /dev/zero never reaches an end, so a loader that reads until end of file would not
// return.
void ZeroLink(const fs::path& file) {
    fs::remove(file);
    fs::create_symlink("/dev/zero", file);
}
// The file has to go first, since a directory cannot be created under a name that is taken.
void Folder(const fs::path& file) {
    fs::remove(file);
    fs::create_directory(file);
}

// Changes the first match only. If `from` is not found, the whole file becomes the sentence about
// the fixture, so a change in the shipped assets does not leave the file quietly undamaged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? "the fixture no longer holds " + from
                                   : text.replace(at, from.size(), to);
}

// Puts the text right after the first opening brace, as the first member of the outer object. That
// is why the inserted members end with a comma.
std::string Insert(std::string text, const std::string& what) {
    return text.insert(text.find('{') + 1, what);
}

const BadData kBadData[] = {
    {"tuning number overflow", "tuning.json",
     [](std::string t) { return Insert(t, "\"a\": 1e400,"); },
     "tuning.json: not valid JSON (number overflow parsing '1e400' at line 1)"},
    {"settings number overflow", "settings.json",
     [](std::string t) { return Insert(t, "\n\"a\": -1e999,"); },
     "settings.json: not valid JSON (number overflow parsing '-1e999' at line 2)"},
    {"tuning section missing", "tuning.json",
     [](std::string t) {
         const std::size_t at = t.find("\"BlockController\"");
         // 17 is the length of the quoted key: 15 letters and two quotes. Renaming the key keeps
         // the JSON valid, so the start fails on the missing section and not on the syntax.
         return t.replace(at, 17, "\"BlockControllerX\"");
     },
     "tuning.json: BlockController is missing"},
    {"server configuration cut short", "orvo-configuration-release.json",
     [](std::string t) { return t.substr(0, t.size() / 2); }, "orvo-configuration-release.json"},
    {"server configuration key missing", "orvo-configuration-release.json",
     [](std::string) { return std::string("{\"pingSubdomain\": \"p\", \"gameCode\": \"g\"}"); },
     "orvo-configuration-release.json: domainURL is missing"},
    {"table missing", "Datas/monsters.csv", nullptr,
     "balance table Datas/monsters: text asset is missing"},
    {"bad number", "Datas/weapons.csv",
     [](std::string t) {
         // Finds the start of the first data row, then its second comma, and puts an x in front of
         // the value after it. A row "1,40,4" would become "1,40,x4", which spoils column 2.
         const std::size_t line2 = t.find('\n') + 1;
         const std::size_t comma = t.find(',', t.find(',', line2) + 1);
         return t.insert(comma + 1, "x");
     },
     "balance table Datas/weapons:2: column 2"},
    {"cut line", "Datas/maps.csv",
     [](std::string t) { return t.substr(0, t.find(',', t.find('\n')) + 1); },
     "balance table Datas/maps:2:"},
    {"header only", "Datas/achievements.csv",
     [](std::string t) { return t.substr(0, t.find('\n') + 1); },
     "balance table Datas/achievements: table has no rows"},
    {"empty table", "Datas/maps.csv", [](std::string) { return std::string(); },
     "balance table Datas/maps: table has no rows"},
    // Values out of their range, checked before anything starts.
    {"pool of -1", "tuning.json",
     [](std::string t) { return Replace(t, "\"preloadInstance\": 16", "\"preloadInstance\": -1"); },
     "tuning.json: BlockController.preloadInstance: -1 is not a whole number from 1 to 1000"},
    {"pool of a billion", "tuning.json",
     [](std::string t) {
         // A billion still fits a 32-bit int, so this case depends on the upper limit of 1000 and
         // not on a failed conversion.
         return Replace(t, "\"preloadInstance\": 16", "\"preloadInstance\": 1000000000");
     },
     "tuning.json: BlockController.preloadInstance: 1000000000 is not a whole number"},
    {"negative end time", "tuning.json",
     [](std::string t) { return Replace(t, "\"endGameTime\": 1.6", "\"endGameTime\": -5"); },
     "tuning.json: GameplayController.endGameTime: -5 is not a number from 0"},
    {"tick of 0", "tuning.json",
     [](std::string t) { return Replace(t, "\"autoComboTick\": 0.09", "\"autoComboTick\": 0"); },
     "tuning.json: BlockController.autoComboTick: 0 is not a number from 0 (not included)"},
    {"reload as a word", "settings.json",
     [](std::string t) { return Replace(t, "\"DA_reload\": 60", "\"DA_reload\": \"sixty\""); },
     "settings.json: DisplayAds.DA_reload"},
    {"post every 0 seconds", "settings.json",
     [](std::string t) {
         return Replace(t, "\"updateFrequency\": 10", "\"updateFrequency\": -1");
     },
     "settings.json: GameLeaderboard.updateFrequency: -1 is not a number from 0 (not included)"},
    {"date not dd/MM/yyyy", "settings.json",
     [](std::string t) {
         // The replacement switches the type to a specific date and adds that date in one step.
         // Only the first match changes, hence index 0 in the expected message.
         return Replace(t, "\"notificationTimeType\": \"DelayTime\"",
                        "\"notificationTimeType\": \"SpecificDate\", \"exactDate\": \"2027-01-15\"");
     },
     "settings.json: LocalNotification.notifyItems[0].exactDate \"2027-01-15\" is not a date "
     "written dd/MM/yyyy"},
    // Table values no game can be played with.
    {"monster without hit points", "Datas/monsters.csv",
     [](std::string t) { return Replace(t, "\n1,40,4", "\n1,0,4"); },
     "balance table Datas/monsters:2: column 1 (Hp): 0 is not above 0 and at most 1E+100"},
    {"monster of 1e308 hit points", "Datas/monsters.csv",
     [](std::string t) { return Replace(t, "\n1,40,4", "\n1,1e308,4"); },
     "balance table Datas/monsters:2: column 1 (Hp): 1E+308 is not above 0"},
    {"map ending before it starts", "Datas/maps.csv",
     [](std::string t) { return Replace(t, "Meadow,1,2", "Meadow,3,2"); },
     "balance table Datas/maps:2: column 3 (MaxLevel): 2 is not from 3 to"},
    {"chance of 1000", "Datas/weapons.csv",
     [](std::string t) { return Replace(t, ",11,60,95,", ",11,60,1000,"); },
     "balance table Datas/weapons:3: column 6 (ChanceToAlchemy): 1000 is not from 0 to 100"},
    {"negative price", "Datas/weapons.csv",
     [](std::string t) { return Replace(t, ",11,60,95,", ",11,-60,95,"); },
     "balance table Datas/weapons:3: column 5 (Gold): -60 is not from 0 to"},
    // Not a file the game can read: never a hang, never a read without end.
    {"tuning a FIFO", "tuning.json", nullptr,
     "tuning.json: it is not a regular file (a pipe or a device)", Fifo},
    {"settings a link to /dev/zero", "settings.json", nullptr,
     "settings.json: it is not a regular file (a pipe or a device)", ZeroLink},
    {"tuning a folder", "tuning.json", nullptr, "tuning.json: it is a folder, not a file", Folder},
    {"table a FIFO", "Datas/weapons.csv", nullptr,
     "balance table Datas/weapons: weapons.csv: it is not a regular file", Fifo},
    {"table a folder", "Datas/maps.csv", nullptr,
     "balance table Datas/maps: maps.csv: it is a folder, not a file", Folder},
    {"garbage", "Datas/monsters.csv",
     [](std::string) { return std::string("\x01\xFF,\n\x7F\x80\x81,,,\n", 10); },
     "balance table Datas/monsters:2:"},
};

// Binary mode keeps the bytes as they are, so a damaged copy differs from the shipped file only
// where the case changed it. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

class BadDataStopsTheStart : public ::testing::TestWithParam<BadData> {};

TEST_P(BadDataStopsTheStart, WithAMessageAndStatusOne) {
    const BadData& bad = GetParam();
    testing::TempDir dir;
    const fs::path assets = dir.path() / "assets";
    // Each case spoils its own copy, so the shipped assets stay intact and cases cannot affect one
    // another.
    fs::copy(LANESMITH_TEST_ASSETS, assets, fs::copy_options::recursive);
    const fs::path file = assets / bad.file;
    if (bad.replace) {
        bad.replace(file);
    } else if (bad.damage) {
        // The text is read completely before the next statement opens the same file with trunc,
        // which empties it. The temporary stream there is closed at the end of its statement, so
        // the damage is written out before the game starts.
        const std::string damaged = bad.damage(ReadAll(file));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    } else {
        // Reached by the case that gives neither function, the missing table.
        fs::remove(file);
    }
    const fs::path err = dir.path() / "stderr.txt";
    // The bot would play two runs; the start must stop long before the time-out.
    const std::string command =
        "timeout 60 " LANESMITH_EXE " --headless --autoplay 2 --assets '" + assets.string() +
        "' --data-dir '" + (dir.path() / "data").string() + "' >/dev/null 2>'" + err.string() + "'";
    // std::system returns a wait status, not the exit code, so it has to be unpacked with the
    // macros below. The shell passes on the status of `timeout`, which is the game's own unless
    // the limit of 60 seconds is hit.
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    // A shell reports death by a signal as 128 plus its number, so an abort, signal 6, shows up as
    // 134. Asking for exactly 1 rules out both that and a normal finish with 0.
    EXPECT_EQ(WEXITSTATUS(status), 1) << "124 is the time-out, 134 an abort";
    const std::string said = ReadAll(err);
    // The whole error output is printed on failure, which shows what the game said instead.
    EXPECT_NE(said.find("lanesmith: " + std::string(bad.says)), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Files, BadDataStopsTheStart, ::testing::ValuesIn(kBadData),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "pool of -1" becomes "pool_of__1".
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace lanesmith
