#include "LoopFanout.h"

#include <algorithm>
#include <cstdio>

namespace lanesmith::server {

EventChunk::EventChunk(std::string_view text) {
    char head[24];
    const int length = std::snprintf(head, sizeof head, "%zx\r\n", text.size());
    bytes_.reserve(static_cast<std::size_t>(length) + text.size() + 2);
    bytes_.append(head, static_cast<std::size_t>(length)).append(text).append("\r\n");
    textStart_ = static_cast<std::size_t>(length);
}

void LoopFanout::Hand(EventSink& sink, const LiveEvent& event) {
    // An older result arriving late (made before one this stream already has) is skipped.
    if (!event.chunk || event.number <= sink.delivered_) return;
    sink.delivered_ = event.number;
    sink.Send(event.chunk);
}

void LoopFanout::Remove(EventSink* sink) {
    // Left as a hole: the places of the others stay put while a round is under way.
    const auto it = std::find(sinks_.begin(), sinks_.end(), sink);
    if (it == sinks_.end()) return;
    *it = nullptr;
    ++holes_;
}

bool LoopFanout::Start(const LiveEvent& event) {
    const bool due = IsBusy();
    if (!event_.chunk || event.number > event_.number) event_ = event;
    remaining_ = sinks_.size();
    if (due) return false;  // the slice already due carries the newer event on
    return Continue();
}

bool LoopFanout::Continue() {
    Compact();
    for (std::size_t n = 0; n < kSlice && remaining_ > 0; ++n, --remaining_) {
        if (cursor_ >= sinks_.size()) cursor_ = 0;
        if (EventSink* sink = sinks_[cursor_++]) Hand(*sink, event_);
    }
    return IsBusy();
}

void LoopFanout::Compact() {
    if (holes_ == 0) return;
    // The places still to visit, [cursor, cursor + remaining) round the end, stay one
    // stretch after the holes go: its sinks are still visited, no fewer.
    std::size_t before = 0;
    for (std::size_t i = 0; i < cursor_ && i < sinks_.size(); ++i) before += sinks_[i] != nullptr;
    std::erase(sinks_, nullptr);
    holes_ = 0;
    cursor_ = before;
    remaining_ = std::min(remaining_, sinks_.size());
}

}  // namespace lanesmith::server
