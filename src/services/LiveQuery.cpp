/*
 * Keeps one event stream open and turns its "put" events into listener updates. Start and Tick
 * lead to Open, whose chunks pass through parser_ to OnEvent. A stream that ends, or that the
 * parser gives up on, only sets reconnectAt_; the next Tick at or past that time opens it again.
 */
#include "services/LiveQuery.h"

#include "platform/engine/Log.h"

namespace lanesmith {

using engine::Log;

LiveQuery::LiveQuery(engine::HttpClient& http, std::string url, Listener listener,
                     ReconnectBackoff backoff)
    : http_(http),
      url_(std::move(url)),
      listener_(std::move(listener)),
      backoff_(std::move(backoff)),
      parser_([this](const engine::ServerSentEvent& event) { OnEvent(event); }) {}

LiveQuery::~LiveQuery() {
    Stop();
}

void LiveQuery::Start(double now) {
    now_ = now;
    stopped_ = false;
    backoff_.Reset();
    Open();
}

void LiveQuery::Stop() {
    stopped_ = true;
    connected_ = false;
    reconnectAt_ = -1;
    if (request_) http_.Cancel(request_);
    request_.reset();
}

void LiveQuery::Tick(double now) {
    now_ = now;
    if (!stopped_ && reconnectAt_ >= 0 && now >= reconnectAt_) Open();
}

void LiveQuery::Open() {
    reconnectAt_ = -1;
    connected_ = false;
    // A dropped stream can leave half an event behind, which must not be joined to the first bytes
    // of the new one.
    parser_.Reset();
    ++connects_;
    request_ = http_.Stream(
        url_, {{"Accept", "text/event-stream"}},
        [this](std::string_view chunk) {
            parser_.Feed(chunk);
            // A stream that sends one endless line is not a stream to keep.
            if (parser_.failed() && request_) {
                Log::Warning("Leaderboard: a live query sent an over-long event; reconnecting");
                http_.Cancel(request_);
                request_.reset();
                connected_ = false;
                reconnectAt_ = now_ + backoff_.NextDelay();
            }
        },
        [this](const engine::HttpRequest& request) { OnClosed(request); });
}

void LiveQuery::OnEvent(const engine::ServerSentEvent& event) {
    if (event.type != "put") return;
    Update update;
    const auto json = engine::Json::Parse(event.data);
    // Text that does not parse and JSON that is not an array, null included, both report an error;
    // the stream stays open, so a later array sets connected_ again.
    connected_ = json && json->IsArray();
    if (!connected_) {
        update.error = true;
    } else {
        update.children = json->Elements();
        backoff_.Reset();  // a working stream: a later drop starts the pauses from 1 s
    }
    if (listener_) listener_(update);
}

void LiveQuery::OnClosed(const engine::HttpRequest& request) {
    request_.reset();
    connected_ = false;
    if (stopped_) return;
    // Only 4xx reaches the listener, at every refusal: 404 sends an error update, while 503 or a
    // lost connection just schedules the retry below.
    if (request.responseCode() >= 400 && request.responseCode() < 500) {
        // The server refused this query: say so once, and keep trying slowly.
        if (!refusedLogged_)
            Log::Warning("Leaderboard: the server refused a live query (HTTP " +
                         std::to_string(request.responseCode()) + ")");
        refusedLogged_ = true;
        Update update;
        update.error = true;
        if (listener_) listener_(update);
    }
    reconnectAt_ = now_ + backoff_.NextDelay();
}

}  // namespace lanesmith
