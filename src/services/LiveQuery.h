#pragma once
// One ordered, limited live query of the leaderboard database, read as a server-sent
// event stream: every "put" event carries the whole current result, a JSON array of the
// records in ascending order of the ordered field. The listener hears each result, and an
// error for a result it cannot use (the server refused the query, or sent something that
// is not such an array); a stream that drops is opened again after a growing pause
// (ReconnectBackoff), and the listener hears nothing meanwhile, so what it shows stays.
//
// The owner polls the HTTP client and calls Tick each frame; everything runs on the main
// thread, inside those calls.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/EventStreamParser.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Json.h"
#include "services/ReconnectBackoff.h"

namespace lanesmith {

class LiveQuery {
public:
    struct Update {
        bool error = false;
        std::vector<engine::Json> children;  // in the order the server sent them
    };
    using Listener = std::function<void(const Update& update)>;

    LiveQuery(engine::HttpClient& http, std::string url, Listener listener,
              ReconnectBackoff backoff = ReconnectBackoff());
    ~LiveQuery();
    LiveQuery(const LiveQuery&) = delete;
    LiveQuery& operator=(const LiveQuery&) = delete;

    // Opens the stream now. `now` is the caller's clock in seconds (real time).
    void Start(double now);
    // Opens the stream again when its pause is over.
    void Tick(double now);
    void Stop();

    bool isStreaming() const { return request_ && !request_->isDone(); }
    // A result has come on the stream now open: the board shown is the server's.
    bool connected() const { return connected_; }
    // The stream is down, or has not answered since it dropped or was refused (the first
    // attempt, still waiting for its answer, has not failed yet).
    bool failed() const { return !connected_ && (connects_ > 1 || !isStreaming()); }
    // How many times the stream was opened.
    int connects() const { return connects_; }
    // When the next attempt is due, while the stream is down.
    double reconnectAt() const { return reconnectAt_; }
    const std::string& url() const { return url_; }

private:
    void Open();
    void OnEvent(const engine::ServerSentEvent& event);
    void OnClosed(const engine::HttpRequest& request);

    engine::HttpClient& http_;
    std::string url_;
    Listener listener_;
    ReconnectBackoff backoff_;
    engine::EventStreamParser parser_;
    std::shared_ptr<engine::HttpRequest> request_;
    double now_ = 0;
    double reconnectAt_ = -1;  // < 0: no attempt pending
    int connects_ = 0;
    bool stopped_ = true;
    bool refusedLogged_ = false;
    bool connected_ = false;
};

}  // namespace lanesmith
