// Floods of idle and slow connections: caps in all and per address, the oldest idle
// keep-alive connection shed first, refusals logged sparingly, and the descriptor limit
// raised at start.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "ServerTestSupport.h"

namespace lanesmith::testing {
namespace {

using Peers = std::vector<std::unique_ptr<RawClient>>;

void Open(Peers& peers, const std::string& from, int port, int count,
          const std::string& send = "") {
    for (int i = 0; i < count; ++i) {
        peers.push_back(std::make_unique<RawClient>(port, from));
        if (!send.empty()) peers.back()->Send(send);
    }
}

// The server has taken its connections in once a request on a new one is answered: they
// are accepted in order, and the probe came last. The probe asks the server to close it
// and waits for that, so that it is no longer counted against the caps when this returns
// (a probe the client closed would count until the server saw its end).
void Settle(int port) {
    RawClient probe(port, "127.0.0.250");
    probe.Send("GET /orvo/ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(probe.ReadHead(5).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_TRUE(probe.ClosedByServer(10));
}

// Until no socket of `port` in `state` (/proc/net/tcp's hex code) has bytes or connections
// waiting in its receive queue.
void WaitUntilNoneQueued(int port, const std::string& state) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream table("/proc/net/tcp");
        std::string line;
        std::getline(table, line);  // the heading
        bool queued = false;
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, socketState, queues;
            fields >> slot >> local >> remote >> socketState >> queues;
            const int localPort = std::stoi(local.substr(local.find(':') + 1), nullptr, 16);
            const auto rx = std::stoul(queues.substr(queues.find(':') + 1), nullptr, 16);
            if (localPort == port && socketState == state && rx > 0) queued = true;
        }
        if (!queued) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Until the server has read every byte sent to `port` (each established connection's receive
// queue is empty), so that what it knows of each connection is what was sent.
void WaitUntilReadByServer(int port) {
    WaitUntilNoneQueued(port, "01");
}

// Until no connection to `port` waits in a listening socket's accept queue: with an accept
// loop per thread, an answer on one connection says nothing of connections another loop has
// yet to accept.
void WaitUntilAccepted(int port) {
    WaitUntilNoneQueued(port, "0A");
}

const std::string kSlowHeader = "GET /orvo/ping HTTP/1.1\r\nHost: x\r\n";  // never finished

class ConnectionFloodTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string store = "sqlite:" + (dir.path() / "server.db").string();
};

TEST_F(ConnectionFloodTest, IdleConnectionsMakeWayForNewOnesOldestFirst) {
    ServerProcess server(store, {"--max-connections", "30", "--max-connections-per-address", "10"});
    const int port = server.port();
    Peers idle;
    // One address at its cap: its own oldest idle connection is shed for its next one.
    Open(idle, "127.0.0.2", port, 1);
    Settle(port);
    Open(idle, "127.0.0.2", port, 9);
    Settle(port);
    RawClient next(port, "127.0.0.2");
    EXPECT_TRUE(next.Ping());
    EXPECT_TRUE(idle.front()->ClosedByServer());
    for (std::size_t i = 1; i < idle.size(); ++i) EXPECT_FALSE(idle[i]->ClosedNow()) << i;

    // All at the cap: the oldest idle one anywhere is shed, one of the first address's.
    Open(idle, "127.0.0.3", port, 10);
    Open(idle, "127.0.0.4", port, 10);
    WaitUntilAccepted(port);
    EXPECT_TRUE(next.Ping());  // 30 open now, all taken in
    RawClient newcomer(port, "127.0.0.5");
    EXPECT_TRUE(newcomer.Ping());
    int closed = 0;
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
         closed == 0 && std::chrono::steady_clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        closed = 0;
        for (std::size_t i = 1; i < 10; ++i) closed += idle[i]->ClosedNow();
    }
    EXPECT_EQ(closed, 1);
    for (std::size_t i = 10; i < idle.size(); ++i) EXPECT_FALSE(idle[i]->ClosedNow()) << i;
}

TEST_F(ConnectionFloodTest, SlowRequestsFillingTheCapGetNewConnectionsRefusedAndLoggedSparingly) {
    ServerProcess server(store, {"--max-connections", "20", "--max-connections-per-address", "8"},
                         true);
    const int port = server.port();
    Peers slow;
    Open(slow, "127.0.0.6", port, 8, kSlowHeader);
    Settle(port);
    WaitUntilReadByServer(port);
    // The address has its share, none of it idle: more from it are turned away at once…
    const auto refusalsStarted = std::chrono::steady_clock::now();
    for (int i = 0; i < 30; ++i) {
        RawClient extra(port, "127.0.0.6");
        EXPECT_TRUE(extra.ClosedByServer()) << i;
    }
    const auto refusalSeconds = std::chrono::duration_cast<std::chrono::seconds>(
                                    std::chrono::steady_clock::now() - refusalsStarted)
                                    .count();
    // …while another address is served.
    RawClient other(port, "127.0.0.7");
    EXPECT_TRUE(other.Ping());
    ASSERT_EQ(server.Stop(), 0);
    int lines = 0;
    const std::string& log = server.output();
    for (auto at = log.find("refusing connections"); at != std::string::npos;
         at = log.find("refusing connections", at + 1))
        ++lines;
    EXPECT_GE(lines, 1);
    // At most a line a second however many refusals come: on a busy machine the 30 may
    // take longer than a second, hence the allowance for the time they took.
    EXPECT_LT(lines, 30) << log;
    EXPECT_LE(lines, refusalSeconds + 2) << log;
}

TEST_F(ConnectionFloodTest, TheDescriptorLimitIsRaisedAsFarAsAllowed) {
    // A soft limit of 200 with room above it, as many hosts start services.
    ChildProcess server("/usr/bin/prlimit",
                        {"--nofile=200:2000", LANESMITH_SERVER_BINARY, "--listen", "127.0.0.1:0",
                         "--store", store, "--threads", "2", "--workers", "2"});
    const std::string line = server.WaitForLine("listening on http://");
    EXPECT_NE(line.find("up to 1872 connections"), std::string::npos) << line;
    const auto at = line.find("127.0.0.1:") + 10;
    const int port = std::stoi(line.substr(at));
    Peers idle;
    for (int a = 0; a < 5; ++a) Open(idle, "127.0.1." + std::to_string(a + 1), port, 50);
    RawClient late(port, "127.0.2.1");
    EXPECT_TRUE(late.Ping());
}

}  // namespace
}  // namespace lanesmith::testing
