/*
 * Feeds server-sent event text to a parser in chunks and compares the events its callback
 * receives, then checks how JSON numbers and strings are written. The parser carries unfinished
 * lines, the last id and a failed state from one Feed to the next, so results depend on the whole
 * stream since the last Reset.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/net/EventStreamParser.h"
#include "platform/net/Json.h"

namespace lanesmith::engine {
namespace {

// Each call uses a new parser, so an id kept from one case cannot appear in the next.
std::vector<ServerSentEvent> ParseAll(const std::vector<std::string>& chunks) {
    std::vector<ServerSentEvent> events;
    EventStreamParser parser([&](const ServerSentEvent& e) { events.push_back(e); });
    for (const std::string& chunk : chunks) parser.Feed(chunk);
    return events;
}

// Writes each event as [type|data|id], so one string comparison checks number, order and content;
// no events give an empty string.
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
    // Data lines are joined with a newline, and a bare "data" counts as an empty value: a, b and
    // nothing become "a\nb\n". A blank line dispatches the event, but only if it has data.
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
    // The line is already 106 characters long with no end in sight, over the limit of 64, so the
    // parser fails without waiting for a line break.
    parser.Feed("data: " + std::string(100, 'x'));
    EXPECT_TRUE(parser.failed());
    // A failed parser ignores even well-formed text until Reset.
    parser.Feed("\n\ndata: after\n\n");
    EXPECT_TRUE(events.empty());
    parser.Reset();
    parser.Feed("retry: 1500\ndata: fresh\n\n");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].data, "fresh");
    EXPECT_EQ(parser.retryMillis(), 1500);
}

TEST(JsonWriteTest, NumbersAndStrings) {
    EXPECT_EQ(Json::Number(12.5), "12.5");
    EXPECT_EQ(Json::Number(3), "3.0");
    EXPECT_EQ(Json::Number(1e300), "1e+300");
    // JSON has no form for infinity or NaN, so the result is empty and callers must test it before
    // use.
    EXPECT_FALSE(Json::Number(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Json::Number(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(Json::Quote("a\nb"), "\"a\\nb\"");
    EXPECT_EQ(Json::Quote("\xFF"), "\"\xEF\xBF\xBD\"");  // broken UTF-8 is replaced
}

}  // namespace
}  // namespace lanesmith::engine
