// Handing results to the streams of one loop in slices: every stream ends up with the newest
// result, none gets one twice or an older one after a newer, and streams may leave or join
// while a round is under way.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "LoopFanout.h"

namespace lanesmith::server {
namespace {

class RecordingSink : public EventSink {
public:
    void Send(const std::shared_ptr<const EventChunk>& event) override { got.push_back(event); }
    std::vector<std::shared_ptr<const EventChunk>> got;
};

LiveEvent Event(std::uint64_t number) {
    return {number, std::make_shared<const EventChunk>("event " + std::to_string(number))};
}

// More streams than two slices, so that a round takes several turns.
class LoopFanoutTest : public ::testing::Test {
protected:
    LoopFanoutTest() : sinks(2 * LoopFanout::kSlice + 22) {
        for (auto& sink : sinks) fanout.Add(&sink);
    }
    void Finish() {
        for (int turns = 0; fanout.IsBusy(); ++turns) {
            ASSERT_LT(turns, 100) << "the round never ends";
            fanout.Continue();
        }
    }
    std::size_t Reached(const LiveEvent& event) const {
        std::size_t count = 0;
        for (const auto& sink : sinks) count += !sink.got.empty() && sink.got.back() == event.chunk;
        return count;
    }
    std::vector<RecordingSink> sinks;
    LoopFanout fanout;
};

TEST_F(LoopFanoutTest, AResultReachesEveryStreamOnceASliceATurn) {
    const LiveEvent first = Event(1);
    EXPECT_TRUE(fanout.Start(first));  // more to come: the caller posts the next slice
    EXPECT_EQ(Reached(first), LoopFanout::kSlice);
    Finish();
    for (const auto& sink : sinks) EXPECT_EQ(sink.got.size(), 1u);
    EXPECT_EQ(Reached(first), sinks.size());
    // The same result again, or an older one, sends nothing.
    fanout.Start(first);
    Finish();
    fanout.Start(LiveEvent{0, first.chunk});
    Finish();
    for (const auto& sink : sinks) EXPECT_EQ(sink.got.size(), 1u);
}

TEST_F(LoopFanoutTest, ANewerResultInTheMiddleOfARoundReachesEveryStreamAndNoneGoesBack) {
    const LiveEvent first = Event(1), second = Event(2);
    ASSERT_TRUE(fanout.Start(first));
    EXPECT_FALSE(fanout.Start(second));  // a slice is due already and carries it on
    // Handed the older result late (a delivery that was overtaken): nobody takes it.
    fanout.Start(first);
    Finish();
    EXPECT_EQ(Reached(second), sinks.size());
    std::size_t skippedTheFirst = 0;
    for (const auto& sink : sinks) {
        ASSERT_LE(sink.got.size(), 2u);
        skippedTheFirst += sink.got.size() == 1;
    }
    // The round went on from where it was, rather than starting over from the first streams.
    EXPECT_EQ(skippedTheFirst, sinks.size() - LoopFanout::kSlice);
}

TEST_F(LoopFanoutTest, StreamsThatLeaveOrJoinDuringARoundDoNotUpsetTheOthers) {
    const LiveEvent first = Event(1);
    ASSERT_TRUE(fanout.Start(first));
    const std::size_t reachedEarly = 3, notYetReached = LoopFanout::kSlice + 5,
                      last = sinks.size() - 1;
    for (const std::size_t i : {reachedEarly, notYetReached, last}) fanout.Remove(&sinks[i]);
    RecordingSink joined;
    fanout.Add(&joined);
    Finish();
    EXPECT_EQ(sinks[reachedEarly].got.size(), 1u);
    EXPECT_TRUE(sinks[notYetReached].got.empty());
    EXPECT_TRUE(sinks[last].got.empty());
    EXPECT_EQ(Reached(first), sinks.size() - 2);
    EXPECT_LE(joined.got.size(), 1u);

    // The next round, after the holes are gone, still reaches every stream left.
    const LiveEvent second = Event(2);
    fanout.Start(second);
    Finish();
    EXPECT_EQ(Reached(second), sinks.size() - 3);
    EXPECT_EQ(joined.got.back(), second.chunk);
}

TEST_F(LoopFanoutTest, EveryStreamLeavingInTheMiddleOfARoundEndsIt) {
    ASSERT_TRUE(fanout.Start(Event(1)));
    for (auto& sink : sinks) fanout.Remove(&sink);
    EXPECT_TRUE(fanout.IsEmpty());
    EXPECT_FALSE(fanout.Continue());
    EXPECT_FALSE(fanout.IsBusy());
}

TEST(EventChunkTest, AnEventIsOneChunkAndItsBareText) {
    struct Case {
        std::string text, chunk;
    };
    const Case cases[] = {
        {"event: put\ndata: []\n\n", "15\r\nevent: put\ndata: []\n\n\r\n"},
        {": keep-alive\n\n", "e\r\n: keep-alive\n\n\r\n"},
    };
    for (const Case& c : cases) {
        const EventChunk chunk(c.text);
        EXPECT_EQ(chunk.Chunk(), c.chunk);
        EXPECT_EQ(chunk.Text(), c.text);
    }
}

}  // namespace
}  // namespace lanesmith::server
