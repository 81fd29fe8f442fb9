#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/EventStreamParser.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Json.h"

namespace lanesmith::engine {
namespace {

std::vector<ServerSentEvent> ParseAll(const std::vector<std::string>& chunks) {
    std::vector<ServerSentEvent> events;
    EventStreamParser parser([&](const ServerSentEvent& e) { events.push_back(e); });
    for (const std::string& chunk : chunks) parser.Feed(chunk);
    return events;
}

std::string Describe(const std::vector<ServerSentEvent>& events) {
    std::string out;
    for (const auto& e : events) out += "[" + e.type + "|" + e.data + "|" + e.id + "]";
    return out;
}

TEST(EventStreamParserTest, EventsFromChunksSplitAnywhere) {
    struct Case {
        const char* name;
        std::vector<std::string> chunks;
        const char* events;
    };
    const Case cases[] = {
        {"one event", {"event: put\ndata: [1]\n\n"}, "[put|[1]|]"},
        {"no event line is a message", {"data: x\n\n"}, "[message|x|]"},
        {"split in every field", {"ev", "ent: p", "ut\nda", "ta: [", "1]\n", "\n"}, "[put|[1]|]"},
        {"CRLF", {"event: put\r\ndata: a\r\n\r\n"}, "[put|a|]"},
        {"CR alone", {"data: a\r\rdata: b\r\r"}, "[message|a|][message|b|]"},
        {"CRLF split between chunks", {"data: a\r", "\n\r", "\n"}, "[message|a|]"},
        {"comments are keep-alives", {": keep-alive\n\n: x\ndata: 1\n\n"}, "[message|1|]"},
        {"data lines join", {"data: a\ndata:b\ndata\n\n"}, "[message|a\nb\n|]"},
        {"one space only is dropped", {"data:  two\n\n"}, "[message| two|]"},
        {"no data: nothing to dispatch", {"event: put\n\n"}, ""},
        {"an unfinished event waits", {"data: a\n"}, ""},
        {"id is kept for later events",
         {"id: 7\ndata: a\n\ndata: b\n\n"},
         "[message|a|7][message|b|7]"},
        {"unknown fields are ignored", {"foo: bar\ndata: a\n\n"}, "[message|a|]"},
        {"event type resets", {"event: put\ndata: a\n\ndata: b\n\n"}, "[put|a|][message|b|]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Describe(ParseAll(c.chunks)), c.events) << c.name;
}

TEST(EventStreamParserTest, AnEndlessLineFailsTheStreamUntilReset) {
    std::vector<ServerSentEvent> events;
    EventStreamParser parser([&](const ServerSentEvent& e) { events.push_back(e); }, 64);
    parser.Feed("data: " + std::string(100, 'x'));
    EXPECT_TRUE(parser.failed());
    parser.Feed("\n\ndata: after\n\n");
    EXPECT_TRUE(events.empty());
    parser.Reset();
    parser.Feed("retry: 1500\ndata: fresh\n\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, "fresh");
    EXPECT_EQ(parser.retryMillis(), 1500);
}

// Polls until `done` or a few real seconds.
template <class Pred>
bool PollUntil(HttpClient& client, Pred done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

// A server with a stream route that sends `events` one by one, 20 ms apart, then ends;
// and a route that records a PUT.
struct StreamServer {
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::atomic<bool> stop{false};
    std::string putBody, putType, putAuth, accept, method;

    explicit StreamServer(std::vector<std::string> events) {
        server.Get("/stream", [this, events](const httplib::Request& req, httplib::Response& res) {
            accept = req.get_header_value("Accept");
            res.set_chunked_content_provider(
                "text/event-stream", [this, events](std::size_t, httplib::DataSink& sink) {
                    for (const std::string& e : events) {
                        if (stop) return false;
                        sink.write(e.data(), e.size());
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                    }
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
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 500 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~StreamServer() {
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
    std::shared_ptr<HttpRequest> request;
    request = client.Stream(
        server.url("/stream"), {},
        [&](std::string_view) {
            ++chunks;
            client.Cancel(request);
        },
        [&](const HttpRequest&) { ++done; });
    ASSERT_TRUE(PollUntil(client, [&] { return chunks > 0; }));
    for (int i = 0; i < 100; ++i) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(chunks, 1);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(request->error(), "cancelled");
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST(HttpClientStreamTest, PutSendsJsonWithItsHeaders) {
    StreamServer server({});
    HttpClient client;
    auto request = client.PutJson(server.url("/value"), Json::Quote("ann \"the\" \xC3\xA9"),
                                  {{"Authorization", "Bearer abc"}});
    ASSERT_TRUE(PollUntil(client, [&] { return request->isDone(); }));
    EXPECT_FALSE(request->hasError()) << request->error();
    EXPECT_EQ(server.method, "PUT");
    EXPECT_EQ(server.putBody, "\"ann \\\"the\\\" \xC3\xA9\"");
    EXPECT_EQ(server.putType, "application/json");
    EXPECT_EQ(server.putAuth, "Bearer abc");
}

TEST(HttpClientStreamTest, AHeaderWithALineBreakFailsTheTransfer) {
    StreamServer server({});
    HttpClient client;
    auto request = client.PutJson(server.url("/value"), "1",
                                  {{"Authorization", "Bearer abc\r\nX-Admin: yes"}});
    ASSERT_TRUE(PollUntil(client, [&] { return request->isDone(); }));
    EXPECT_TRUE(request->hasError());
    EXPECT_TRUE(server.putBody.empty());
}

TEST(JsonWriteTest, NumbersAndStrings) {
    EXPECT_EQ(Json::Number(12.5), "12.5");
    EXPECT_EQ(Json::Number(3), "3.0");
    EXPECT_EQ(Json::Number(1e300), "1e+300");
    EXPECT_FALSE(Json::Number(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Json::Number(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(Json::Quote("a\nb"), "\"a\\nb\"");
    EXPECT_EQ(Json::Quote("\xFF"), "\"\xEF\xBF\xBD\"");  // broken UTF-8 is replaced
}

}  // namespace
}  // namespace lanesmith::engine
