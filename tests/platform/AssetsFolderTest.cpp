// Where the game finds its assets: from the program's own file, never from the folder it
// was started in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/Resources.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

namespace fs = std::filesystem;

void MakeAssets(const fs::path& dir) {
    fs::create_directories(dir / "Datas");
}

void MakeProgram(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "#!/bin/sh\n";
}

struct FindCase {
    const char* name;
    const char* program;  // under the temporary root
    const char* assets;   // the folder that holds assets, under the root; "" for none
    bool installedDir;    // the assets are only in the configured data folder
    const char* found;    // what FindAssetsDir answers, under the root; "" for none
};
void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

struct FindAssetsTest : ::testing::TestWithParam<FindCase> {};

TEST_P(FindAssetsTest, LooksBesideTheProgramThenInTheDataFolder) {
    testing::TempDir dir;
    const fs::path root = fs::canonical(dir.path());
    const FindCase& c = GetParam();
    MakeProgram(root / c.program);
    if (*c.assets) MakeAssets(root / c.assets);
    const fs::path installed = c.installedDir ? root / c.assets : root / "nowhere";
    const fs::path found = Resources::FindAssetsDir(root / c.program, installed);
    EXPECT_EQ(found, *c.found ? root / c.found : fs::path());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FindAssetsTest,
    ::testing::Values(
        FindCase{"BesideTheProgram", "game/lanesmith", "game/assets", false, "game/assets"},
        FindCase{"ABuildTree", "build/src/app/lanesmith", "build/assets", false, "build/assets"},
        FindCase{"AnInstalledPrefix", "usr/bin/lanesmith", "usr/share/lanesmith", false,
                 "usr/share/lanesmith"},
        FindCase{"TheConfiguredDataFolder", "opt/bin/lanesmith", "data/lanesmith", true,
                 "data/lanesmith"},
        FindCase{"Nowhere", "usr/bin/lanesmith", "", false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The shell finds a bare name on PATH; the current folder has nothing to do with it.
TEST(ExecutablePath, IsTheRunningProgramWhateverItWasCalled) {
    const fs::path self = fs::read_symlink("/proc/self/exe");
    for (const char* argv0 : {"platform_tests", "./platform_tests", "", "/elsewhere/lanesmith"})
        EXPECT_EQ(Resources::ExecutablePath(argv0), self) << argv0;
}

TEST(IsInside, TellsAFileInAFolderFromOneBesideIt) {
    testing::TempDir dir;
    const fs::path root = dir.path();
    MakeProgram(root / "build" / "src" / "app" / "lanesmith");
    MakeProgram(root / "build-old" / "lanesmith");
    EXPECT_TRUE(Resources::IsInside(root / "build/src/app/lanesmith", root / "build"));
    EXPECT_TRUE(Resources::IsInside(root / "build/src/app/lanesmith", root / "build/"));
    EXPECT_TRUE(Resources::IsInside(root / "build/src/../src/app/lanesmith", root / "build"));
    EXPECT_FALSE(Resources::IsInside(root / "build-old/lanesmith", root / "build"))
        << "a folder whose name begins the same is another folder";
    EXPECT_FALSE(Resources::IsInside(root / "build/../build-old/lanesmith", root / "build"));
    EXPECT_FALSE(Resources::IsInside(root / "build/src/app/lanesmith", root / "elsewhere"));
    EXPECT_FALSE(Resources::IsInside({}, root / "build"));
}

}  // namespace
}  // namespace lanesmith::engine
