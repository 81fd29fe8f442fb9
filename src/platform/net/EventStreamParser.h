#pragma once
// Reads a server-sent event stream (text/event-stream) from chunks split anywhere, and
// hands each complete event to a handler. Lines end with "\n", "\r\n" or "\r"; a line that
// starts with ":" is a comment (a keep-alive); "event", "data", "id" and "retry" fields
// build the event, several "data" lines joined by "\n"; one space after the colon is not
// part of the value; a blank line ends the event, which is dispatched only when it has data.
// Unknown fields are ignored.
//
// A line that grows beyond the limit (a lying or broken server) puts the parser in a
// failed state: it dispatches nothing more until Reset(), and the caller should drop the
// stream.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace lanesmith::engine {

struct ServerSentEvent {
    std::string type = "message";  // the "event" field, "message" when absent
    std::string data;
    std::string id;
};

class EventStreamParser {
public:
    using Handler = std::function<void(const ServerSentEvent& event)>;

    explicit EventStreamParser(Handler handler, std::size_t maxEventBytes = 4u << 20)
        : handler_(std::move(handler)), maxBytes_(maxEventBytes) {}

    void Feed(std::string_view chunk);
    // Forgets a half-read event and a failure: for a new connection.
    void Reset();
    bool failed() const { return failed_; }
    // The last "id" seen, kept across events (and Reset) as a reconnect would send it.
    const std::string& lastEventId() const { return lastId_; }
    // The server's "retry" advice in milliseconds, 0 when none came.
    long retryMillis() const { return retry_; }

private:
    void Line(std::string_view line);
    void Dispatch();

    Handler handler_;
    std::size_t maxBytes_;
    std::string line_;           // the line read so far
    bool skipLineFeed_ = false;  // the last chunk ended on "\r"
    ServerSentEvent event_;
    bool hasData_ = false;
    std::string lastId_;
    long retry_ = 0;
    bool failed_ = false;
};

}  // namespace lanesmith::engine
