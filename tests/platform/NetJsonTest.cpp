/*
 * Checks that malformed JSON gives an empty result and that ReadField fills a typed variable only
 * when the member exists and fits. Otherwise the variable keeps its value, so a caller's starting
 * value serves as the default.
 */
#include "platform/net/Json.h"

#include <gtest/gtest.h>

namespace lanesmith::engine {
namespace {

TEST(JsonTest, ParseNeverThrows) {
    for (const char* bad : {"", "{", "<html>", "{\"a\":}", "nul"})
        EXPECT_FALSE(Json::Parse(bad).has_value()) << bad;
    ASSERT_TRUE(Json::Parse("[1]"));
    EXPECT_FALSE(Json::Parse("[1]")->IsObject());
    EXPECT_TRUE(Json::Parse("[1]")->IsArray());
}

TEST(JsonTest, ReadFieldFillsByMemberName) {
    const auto json =
        Json::Parse(R"({"state":1,"msg":"ok","big":5000000000,"neg":-3,"f":1.5,"b":true,"s":"1"})");
    ASSERT_TRUE(json);
    int state = 0;
    std::string msg = "unchanged";
    EXPECT_TRUE(json->ReadField("state", state));
    EXPECT_TRUE(json->ReadField("msg", msg));
    EXPECT_EQ(state, 1);
    EXPECT_EQ(msg, "ok");

    int missing = 7;  // absent: untouched, and no complaint
    EXPECT_TRUE(json->ReadField("absent", missing));
    EXPECT_EQ(missing, 7);

    int wrong = 7;  // of another kind, or out of range: untouched, and false
    // Text "1" is not converted, 1.5 is not cut to 1, and 5000000000 exceeds the 32-bit maximum of
    // 2147483647. One variable serves all three calls, so a write by any of them would show.
    EXPECT_FALSE(json->ReadField("s", wrong));
    EXPECT_FALSE(json->ReadField("f", wrong));
    EXPECT_FALSE(json->ReadField("big", wrong));
    EXPECT_EQ(wrong, 7);

    std::int64_t big = 0;
    EXPECT_TRUE(json->ReadField("big", big));
    EXPECT_EQ(big, 5000000000);
    double f = 0;
    EXPECT_TRUE(json->ReadField("neg", f));  // an integer reads as a number
    EXPECT_EQ(f, -3);
    bool b = false;
    EXPECT_TRUE(json->ReadField("b", b));
    EXPECT_TRUE(b);
    std::string text;
    EXPECT_FALSE(json->ReadField("state", text));
    // Sorted names would start with "b", so this shows that keys keep the order of the text.
    EXPECT_EQ(json->Keys().front(), "state");
}

}  // namespace
}  // namespace lanesmith::engine
