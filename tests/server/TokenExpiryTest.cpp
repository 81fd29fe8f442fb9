// Token expiry on the server's own clock, moved on by the test instead of waited for: the
// routes run in this process, on both stores.
#include <gtest/gtest.h>

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>

#include "Credentials.h"
#include "EventLoops.h"
#include "HashingPool.h"
#include "LiveQueries.h"
#include "LoginThrottle.h"
#include "Router.h"
#include "ServerClock.h"
#include "ServerTestSupport.h"
#include "Store.h"

namespace lanesmith::testing {
namespace {

using namespace server;
using namespace std::chrono_literals;

// Both kinds of token live equally long, so one move of the clock brings both to their end. The
// minimum password cost keeps the registration quick.
RouterSettings TwoSecondTokens() {
    RouterSettings settings;
    settings.passwordCost = PasswordCost::Minimum;
    settings.accessTokenTtl = 2s;
    settings.databaseTokenTtl = 2s;
    return settings;
}

class TokenExpiryTest : public ::testing::TestWithParam<const char*> {
protected:
    // Members are built before this body runs, so the store and the router already exist when the
    // test's clock takes over; the requests made by the tests come after it.
    TokenExpiryTest() {
        InitCredentials();
        ServerClock::Use(&clock);
    }
    // This body runs before the members are destroyed, so the server clock lets go of the manual
    // clock while that still exists.
    ~TokenExpiryTest() override { ServerClock::Use(nullptr); }

    // Runs one request to its end on an event loop of its own and returns the reply, so the tests
    // read as plain sequential calls.
    Reply Call(const std::string& method, const std::string& path, const std::string& body,
               const std::string& authorization = "") {
        Request request;
        request.method = method;
        request.path = path;
        request.body = body;
        request.authorization = authorization;
        request.clientAddress = "10.0.0.1";
        boost::asio::io_context io;
        std::optional<Reply> reply;
        boost::asio::co_spawn(
            io,
            [&]() -> boost::asio::awaitable<void> {
                auto handled = router.Handle(std::move(request));
                reply = co_await std::move(handled);
            },
            boost::asio::detached);
        // Returns once the coroutine has finished, which keeps the locals it captured by reference
        // valid. An exception inside it is dropped by detached and leaves the reply empty, so the
        // caller then sees a default Reply.
        io.run();
        return reply.value_or(Reply{});
    }
    static std::string Member(const Reply& reply, const char* name) {
        std::string value;
        if (const auto json = engine::Json::Parse(reply.body)) json->ReadField(name, value);
        return value;
    }

    ManualClock clock;
    StoreUnderTest where{GetParam()};
    std::unique_ptr<Store> store = OpenStore(where.option());
    WorkerPool workers{2};
    HashingPool hashing{1};
    EventLoops loops{1};
    LiveQueries live{*store, workers, loops, 16};
    LoginThrottle throttle;
    // Holds on to the members above, so it must stay declared last: it is built after them and
    // destroyed before them.
    Router router{TwoSecondTokens(), *store, workers, hashing, live, throttle};
};

TEST_P(TokenExpiryTest, TokensServeUntilTheirExpiryAndNotAMomentLonger) {
    const std::string access =
        Member(Call("POST", "/orvo/register", "username=ann&password=secret-1&email=a%40b.c"), "msg");
    ASSERT_EQ(access.size(), 64u);
    const Reply signedIn = Call("POST", "/auth/signin", "id_token=" + access);
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    const std::string uid = Member(signedIn, "uid"), credential = Member(signedIn, "db_token");
    // The scores rise from call to call, so a refusal cannot be put down to a score that is no
    // improvement.
    auto write = [&](const char* score) {
        return Call("PUT", "/db/qf_lb/" + uid + "/max_dps", score, "Bearer " + credential).status;
    };
    ASSERT_EQ(write("1"), 200);

    // The tokens were issued with the clock at rest, so 1999 ms is the last millisecond of their
    // two seconds. One more brings the clock to exactly 2000 ms, where they are already refused:
    // the expiry moment itself is outside their life.
    clock.Advance(1999ms);
    EXPECT_EQ(write("2"), 200);
    EXPECT_EQ(Call("POST", "/auth/signin", "id_token=" + access).status, 200);

    clock.Advance(1ms);
    EXPECT_EQ(write("3"), 401);
    EXPECT_EQ(Call("POST", "/auth/signin", "id_token=" + access).status, 401);
    // The reason is read from "msg", the same member that carries the token when the call
    // succeeds.
    EXPECT_EQ(Member(Call("POST", "/orvo/authenticate", "access_token=" + access), "msg"),
              "The session has expired, please log in again");
}

LANESMITH_ON_BOTH_STORES(TokenExpiryTest);

}  // namespace
}  // namespace lanesmith::testing
