// The server's options on the shared reader: GNU's "--option=value", and refusals that never
// repeat a store address, which may carry the Redis password.
#include "ServerOptions.h"

#include <gtest/gtest.h>

namespace lanesmith::server {
namespace {

TEST(ServerOptionsTest, TakesBothSpellings) {
    const auto parsed = ParseServerOptions({"--listen=[::1]:0", "--store", "redis://:pw@h:1/2",
                                            "--read-timeout=0.5", "--token-ttl", "60",
                                            "--password-cost=minimum", "--trust-forwarded-for",
                                            "--web=build/web"});
    ASSERT_EQ(parsed.error, "");
    const ServerOptions& o = parsed.options;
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

}  // namespace
}  // namespace lanesmith::server
