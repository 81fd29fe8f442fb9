// The HTTP layer's limits and manners: keep-alive, capped headers, clients that send too
// slowly, and the start line and options.
#include <gtest/gtest.h>

#include "ServerTestSupport.h"

namespace lanesmith::testing {
namespace {

// Moves on by one character after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// GoogleTest builds a new fixture for each test, so every test starts with a directory and
// database path of its own.
class LimitsTest : public ::testing::Test {
protected:
    TempDir dir;
    // Has to stay below dir: members are initialized in the order they are declared, and this one
    // uses dir's path.
    std::string store = "sqlite:" + (dir.path() / "server.db").string();
};

TEST_F(LimitsTest, OneConnectionServesRequestAfterRequest) {
    ServerProcess server(store);
    RawClient client(server.port());
    // Both requests go out in one send, so the second may already be in the server's buffer while
    // it handles the first, and must not be dropped with it.
    client.Send(
        "GET /orvo/ping HTTP/1.1\r\nHost: x\r\n\r\nGET /orvo/get_server_time HTTP/1.1\r\nHost: "
        "x\r\n\r\n");
    // The server keeps the connection open after its replies, so the read is ended by its time
    // limit and not by a close.
    const std::string replies = client.Read(0.5);
    EXPECT_EQ(Count(replies, "HTTP/1.1 200 OK"), 2) << replies;
    EXPECT_NE(replies.find("\"state\":1"), std::string::npos);
}

TEST_F(LimitsTest, OversizedHeadersAreRefused) {
    ServerProcess server(store);
    RawClient client(server.port());
    client.Send("GET /orvo/ping HTTP/1.1\r\nHost: x\r\nX-Filler: " + std::string(20000, 'f') +
                "\r\n\r\n");
    bool closed = false;
    const std::string reply = client.Read(5, &closed);
    // rfind with position 0 can match at the very start alone, so this tests how the reply begins
    // without searching all of it.
    EXPECT_EQ(reply.rfind("HTTP/1.1 431", 0), 0u) << reply.substr(0, 80);
    EXPECT_TRUE(closed);
}

TEST_F(LimitsTest, AMalformedRequestGetsBadRequest) {
    ServerProcess server(store);
    RawClient client(server.port());
    // The blank line completes the head, so the server has to judge the request line now and
    // cannot wait for more.
    client.Send("HELLO\r\n\r\n");
    EXPECT_EQ(client.Read(2).rfind("HTTP/1.1 400", 0), 0u);
}

TEST_F(LimitsTest, AClientThatSendsTooSlowlyIsDropped) {
    ServerProcess server(store, {"--read-timeout", "0.3"});
    RawClient client(server.port());
    // The head is complete but the body has 9 of its 40 bytes, so this shows that the time limit
    // covers the body as well.
    client.Send("POST /orvo/login HTTP/1.1\r\nHost: x\r\nContent-Length: 40\r\n\r\nusername=");
    bool closed = false;
    // Waits far longer than the server's 0.3 seconds, so that a slow machine still sees the close.
    client.Read(5, &closed);
    EXPECT_TRUE(closed);
    // The server goes on serving others.
    EXPECT_EQ(Api(server.url()).Get("/orvo/ping").body, "1");
}

TEST_F(LimitsTest, TheGameCodeAndPingPathAreSettings) {
    ServerProcess server(store, {"--game-code", "other", "--ping-path", "health/ping"});
    Api api(server.url());
    api.SignUp("ann");
    // Only the code differs between the two logins, so a state of 0 against 1 comes from the
    // setting and not from the name or password.
    auto login = [&](const char* code) {
        return api
            .Orvo("/orvo/login", {{"username", "ann"}, {"password", "secret-1"}, {"code", code}})
            .state;
    };
    EXPECT_EQ(login("lanesmith"), 0);
    EXPECT_EQ(login("other"), 1);
    EXPECT_EQ(api.Get("/health/ping").body, "1");
    // The setting moves the ping and does not add a second path: the usual one is gone.
    EXPECT_EQ(api.Get("/orvo/ping").status, 404);
}

TEST_F(LimitsTest, OnlyTheServersUserCanReadItsDatabase) {
    ServerProcess server(store);
    // Signing up writes to the database first, so that both files looked at below exist.
    Api(server.url()).SignUp("ann");
    // SQLite's write-ahead log holds pages recently written, so it needs the same protection as
    // the database itself.
    for (const char* suffix : {"", "-wal"}) {
        const auto file = dir.path() / (std::string("server.db") + suffix);
        // The mask keeps the read, write and execute bits of owner, group and others. Equality
        // then demands exactly 0600, so one extra bit for anybody fails.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << file;
    }
}

TEST_F(LimitsTest, RequestFormsOtherThanTheGamesOwnAreUnderstood) {
    ServerProcess server(store);
    Account ann = Api(server.url()).SignUp("ann");
    struct Case {
        const char* name;
        std::string request;
        std::string statusLine;
        std::string contains;  // in the whole reply
        std::string lacks;
    };
    // Stops right after the header's name: each case adds its scheme, the token, the blank line
    // and a one-digit score, which fits the Content-Length of 1.
    const std::string put = "PUT /db/qf_lb/" + ann.uid +
                            "/max_dps HTTP/1.1\r\nHost: x\r\nContent-Length: 1\r\nAuthorization: ";
    const Case cases[] = {
        {"HEAD", "HEAD /orvo/ping HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200",
         "Content-Length: 1\r\n", "\r\n\r\n1"},
        {"HEAD of a live query: headers only, no stream",
         "HEAD /db/qf_lb?orderBy=max_dps&limitToLast=3 HTTP/1.1\r\nHost: x\r\nAccept: "
         "text/event-stream\r\n\r\n",
         "HTTP/1.1 200", "application/json", "event-stream"},
        {"an absolute-form target", "GET http://x/orvo/ping HTTP/1.1\r\nHost: x\r\n\r\n",
         "HTTP/1.1 200", "\r\n\r\n1", ""},
        {"an absolute-form target with a query",
         "GET https://x:443/db/qf_lb?orderBy=max_dps&limitToLast=3 HTTP/1.1\r\nHost: x\r\n\r\n",
         "HTTP/1.1 200", "\r\n\r\n[", ""},
        {"the scheme in lower case", put + "bearer " + ann.dbToken + "\r\n\r\n7", "HTTP/1.1 200",
         "\"ok\":true", ""},
        {"the scheme in capitals, two spaces", put + "BEARER  " + ann.dbToken + "\r\n\r\n8",
         "HTTP/1.1 200", "\"ok\":true", ""},
        {"another scheme", put + "Basic " + ann.dbToken + "\r\n\r\n9", "HTTP/1.1 401", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection for each case, so that no bytes of an earlier reply can be taken for
        // this one's.
        RawClient client(server.port());
        client.Send(c.request);
        const std::string reply = client.Read(0.5);
        EXPECT_EQ(reply.rfind(c.statusLine, 0), 0u) << reply;
        EXPECT_NE(reply.find(c.contains), std::string::npos) << reply;
        // An empty string is found in any text, so a case with nothing to rule out has to skip
        // this check.
        if (!c.lacks.empty()) {
            EXPECT_EQ(reply.find(c.lacks), std::string::npos) << reply;
        }
    }
}

TEST_F(LimitsTest, AStreamWhoseReaderStopsReadingIsEnded) {
    ServerProcess server(store);
    Api api(server.url());
    // A big result, so that each event is some kilobytes.
    std::vector<Account> players;
    // The query below asks for up to 100 players, so all 60 with their 30-letter names are in each
    // event once they have scores.
    for (int i = 0; i < 60; ++i) {
        players.push_back(api.SignUp("player" + std::to_string(i)));
        ASSERT_EQ(api.Write(players.back(), "name", "\"" + std::string(30, 'n') + "\""), 200);
    }
    // A reader with a tiny receive window that reads nothing.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The buffer is set before connect because the window is agreed on during the handshake, hence
    // a bare socket here.
    const int small = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(static_cast<uint16_t>(server.port()));
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string request =
        "GET /db/qf_lb?orderBy=max_dps&limitToLast=100 HTTP/1.1\r\nHost: x\r\n"
        "Accept: text/event-stream\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    // Every write a new best, so every one is an event of about 6 KB: 1.8 MB unread in all.
    for (int round = 0; round < 5; ++round)
        for (auto& player : players)
            ASSERT_EQ(api.Write(player, "max_dps", std::to_string(round * 100 + 1)), 200);
    // What was queued arrives, and then the end: the server gave up on the reader.
    bool ended = false;
    // The writes above must all succeed while nobody reads; only now is the socket drained, for at
    // most 10 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[65536];
        // Zero is an orderly close and a negative result a reset; either means that the server
        // ended the stream. A positive count is queued data, read and thrown away.
        ended = ::recv(fd, buffer, sizeof buffer, 0) <= 0;
    }
    ::close(fd);
    EXPECT_TRUE(ended);
}

TEST_F(LimitsTest, AStreamAskedForOverHttp10IsPlainBytesUntilTheClose) {
    ServerProcess server(store);
    RawClient client(server.port());
    // HTTP/1.0 has no chunked encoding and does not require a Host header; the end of the body is
    // the close of the connection.
    client.Send(
        "GET /db/qf_lb?orderBy=max_dps&limitToLast=3 HTTP/1.0\r\nAccept: "
        "text/event-stream\r\n\r\n");
    const std::string reply = client.Read(1);
    EXPECT_EQ(reply.rfind("HTTP/1.0 200", 0), 0u) << reply;
    EXPECT_EQ(reply.find("chunked"), std::string::npos) << reply;
    // The event must follow the blank line directly. With chunked encoding a line giving the
    // chunk's size would stand between them.
    EXPECT_NE(reply.find("\r\n\r\nevent: put\ndata: []\n\n"), std::string::npos) << reply;
}

TEST(ServerCommandLineTest, BadOptionsAndAMissingStoreEndWithAClearMessage) {
    // Status 2 is for an option that cannot be accepted, 1 for a well-formed store address whose
    // store cannot be opened.
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    TempDir dir;
    // A plain file used as if it were a directory, so that no database can be created beneath it,
    // whichever user runs the test.
    const std::string notADir = (dir.path() / "file").string();
    { std::ofstream(notADir) << "x"; }
    const Case cases[] = {
        {{"--listen", "nowhere"}, 2},
        {{"--store", "mysql://x"}, 2},
        {{"--threads", "0"}, 2},
        {{"--store", "sqlite:" + notADir + "/server.db"}, 1},
        {{"--store", "redis://127.0.0.1:" + std::to_string(FreeLoopbackPort())}, 1},
    };
    for (const Case& c : cases) {
        // The last argument is the value under test, which tells the cases apart in a failure
        // message.
        SCOPED_TRACE(c.args.back());
        ChildProcess process(LANESMITH_SERVER_BINARY, c.args);
        EXPECT_EQ(process.Stop(0, 20), c.status);
    }
    ChildProcess help(LANESMITH_SERVER_BINARY, {"--help"});
    // Both texts must be on the same line of the help: the one that names the option also shows
    // the form of its value.
    EXPECT_NE(help.WaitForLine("--store").find("sqlite:PATH"), std::string::npos);
}

}  // namespace
}  // namespace lanesmith::testing
