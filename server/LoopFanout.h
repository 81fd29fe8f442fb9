#pragma once
// Handing query results to the streams of one event loop. A result goes to at most a slice
// of streams at a time; the rest follow in later turns of the loop, so the loop's other work
// (the answers to requests) never waits behind a whole fan-out. A newer result arriving
// meanwhile takes the place of the one being handed out, and the round goes on from where it
// was to every stream, so none is starved and each ends up with the newest.
// Everything here runs on the loop's own thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lanesmith::server {

// One server-sent event, framed once as an HTTP/1.1 chunk (its size in hex, CRLF, the
// text, CRLF) for every stream that sends it; an HTTP/1.0 stream sends the bare text.
class EventChunk {
public:
    explicit EventChunk(std::string_view text);
    std::string_view Chunk() const { return bytes_; }
    std::string_view Text() const {
        return std::string_view(bytes_).substr(textStart_, bytes_.size() - textStart_ - 2);
    }

private:
    std::string bytes_;
    std::size_t textStart_ = 0;
};

// A query result as an event, numbered in the order results were made.
struct LiveEvent {
    std::uint64_t number = 0;
    std::shared_ptr<const EventChunk> chunk;
};

// The receiving end of a stream, implemented by the HTTP connection.
class EventSink {
public:
    virtual ~EventSink() = default;
    // One server-sent event, newer than any sent before. It must only start a write, never
    // end the stream at once (a fan-out is walking the list). A sink that keeps the event
    // past the call (its reader is behind) copies the pointer.
    virtual void Send(const std::shared_ptr<const EventChunk>& event) = 0;

private:
    friend class LoopFanout;
    std::uint64_t delivered_ = 0;  // the number of the newest event handed over
};

class LoopFanout {
public:
    static constexpr std::size_t kSlice = 64;

    // Hands `event` to `sink` unless it has it or a newer one.
    static void Hand(EventSink& sink, const LiveEvent& event);

    void Add(EventSink* sink) { sinks_.push_back(sink); }
    // Also in the middle of a fan-out: the sink hears nothing more.
    void Remove(EventSink* sink);
    bool IsEmpty() const { return sinks_.size() == holes_; }
    // A slice is still to come: Continue() is due.
    bool IsBusy() const { return remaining_ > 0; }

    // Starts handing `event` to every sink and hands the first slice; true when the caller
    // must arrange a call of Continue() (none was due before).
    bool Start(const LiveEvent& event);
    // Hands the next slice; true when one more is due.
    bool Continue();

private:
    void Compact();

    std::vector<EventSink*> sinks_;  // null where one was removed, until the next slice
    std::size_t holes_ = 0;
    std::size_t cursor_ = 0;     // the next place of the round
    std::size_t remaining_ = 0;  // places still to visit for event_
    LiveEvent event_;
};

}  // namespace lanesmith::server
