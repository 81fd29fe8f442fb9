// The server's options on the shared reader: GNU's "--option=value", and refusals that never
// repeat a store address, which may carry the Redis password.
#include "ServerOptions.h"

#include <gtest/gtest.h>

#include "support/EngineHarness.h"

namespace lanesmith::server {
namespace {

// Argument lists go through ParseServerOptions, which returns the options together with an error
// text that is empty on success. Refusals are compared as whole messages, so a change of wording
// has to be made here too. The last test lays out a temporary folder tree and checks where
// FindTablesDir ends up when it starts from a program's path.
TEST(ServerOptionsTest, TakesBothSpellings) {
    const auto parsed = ParseServerOptions({"--listen=[::1]:0", "--store", "redis://:pw@h:1/2",
                                            "--read-timeout=0.5", "--token-ttl", "60",
                                            "--password-cost=minimum", "--trust-forwarded-for",
                                            "--web=build/web"});
    ASSERT_EQ(parsed.error, "");
    const ServerOptions& o = parsed.options;
    // The brackets only keep the address's colons apart from the port's: "[::1]:0" gives host
    // "::1" and port 0.
    EXPECT_EQ(o.listenHost, "::1");
    EXPECT_EQ(o.listenPort, 0);
    EXPECT_EQ(o.store, "redis://:pw@h:1/2");
    EXPECT_EQ(o.readTimeout, std::chrono::milliseconds(500));
    EXPECT_EQ(o.accessTokenTtl, std::chrono::seconds(60));
    EXPECT_EQ(o.passwordCost, PasswordCost::Minimum);
    EXPECT_TRUE(o.trustForwardedFor);
    EXPECT_EQ(o.webDir, "build/web");
}

TEST(ServerOptionsTest, RefusesBadValuesWithoutRepeatingAStoreAddress) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // In the first row "--threads" follows "--listen" and is not swallowed as its value. Most
    // messages quote the refused value, but the two for --store give only the expected forms, so
    // "hunter2" never shows up.
    const Case cases[] = {
        {{"--listen", "--threads", "2"}, "--listen: the value is missing (expects ADDR:PORT)"},
        {{"--listen=host:99999"}, "--listen: expects ADDR:PORT, not \"host:99999\""},
        {{"--store=mysql://:hunter2@db"},
         "--store: expects sqlite:PATH or redis://[USER@]HOST:PORT[/DB]"},
        {{"--store", "sqlite:"},
         "--store: expects sqlite:PATH or redis://[USER@]HOST:PORT[/DB]"},
        {{"--threads=0"}, "--threads: expects 1 to 256, not \"0\""},
        {{"--web="}, "--web: expects a folder, not \"\""},
        {{"--ping-path", "/abs"}, "--ping-path: expects a relative path, not \"/abs\""},
        {{"--keep-alive", "nan"}, "--keep-alive: expects seconds, not \"nan\""},
        {{"--trust-forwarded-for=1"}, "--trust-forwarded-for: takes no value"},
        {{"--sqlite-synchronous", "off"}, "--sqlite-synchronous: expects full or normal, not \"off\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(ParseServerOptions(c.args).error, c.error);
    }
}

TEST(ServerOptionsTest, FindsTheTablesBesideABuildOrAnInstall) {
    struct Case {
        const char* name;
        const char* tables;      // made under the folder
        const char* executable;  // the program, under the folder
        const char* found;       // expected, under the folder ("" none)
    };
    // From the program's own folder, the tables lie at ../assets/Datas in the first row,
    // ../../assets/Datas in the second and ../share/lanesmith/Datas in the install.
    const Case cases[] = {
        {"a build", "build/assets/Datas", "build/server/lanesmith-server", "build/assets/Datas"},
        {"a build one folder deeper", "build/assets/Datas", "build/release/server/lanesmith-server",
         "build/assets/Datas"},
        {"an install", "usr/share/lanesmith/Datas", "usr/bin/lanesmith-server",
         "usr/share/lanesmith/Datas"},
        {"nothing near", "elsewhere/Datas", "usr/bin/lanesmith-server", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        // Only the tables' folder is created; the program is never made, so the search has to work
        // from its path alone.
        std::filesystem::create_directories(dir.path() / c.tables);
        const std::string found = FindTablesDir(dir.path() / c.executable).string();
        // The result is compared as text, so the root is resolved first; otherwise a temporary
        // folder reached through a symbolic link would spell the same place differently.
        const auto root = std::filesystem::weakly_canonical(dir.path());
        // An empty `found` must stay an empty string, because joining it to the root would expect
        // the root folder instead of no result.
        EXPECT_EQ(found, *c.found ? (root / c.found).string() : "");
    }
}

}  // namespace
}  // namespace lanesmith::server
