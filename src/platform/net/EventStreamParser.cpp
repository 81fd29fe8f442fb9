/*
 * Cuts a byte stream into lines and turns the lines into events. Feed gathers a line in line_,
 * Line folds each finished one into event_, and a blank line makes Dispatch hand the event on.
 * Unfinished input stays in the members between calls, so chunks must come in stream order.
 */
#include "platform/net/EventStreamParser.h"

#include <charconv>

namespace lanesmith::engine {

void EventStreamParser::Reset() {
    line_.clear();
    skipLineFeed_ = false;
    event_ = {};
    hasData_ = false;
    failed_ = false;
}

void EventStreamParser::Feed(std::string_view chunk) {
    for (std::size_t i = 0; i < chunk.size() && !failed_; ++i) {
        const char c = chunk[i];
        // The "\r" already ended the line; taking the "\n" of a "\r\n" as another end would give a
        // blank line and dispatch the event too early.
        if (skipLineFeed_) {
            skipLineFeed_ = false;
            if (c == '\n') continue;
        }
        if (c == '\r' || c == '\n') {
            skipLineFeed_ = c == '\r';
            Line(line_);
            line_.clear();
            continue;
        }
        // Copy the run up to the next line end in one go.
        const std::size_t end = chunk.find_first_of("\r\n", i);
        const std::size_t stop = end == std::string_view::npos ? chunk.size() : end;
        line_.append(chunk.substr(i, stop - i));
        // The loop's ++i then lands on the line end; stop is above i here, so this cannot wrap.
        i = stop - 1;
        if (line_.size() + event_.data.size() > maxBytes_) failed_ = true;
    }
}

void EventStreamParser::Line(std::string_view line) {
    if (line.empty()) {
        Dispatch();
        return;
    }
    if (line.front() == ':') return;
    const std::size_t colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value;
    if (colon != std::string_view::npos) {
        value = line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    }
    if (field == "data") {
        if (hasData_) event_.data += '\n';
        event_.data.append(value);
        hasData_ = true;
    } else if (field == "event") {
        event_.type.assign(value);
    } else if (field == "id") {
        if (value.find('\0') == std::string_view::npos) lastId_.assign(value);
    } else if (field == "retry") {
        long millis = 0;
        // The number must fill the whole value: "3000" is taken, "3s" or "-1" keeps the old
        // advice.
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), millis);
        if (ec == std::errc() && end == value.data() + value.size() && millis >= 0) retry_ = millis;
    }
}

void EventStreamParser::Dispatch() {
    // The state is emptied before the handler runs, but lastId_ stays, so an event without an id
    // carries the last one.
    ServerSentEvent event = std::move(event_);
    const bool hasData = hasData_;
    event_ = {};
    hasData_ = false;
    if (!hasData) return;
    if (event.type.empty()) event.type = "message";
    event.id = lastId_;
    if (handler_) handler_(event);
}

}  // namespace lanesmith::engine
