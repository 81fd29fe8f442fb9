#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "services/LocalHttpServer.h"

namespace lanesmith::engine {
namespace {

using lanesmith::testing::LocalHttpServer;
using lanesmith::testing::RawTcpServer;

// Polls as a frame loop would, until `done` or a few real seconds.
template <class Pred>
bool PollUntil(HttpClient& client, Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(HttpClientTest, FormFieldsAreEncodedInOrder) {
    struct Case {
        std::vector<FormField> fields;
        const char* encoded;
    };
    const Case cases[] = {
        {{}, ""},
        {{{"a", "1"}}, "a=1"},
        {{{"username", "ann"}, {"password", ""}, {"code", "x"}}, "username=ann&password=&code=x"},
        {{{"b", "2"}, {"a", "1"}}, "b=2&a=1"},
        {{{"p", "a b&c=d+e%/~._-"}}, "p=a%20b%26c%3Dd%2Be%25%2F~._-"},
        {{{"utf", "\xC3\xA9"}}, "utf=%C3%A9"},
    };
    for (const Case& c : cases) EXPECT_EQ(HttpClient::FormEncode(c.fields), c.encoded);
}

TEST(HttpClientTest, ReplyAndCallbackArriveOnceInsidePoll) {
    LocalHttpServer server;
    server.Reply("/echo", 200, "hello");
    server.Start();
    HttpClient client;
    int calls = 0;
    std::string heard;
    auto request = client.Post(server.url() + "/echo", {{"k", "v w"}}, [&](const HttpRequest& r) {
        ++calls;
        heard = r.text();
    });
    EXPECT_FALSE(request->isDone());  // nothing happens before the first Poll
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(PollUntil(client, [&] { return request->isDone(); }));
    for (int i = 0; i < 5; ++i) client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard, "hello");
    EXPECT_FALSE(request->hasError());
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(client.pendingCount(), 0u);
    const auto received = server.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, "k=v%20w");
}

TEST(HttpClientTest, ErrorStatusIsAnErrorThatKeepsTheBody) {
    LocalHttpServer server;
    server.Reply("/boom", 503, "later");
    server.Start();
    HttpClient client;
    auto request = client.Get(server.url() + "/boom");
    ASSERT_TRUE(PollUntil(client, [&] { return request->isDone(); }));
    EXPECT_TRUE(request->hasError());
    EXPECT_EQ(request->error(), "HTTP error 503");
    EXPECT_EQ(request->responseCode(), 503);
    EXPECT_EQ(request->text(), "later");
}

TEST(HttpClientTest, TransportFailuresEnd) {
    RawTcpServer closing(RawTcpServer::Mode::CloseAtOnce);
    RawTcpServer silent(RawTcpServer::Mode::NeverAnswer);
    HttpClient client({.timeoutSeconds = 0.3});
    auto closed = client.Get(closing.url() + "/x");
    auto timedOut = client.Get(silent.url() + "/x");
    auto notHttp = client.Get("file:///etc/passwd");
    auto garbage = client.Get("::not a url::");
    ASSERT_TRUE(PollUntil(client, [&] {
        return closed->isDone() && timedOut->isDone() && notHttp->isDone() && garbage->isDone();
    }));
    for (const auto& r : {closed, timedOut, notHttp, garbage}) {
        EXPECT_TRUE(r->hasError());
        EXPECT_FALSE(r->error().empty());
        EXPECT_EQ(r->responseCode(), 0);
    }
    EXPECT_TRUE(notHttp->text().empty());
}

TEST(HttpClientTest, ReplyLongerThanTheLimitFails) {
    LocalHttpServer server;
    server.Reply("/big", 200, std::string(5000, 'x'));
    server.Start();
    HttpClient client({.timeoutSeconds = 5, .maxBodyBytes = 1000});
    auto request = client.Get(server.url() + "/big");
    ASSERT_TRUE(PollUntil(client, [&] { return request->isDone(); }));
    EXPECT_TRUE(request->hasError());
    EXPECT_NE(request->error().find("larger than 1000"), std::string::npos);
}

TEST(HttpClientTest, ReleasedRequestWithoutCallbackIsDropped) {
    RawTcpServer silent(RawTcpServer::Mode::NeverAnswer);
    HttpClient client;
    client.Get(silent.url() + "/x");  // handle dropped at once
    EXPECT_EQ(client.pendingCount(), 1u);
    client.Poll();
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpClientTest, CallbackMayStartTheNextTransfer) {
    LocalHttpServer server;
    server.Reply("/a", 200, "a");
    server.Reply("/b", 200, "b");
    server.Start();
    HttpClient client;
    std::string order;
    client.Get(server.url() + "/a", [&](const HttpRequest& r) {
        order += r.text();
        client.Get(server.url() + "/b", [&](const HttpRequest& r2) { order += r2.text(); });
    });
    ASSERT_TRUE(PollUntil(client, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, "ab");
}

}  // namespace
}  // namespace lanesmith::engine
