// An asset is read only from a regular file within the cap; anything else in its place is
// refused at once with the cause, never waited on or read without end.
#include "platform/engine/AssetFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

namespace fs = std::filesystem;

TEST(AssetFileTest, ReadsOnlyRegularFilesWithinTheCap) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* bytes;  // null: refused or missing
        // Tells an absent file from a refused one: neither has bytes, but only a refusal gives a
        // reason in `why`.
        bool missing;
        const char* why;
    };
    const Case cases[] = {
        {"file", [](const fs::path& p) { std::ofstream(p) << "abc"; }, "abc", false, ""},
        {"empty file", [](const fs::path& p) { std::ofstream{p}; }, "", false, ""},
        {"nothing", [](const fs::path&) {}, nullptr, true, ""},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, nullptr, false,
         "it is a folder, not a file"},
        {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, nullptr,
         false, "it is not a regular file (a pipe or a device)"},
        {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         nullptr, false, "it is not a regular file (a pipe or a device)"},
        {"larger than the cap", [](const fs::path& p) { std::ofstream(p) << std::string(2 << 20, 'x'); },
         nullptr, false, "it is larger than 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, since they all create the same name and a leftover would
        // break the next.
        lanesmith::testing::TempDir dir;
        const fs::path file = dir.path() / "asset";
        c.make(file);
        // The cap is 1,048,576 bytes and the oversized case writes twice that. The FIFO has no
        // writer and /dev/zero has no end, so a plain blocking open or read to the end would hang
        // here instead of failing.
        const AssetFile::Read read = AssetFile::Whole(file, 1 << 20);
        EXPECT_EQ(read.bytes.has_value(), c.bytes != nullptr);
        // The EXPECT above does not stop the test, so both sides are checked before they are
        // dereferenced. An empty file passes through here with "", which is not the same as null.
        if (c.bytes && read.bytes) {
            EXPECT_EQ(*read.bytes, c.bytes);
        }
        EXPECT_EQ(read.missing, c.missing);
        EXPECT_EQ(read.why, c.why);
    }
}

TEST(AssetFileTest, AHeadIsTheFirstBytesOfAnyLength) {
    lanesmith::testing::TempDir dir;
    const fs::path file = dir.path() / "long.svg";
    std::ofstream(file) << "<svg width=\"1\">" << std::string(10000, ' ');
    // The file is 10,015 bytes long, yet its length is no reason to refuse it: only the first five
    // are wanted, the trailing space included.
    const AssetFile::Read head = AssetFile::Head(file, 5);
    ASSERT_TRUE(head.bytes);
    EXPECT_EQ(*head.bytes, "<svg ");
}

}  // namespace
}  // namespace lanesmith::engine
