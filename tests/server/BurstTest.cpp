// Many requests at once: logins for one name, logins from one address, registrations from
// one address. What must hold does not depend on the order the server takes them in.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ServerTestSupport.h"

namespace lanesmith::testing {
namespace {

struct LoginOutcome {
    int status = 0;
    std::string msg;
    std::string retryAfter;
};

// Sends `count` logins at once, each on its own connection; `form(i)` and `from(i)` give
// the i-th one's fields and X-Forwarded-For (empty: none).
std::vector<LoginOutcome> Burst(const std::string& url, int count,
                                const std::function<httplib::Params(int)>& form,
                                const std::function<std::string(int)>& from,
                                const std::string& path = "/orvo/login") {
    std::vector<LoginOutcome> outcomes(static_cast<std::size_t>(count));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client(url);
            client.set_read_timeout(60);
            httplib::Headers headers;
            if (!from(i).empty()) headers.emplace("X-Forwarded-For", from(i));
            ++ready;
            while (ready < count) std::this_thread::yield();
            const auto result = client.Post(path, headers, form(i));
            auto& out = outcomes[static_cast<std::size_t>(i)];
            if (!result) return;
            out.status = result->status;
            out.retryAfter = result->get_header_value("Retry-After");
            if (const auto json = engine::Json::Parse(result->body)) json->ReadField("msg", out.msg);
        });
    }
    for (auto& thread : threads) thread.join();
    return outcomes;
}

int CountMessage(const std::vector<LoginOutcome>& outcomes, const std::string& text) {
    int n = 0;
    for (const auto& o : outcomes) n += o.msg.find(text) != std::string::npos;
    return n;
}

class BurstTest : public ::testing::TestWithParam<const char*> {
protected:
    StoreUnderTest store{GetParam()};
};

TEST_P(BurstTest, LoginsSentAtOnceGetNoMoreGuessesThanASequence) {
    ServerProcess server(store.option(), {"--trust-forwarded-for"});
    Api api(server.url());
    struct Case {
        const char* name;  // a player of its own, so one case's refusal leaves the next alone
        std::function<std::string(int)> from;
    };
    const Case cases[] = {
        {"ann", [](int) { return std::string("10.1.0.1"); }},
        {"bob", [](int i) { return "10.2." + std::to_string(i / 200) + "." + std::to_string(i % 200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        api.SignUp(c.name);
        const auto outcomes = Burst(
            server.url(), 60,
            [&](int) {
                return httplib::Params{
                    {"username", c.name}, {"password", "guess-123"}, {"code", "lanesmith"}};
            },
            c.from);
        EXPECT_LE(CountMessage(outcomes, "Wrong username or password"), 5);
        for (const auto& o : outcomes)
            EXPECT_TRUE(o.msg == "Wrong username or password" ||
                        o.msg.find("Try again") != std::string::npos ||
                        o.msg.find("busy") != std::string::npos)
                << o.status << " " << o.msg;
        // As after five guesses one by one, even the right password is refused for a while.
        const auto after = api.Orvo(
            "/orvo/login", {{"username", c.name}, {"password", "secret-1"}, {"code", "lanesmith"}});
        EXPECT_NE(after.msg.find("Too many failed logins"), std::string::npos) << after.msg;
    }
}

TEST_P(BurstTest, OneAddressSendingManyLoginsIsToldToWait) {
    // Hashes as slow as a real server's, so that logins pile up.
    ServerProcess server(store.option(),
                         {"--trust-forwarded-for", "--password-cost", "interactive"});
    Api api(server.url());
    api.SignUp("ann");
    // Many names, so the name limit stays out of the way; one address.
    const auto outcomes = Burst(
        server.url(), 80,
        [](int i) {
            return httplib::Params{
                {"username", "user" + std::to_string(i)}, {"password", "x-123456"}, {"code", "lanesmith"}};
        },
        [](int) { return std::string("10.3.0.1"); });
    int busy = 0;
    for (const auto& o : outcomes) {
        if (o.status != 429) continue;
        ++busy;
        EXPECT_EQ(o.retryAfter, "1");
    }
    EXPECT_GT(busy, 0);
    // Another address is still served at once, and so are reads.
    EXPECT_EQ(api.Orvo("/orvo/login", {{"username", "ann"}, {"password", "secret-1"}, {"code", "lanesmith"}})
                  .state,
              1);
    EXPECT_EQ(api.Get("/db/qf_lb?orderBy=max_dps&limitToLast=5").status, 200);
}

TEST_P(BurstTest, RegistrationsFromOneAddressAreCapped) {
    ServerProcess server(store.option(),
                         {"--trust-forwarded-for", "--registrations-per-address", "3"});
    const auto outcomes = Burst(
        server.url(), 20,
        [](int i) {
            const std::string name = "new" + std::to_string(i);
            return httplib::Params{{"username", name}, {"password", "x-123456"}, {"email", name + "@x.org"}};
        },
        [](int) { return std::string("10.4.0.1"); }, "/orvo/register");
    int created = 0;
    for (const auto& o : outcomes) created += o.msg.size() == 64;  // a token
    EXPECT_LE(created, 3);
    EXPECT_GT(CountMessage(outcomes, "Too many new accounts"), 0);
    // Another address may still register.
    httplib::Client other(server.url());
    const auto reply = other.Post("/orvo/register", {{"X-Forwarded-For", "10.4.0.2"}},
                                  httplib::Params{{"username", "elsewhere"}, {"password", "x-123456"}, {"email", "e@x.org"}});
    ASSERT_TRUE(reply);
    EXPECT_NE(reply->body.find("\"state\":1"), std::string::npos) << reply->body;
}

LANESMITH_ON_BOTH_STORES(BurstTest);

}  // namespace
}  // namespace lanesmith::testing
