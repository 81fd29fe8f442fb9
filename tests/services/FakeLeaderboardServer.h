/*
 * Runs an HTTP server on its own thread and keeps accounts, tokens, credentials and records in
 * maps under one mutex, shared by the route handlers and the test's thread. An access token leads
 * to an account name; the sign-in exchange turns it into a database credential that leads to a
 * uid, and a record write is accepted only for that uid. Writes raise a version number and wake
 * the open streams, which compare it with the version they last sent. IssueToken and Result touch
 * the maps without locking, so their callers must hold the mutex, which cannot be locked twice by
 * one thread.
 */
#pragma once
// A small server on 127.0.0.1 that speaks the game server's account, sign-in and
// leaderboard routes, for the leaderboard client's tests: accounts and tokens in memory,
// records under "qf_lb", live queries as server-sent events that push the whole result
// again after every write. Tests can refuse or stall the sign-in exchange and drop every
// open stream.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace lanesmith::testing {

class FakeLeaderboardServer {
public:
    // A field missing from values means that the player is not on that board at all, which differs
    // from a score of 0: Result leaves the record out and the rank route answers 404.
    struct Record {
        std::string name;
        std::map<std::string, double> values;  // max_dps, max_combo, earn_gold
    };

    FakeLeaderboardServer() {
        // One request per connection: a kept-alive connection would hold stop() for seconds.
        server_.set_keep_alive_max_count(1);
        Routes();
        // Binding is separate from listening, so the port is known, and a failure can be thrown to
        // the test, before the thread exists.
        port_ = server_.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("cannot bind the fake leaderboard server");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Waits up to about one second (500 times 2 ms) for the listening loop, so that the first
        // request, or an early stop(), meets a running server.
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The order matters: the flag and the wake-up first release handlers that wait on changed_,
    // then stop() ends the listening, and the join makes sure the thread is gone before the
    // members are destroyed. Without the flag a stalled sign-in would hold up the end for as long
    // as three seconds.
    ~FakeLeaderboardServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        server_.stop();
        thread_.join();
    }
    // The thread and the route handlers hold this, so the object must stay where it was built.
    FakeLeaderboardServer(const FakeLeaderboardServer&) = delete;
    FakeLeaderboardServer& operator=(const FakeLeaderboardServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // An account with a valid access token, as a login would leave it.
    std::string AddAccount(const std::string& name, const std::string& password) {
        std::lock_guard lock(mutex_);
        // A name that exists gets the new password, and its earlier tokens keep working.
        passwords_[name] = password;
        return IssueToken(name);
    }
    // Replaces the whole record, so scores may fall or vanish, unlike the PUT route, which only
    // lets them rise. The lock is released before the wake-up, so a woken stream can take it at
    // once.
    void SetRecord(const std::string& uid, Record record) {
        {
            std::lock_guard lock(mutex_);
            records_[uid] = std::move(record);
            ++version_;
        }
        changed_.notify_all();
    }
    // Returns a copy made under the lock, so a test can read it while handlers go on writing.
    std::optional<Record> RecordOf(const std::string& uid) {
        std::lock_guard lock(mutex_);
        auto it = records_.find(uid);
        if (it == records_.end()) return std::nullopt;
        return it->second;
    }
    // Closes every open stream (as a restarting server would).
    void DropStreams() {
        {
            std::lock_guard lock(mutex_);
            ++drops_;
        }
        changed_.notify_all();
    }
    // Every database credential stops working, as when they expire.
    void ExpireCredentials() {
        std::lock_guard lock(mutex_);
        // Access tokens stay valid, so a client can get a working credential again through the
        // sign-in exchange.
        credentials_.clear();
    }
    // Stalling wins when both are set, because the handler refuses only if it does not stall.
    void SetSignInMode(bool refuse, bool stall) {
        std::lock_guard lock(mutex_);
        refuseSignIn_ = refuse;
        stallSignIn_ = stall;
    }
    // The next queries fail with 500 instead of streaming.
    void SetQueriesBroken(bool broken) {
        std::lock_guard lock(mutex_);
        // Read only when a query arrives; streams already open go on until DropStreams ends them.
        queriesBroken_ = broken;
    }
    // The next place requests fail with 503, as a server that is down behind its proxy.
    void SetRanksBroken(bool broken) {
        std::lock_guard lock(mutex_);
        ranksBroken_ = broken;
    }
    // These counters are atomic and need no lock. Writes and sign-ins are counted before they are
    // checked, so refused ones count too, whereas a query refused as broken does not count as an
    // opened stream.
    int puts() const { return puts_; }
    int streamsOpened() const { return streamsOpened_; }
    int signIns() const { return signIns_; }
    std::vector<std::string> putPaths() {
        std::lock_guard lock(mutex_);
        return putPaths_;
    }

private:
    static std::string UidOf(const std::string& name) { return "u-" + name; }

    std::string IssueToken(const std::string& name) {
        // The counter makes tokens differ even for one account: "tok1-ann", then "tok2-ann".
        // Issuing a new one does not end the older ones.
        const std::string token = "tok" + std::to_string(++tokens_) + "-" + name;
        tokenOwner_[token] = name;
        return token;
    }

    // A refusal is told by state 0 in the body, not by the HTTP status; with state 1, msg carries
    // the token. The text goes in unescaped, so it must hold no quotes or backslashes.
    static void Reply(httplib::Response& res, int state, const std::string& msg) {
        res.set_content("{\"state\":" + std::to_string(state) + ",\"msg\":\"" + msg + "\"}",
                        "application/json");
    }

    // Builds the JSON array of the records with the highest values of one field, in ascending
    // order with the best last; equal values are ordered by uid. With values 10 to 60 in steps of
    // ten and a limit of 5, the 10 is cut from the front and 20 to 60 remain.
    std::string Result(const std::string& field, std::size_t limit) {
        std::vector<std::pair<double, std::string>> order;
        for (auto& [uid, record] : records_)
            if (record.values.count(field)) order.emplace_back(record.values.at(field), uid);
        std::sort(order.begin(), order.end());
        if (order.size() > limit) order.erase(order.begin(), order.end() - limit);
        std::ostringstream out;
        // 17 significant digits are enough for a double to come back as exactly the same value.
        out.precision(17);
        out << "[";
        for (std::size_t i = 0; i < order.size(); ++i) {
            const Record& record = records_.at(order[i].second);
            out << (i ? "," : "") << "{\"uid\":\"" << order[i].second << "\",\"name\":\""
                << record.name << "\"";
            for (auto& [key, value] : record.values) out << ",\"" << key << "\":" << value;
            out << "}";
        }
        out << "]";
        return out.str();
    }

    void Routes() {
        server_.Post("/orvo/login", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            auto it = passwords_.find(req.get_param_value("username"));
            if (it == passwords_.end() || it->second != req.get_param_value("password"))
                return Reply(res, 0, "wrong username or password");
            Reply(res, 1, IssueToken(it->first));
        });
        server_.Post("/orvo/register", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            const std::string name = req.get_param_value("username");
            if (passwords_.count(name)) return Reply(res, 0, "username already taken");
            passwords_[name] = req.get_param_value("password");
            Reply(res, 1, IssueToken(name));
        });
        server_.Post("/orvo/authenticate",
                     [this](const httplib::Request& req, httplib::Response& res) {
                         std::lock_guard lock(mutex_);
                         auto it = tokenOwner_.find(req.get_param_value("access_token"));
                         if (it == tokenOwner_.end()) return Reply(res, 0, "unknown token");
                         // Copied before the erase, which ends the life of the entry that it
                         // points to. The old token stops working and the answer carries its
                         // replacement.
                         const std::string name = it->second;
                         tokenOwner_.erase(it);
                         Reply(res, 1, IssueToken(name));
                     });
        server_.Post("/auth/signin", [this](const httplib::Request& req, httplib::Response& res) {
            bool stall = false;
            {
                std::lock_guard lock(mutex_);
                ++signIns_;
                stall = stallSignIn_;
                auto it = tokenOwner_.find(req.get_param_value("id_token"));
                // Past this check, when not stalling, the token is known to exist, so the iterator
                // may be used below.
                if (!stall && (refuseSignIn_ || it == tokenOwner_.end())) {
                    res.status = 401;
                    res.set_content(R"({"error":"unknown token"})", "application/json");
                    return;
                }
                if (!stall) {
                    const std::string name = it->second;
                    // The same text for an account at each sign-in, so after ExpireCredentials a
                    // new sign-in makes that very credential valid again.
                    const std::string credential = "db-" + name;
                    credentials_[credential] = UidOf(name);
                    res.set_content("{\"uid\":\"" + UidOf(name) + "\",\"name\":\"" + name +
                                        "\",\"db_token\":\"" + credential +
                                        "\",\"expires_in\":3600}",
                                    "application/json");
                    return;
                }
            }
            // Never answers in time: the client's own limit must end the wait.
            std::unique_lock lock(mutex_);
            // The wait gives up the mutex, so other routes keep answering meanwhile, and it ends
            // early when the server is being destroyed.
            changed_.wait_for(lock, std::chrono::seconds(3), [this] { return stopping_; });
            res.status = 503;
        });
        server_.Put(R"(/db/qf_lb/([^/]+)/([^/]+))", [this](const httplib::Request& req,
                                                           httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                ++puts_;
                putPaths_.push_back(req.path);
                std::string auth = req.get_header_value("Authorization");
                // rfind with position 0 tests whether the header starts with "Bearer "; 7 is the
                // length of that prefix. An unknown credential gives 401, a known one used on
                // another player's record 403.
                auto it = auth.rfind("Bearer ", 0) == 0 ? credentials_.find(auth.substr(7))
                                                        : credentials_.end();
                if (it == credentials_.end()) {
                    res.status = 401;
                    return;
                }
                if (it->second != req.matches[1]) {
                    res.status = 403;
                    return;
                }
                Record& record = records_[req.matches[1]];
                // A name arrives as a JSON string, so its first and last characters, the quotes,
                // are cut off. A score only replaces a lower one: after 20, a 15 leaves 20. A
                // field not yet there starts at 0.
                const std::string field = req.matches[2];
                if (field == "name")
                    record.name = req.body.substr(1, req.body.size() - 2);
                else
                    record.values[field] = std::max(record.values[field], std::stod(req.body));
                ++version_;
            }
            changed_.notify_all();
            res.set_content(R"({"ok":true})", "application/json");
        });
        server_.Get("/db/qf_lb", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string field = req.get_param_value("orderBy");
            const std::size_t limit = std::stoul(req.get_param_value("limitToLast"));
            {
                std::lock_guard lock(mutex_);
                if (queriesBroken_) {
                    res.status = 500;
                    return;
                }
                ++streamsOpened_;
            }
            // httplib calls this provider again and again until it returns false. The captured
            // sent and drops belong to one stream and last between calls; sent starts at -1, which
            // no version equals, so a new stream gets the current result at once, even an empty
            // one.
            res.set_chunked_content_provider(
                "text/event-stream", [this, field, limit, sent = -1, drops = -1](
                                         std::size_t, httplib::DataSink& sink) mutable {
                    std::unique_lock lock(mutex_);
                    // Taken at the first call, so that earlier drops do not close a stream opened
                    // after them.
                    if (drops < 0) drops = drops_;
                    // The limit of 50 ms makes the stream send a keep-alive when nothing changes,
                    // rather than stay silent until the next write.
                    changed_.wait_for(lock, std::chrono::milliseconds(50), [&] {
                        return stopping_ || version_ != sent || drops_ != drops;
                    });
                    if (stopping_ || drops_ != drops) return false;
                    if (version_ != sent) {
                        sent = version_;
                        const std::string event =
                            "event: put\ndata: " + Result(field, limit) + "\n\n";
                        // The event text is complete, so the lock is released before writing: a
                        // slow client must not hold up the other handlers.
                        lock.unlock();
                        return sink.write(event.data(), event.size());
                    }
                    lock.unlock();
                    // A line that starts with a colon is a comment in server-sent events, so the
                    // client gets bytes but no event.
                    static const std::string keepAlive = ": keep-alive\n\n";
                    return sink.write(keepAlive.data(), keepAlive.size());
                });
        });
        server_.Get("/rank/qf_lb", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            if (ranksBroken_) {
                res.status = 503;
                return;
            }
            const std::string field = req.get_param_value("orderBy");
            auto it = records_.find(req.get_param_value("uid"));
            if (it == records_.end() || !it->second.values.count(field)) {
                res.status = 404;
                res.set_content(R"({"error":"no record"})", "application/json");
                return;
            }
            const double value = it->second.values.at(field);
            // The rank is one more than the number of strictly higher values, so equal scores
            // share a place. For 30, 20, 20 and 10 the ranks are 1, 2, 2 and 4, and the total is
            // 4.
            int rank = 1, total = 0;
            for (auto& [uid, record] : records_)
                if (record.values.count(field)) {
                    ++total;
                    rank += record.values.at(field) > value;
                }
            res.set_content("{\"uid\":\"" + it->first + "\",\"rank\":" + std::to_string(rank) +
                                ",\"value\":" + std::to_string(value) +
                                ",\"total\":" + std::to_string(total) + "}",
                            "application/json");
        });
    }

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool refuseSignIn_ = false;
    bool stallSignIn_ = false;
    bool queriesBroken_ = false;
    bool ranksBroken_ = false;
    // Streams test it for being different from the version they sent, so several writes between
    // two looks give a single event with the latest result.
    int version_ = 0;
    // A count instead of a flag: a stream compares it with the value it started from, so nothing
    // has to be reset after a drop.
    int drops_ = 0;
    int tokens_ = 0;
    std::atomic<int> puts_{0};
    std::atomic<int> streamsOpened_{0};
    std::atomic<int> signIns_{0};
    std::map<std::string, std::string> passwords_;
    std::map<std::string, std::string> tokenOwner_;
    std::map<std::string, std::string> credentials_;  // credential -> uid
    std::map<std::string, Record> records_;
    std::vector<std::string> putPaths_;
};

}  // namespace lanesmith::testing
