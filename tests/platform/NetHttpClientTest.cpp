/*
 * Runs an HTTP client against servers on the same machine to check form encoding, replies,
 * failures, streams and cancelling. Transfers advance and callbacks run inside Poll, so a test
 * starts a request, polls until a condition holds and then inspects the handle or what the
 * callbacks stored. StreamServer records request details on its own thread, and tests read them
 * once the transfer has ended.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/net/EventStreamParser.h"
#include "platform/net/Json.h"
#include "services/LocalHttpServer.h"

namespace lanesmith::engine {
namespace {

using lanesmith::testing::LocalHttpServer;
using lanesmith::testing::RawTcpServer;

// Polls as a frame loop would, until `done` or a few real seconds.
template <class Pred>
bool PollUntil(HttpClient& client, Pred done) {
    // The steady clock keeps the deadline fixed if the system time changes. Ten seconds is only a
    // ceiling, as the loop ends once the condition holds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        // The pause leaves processor time for the server threads that must answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more because the last Poll may have met the condition just as time ran out; false
    // means it did not hold in time.
    return done();
}

TEST(HttpClientTest, FormFieldsAreEncodedInOrder) {
    struct Case {
        std::vector<FormField> fields;
        const char* encoded;
    };
    // Fields keep the order given, and an empty value keeps its name and equals sign. A space
    // becomes %20 and a real plus %2B, so the two stay distinct, and é is encoded byte by byte.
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
    // Polling goes on after the end to show that a finished request does not call back again.
    for (int i = 0; i < 5; ++i) client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(heard, "hello");
    EXPECT_FALSE(request->hasError());
    EXPECT_EQ(request->responseCode(), 200);
    // A finished request no longer counts as pending, even while the test holds its handle.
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
    // The transfer itself worked, yet a 503 status counts as an error; the code and body stay
    // readable so a caller can see what the server said.
    EXPECT_EQ(request->error(), "HTTP error 503");
    EXPECT_EQ(request->responseCode(), 503);
    EXPECT_EQ(request->text(), "later");
}

TEST(HttpClientTest, TransportFailuresEnd) {
    RawTcpServer closing(RawTcpServer::Mode::CloseAtOnce);
    RawTcpServer silent(RawTcpServer::Mode::NeverAnswer);
    // The short timeout ends the silent server's request well within the ten seconds that
    // PollUntil allows.
    HttpClient client({.timeoutSeconds = 0.3});
    auto closed = client.Get(closing.url() + "/x");
    auto timedOut = client.Get(silent.url() + "/x");
    auto notHttp = client.Get("file:///etc/passwd");
    auto garbage = client.Get("::not a url::");
    // All four share one client, so the failure of one must not hold up the others.
    ASSERT_TRUE(PollUntil(client, [&] {
        return closed->isDone() && timedOut->isDone() && notHttp->isDone() && garbage->isDone();
    }));
    for (const auto& r : {closed, timedOut, notHttp, garbage}) {
        EXPECT_TRUE(r->hasError());
        EXPECT_FALSE(r->error().empty());
        // Code 0 tells a failed transfer from an error status, since no HTTP status was received.
        EXPECT_EQ(r->responseCode(), 0);
    }
    EXPECT_TRUE(notHttp->text().empty());
}

TEST(HttpClientTest, ReplyLongerThanTheLimitFails) {
    LocalHttpServer server;
    server.Reply("/big", 200, std::string(5000, 'x'));
    server.Start();
    // The server answers 200 with 5000 bytes, so the error can only come from the limit of 1000.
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
    // With neither a handle nor a callback, no one could learn the result, so Poll drops the
    // transfer without waiting for the server.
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
    // Both handles are dropped at once, but the callbacks keep the requests going. The inner Get
    // is called while Poll is delivering the first reply, so the client must accept new transfers
    // at that point.
    client.Get(server.url() + "/a", [&](const HttpRequest& r) {
        order += r.text();
        client.Get(server.url() + "/b", [&](const HttpRequest& r2) { order += r2.text(); });
    });
    ASSERT_TRUE(PollUntil(client, [&] { return order.size() == 2; }));
    EXPECT_EQ(order, "ab");
}

// A server with a stream route that sends `events` one by one, 20 ms apart, then ends;
// and a route that records a PUT.
struct StreamServer {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    // Atomic because the destructor sets it on the test's thread while a server thread reads it.
    std::atomic<bool> stop{false};
    // Written by the handlers on a server thread without a lock, so read them only after the
    // client has seen the reply end.
    std::string putBody, putType, putAuth, accept, method;

    explicit StreamServer(std::vector<std::string> events) {
        // The events are captured by value because the handler runs after the constructor's
        // argument is gone. Capturing this is fine while the destructor stops the server and joins
        // its thread first.
        server.Get("/stream", [this, events](const httplib::Request& req, httplib::Response& res) {
            accept = req.get_header_value("Accept");
            // Chunked sending needs no length in advance, so the client can receive the first
            // event while later ones are still to be written.
            res.set_chunked_content_provider(
                "text/event-stream", [this, events](std::size_t, httplib::DataSink& sink) {
                    for (const std::string& e : events) {
                        // Checked before each event so that shutting down need not wait for the
                        // rest of the list; returning false breaks off the reply.
                        if (stop) return false;
                        sink.write(e.data(), e.size());
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
                    // Marks the proper end of the body, which lets the client complete the request
                    // without an error.
                    sink.done();
                    return true;
                });
        });
        server.Get("/refused", [](const httplib::Request&, httplib::Response& res) {
            res.status = 401;
            res.set_content(R"({"error":"no"})", "application/json");
        });
        server.Put("/value", [this](const httplib::Request& req, httplib::Response& res) {
            method = req.method;
            putBody = req.body;
            putType = req.get_header_value("Content-Type");
            putAuth = req.get_header_value("Authorization");
            res.set_content(R"({"ok":true})", "application/json");
        });
        // The system picks a free port, so runs side by side do not collide. Binding before the
        // thread starts means that the port is known by the time url() is used.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits for the listening thread to be up, for at most about a second (500 times 2 ms).
        for (int i = 0; i < 500 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~StreamServer() {
        // The order matters: the flag ends a running stream, stop() makes the listening call
        // return, and only then can join() finish. Destroying a thread that was not joined would
        // end the program.
        stop = true;
        server.stop();
        thread.join();
    }
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }
};

TEST(HttpClientStreamTest, ChunksArriveInsidePollAsTheyComeAndTheEndCompletes) {
    StreamServer server({"event: put\ndata: [1]\n\n", "event: put\ndata: [1,2]\n\n"});
    HttpClient client;
    std::vector<std::string> data;
    EventStreamParser parser([&](const ServerSentEvent& e) { data.push_back(e.data); });
    int done = 0;
    // A chunk need not match an event, so the chunks go through the parser, which puts whole
    // events together.
    auto request = client.Stream(
        server.url("/stream"), {{"Accept", "text/event-stream"}},
        [&](std::string_view chunk) { parser.Feed(chunk); }, [&](const HttpRequest&) { ++done; });
    ASSERT_TRUE(PollUntil(client, [&] { return !data.empty(); }));
    EXPECT_EQ(done, 0);  // the first event came while the stream was still open
    ASSERT_TRUE(PollUntil(client, [&] { return done == 1; }));
    EXPECT_EQ(data, (std::vector<std::string>{"[1]", "[1,2]"}));
    EXPECT_EQ(server.accept, "text/event-stream");
    EXPECT_FALSE(request->hasError());
    EXPECT_TRUE(request->text().empty());  // a stream keeps nothing
}

TEST(HttpClientStreamTest, ARefusedStreamKeepsItsErrorBodyAndSendsNoChunk) {
    StreamServer server({});
    HttpClient client;
    int chunks = 0;
    // The body of an error reply goes to text() and not to the chunk callback, so a stream's
    // parser never sees it.
    auto request = client.Stream(server.url("/refused"), {}, [&](std::string_view) { ++chunks; });
    ASSERT_TRUE(PollUntil(client, [&] { return request->isDone(); }));
    EXPECT_EQ(chunks, 0);
    EXPECT_EQ(request->responseCode(), 401);
    EXPECT_EQ(request->text(), R"({"error":"no"})");
}

TEST(HttpClientStreamTest, CancelFromAChunkCallbackEndsTheStreamWithoutItsCompletion) {
    StreamServer server({"data: 1\n\n", "data: 2\n\n", "data: 3\n\n"});
    HttpClient client;
    int chunks = 0, done = 0;
    // Declared first because the chunk callback captures it by reference. Callbacks wait for Poll,
    // so the handle is assigned before Cancel uses it.
    std::shared_ptr<HttpRequest> request;
    request = client.Stream(
        server.url("/stream"), {},
        [&](std::string_view) {
            ++chunks;
            client.Cancel(request);
        },
        [&](const HttpRequest&) { ++done; });
    ASSERT_TRUE(PollUntil(client, [&] { return chunks > 0; }));
    // Three events 20 ms apart need about 60 ms, so these 100 or more milliseconds would reveal a
    // late chunk or completion.
    for (int i = 0; i < 100; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(chunks, 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(request->error(), "cancelled");
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpClientStreamTest, ACallbackThatCancelsAnotherTransferSilencesIt) {
    StreamServer server({});
    HttpClient client;
    int calls = 0;
    std::shared_ptr<HttpRequest> first, second;
    // Whichever ends first cancels the other, in the same Poll or in a later one.
    first = client.Get(server.url("/refused"), [&](const HttpRequest&) {
        ++calls;
        client.Cancel(second);
    });
    second = client.Get(server.url("/refused"), [&](const HttpRequest&) {
        ++calls;
        client.Cancel(first);
    });
    // A cancelled request also counts as done, so this wait ends although only one callback runs.
    ASSERT_TRUE(PollUntil(client, [&] { return first->isDone() && second->isDone(); }));
    for (int i = 0; i < 20; ++i) client.Poll();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpClientStreamTest, PutSendsJsonWithItsHeaders) {
    StreamServer server({});
    HttpClient client;
    // PutJson takes text that is already JSON, so Quote adds the quotes and escapes; é travels as
    // plain UTF-8.
    auto request = client.PutJson(server.url("/value"), Json::Quote("ann \"the\" \xC3\xA9"),
                                  {{"Authorization", "Bearer abc"}});
    ASSERT_TRUE(PollUntil(client, [&] { return request->isDone(); }));
    EXPECT_FALSE(request->hasError()) << request->error();
    EXPECT_EQ(server.method, "PUT");
    EXPECT_EQ(server.putBody, "\"ann \\\"the\\\" \xC3\xA9\"");
    // The test passes only Authorization, so the content type is added by PutJson.
    EXPECT_EQ(server.putType, "application/json");
    EXPECT_EQ(server.putAuth, "Bearer abc");
}

TEST(HttpClientStreamTest, AHeaderWithALineBreakFailsTheTransfer) {
    StreamServer server({});
    HttpClient client;
    // The line break would start a second header, X-Admin, so the whole transfer must fail.
    auto request = client.PutJson(server.url("/value"), "1",
                                  {{"Authorization", "Bearer abc\r\nX-Admin: yes"}});
    ASSERT_TRUE(PollUntil(client, [&] { return request->isDone(); }));
    EXPECT_TRUE(request->hasError());
    EXPECT_TRUE(server.putBody.empty());
}

}  // namespace
}  // namespace lanesmith::engine
