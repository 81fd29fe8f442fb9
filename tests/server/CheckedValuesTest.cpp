// The checks at the server's edge, and the login slow-down's clock, without a process.
#include <gtest/gtest.h>

#include "Checked.h"
#include "FormData.h"
#include "LoginThrottle.h"

namespace lanesmith::server {
namespace {

TEST(CheckedValuesTest, UserNamesAndUids) {
    // The two verdicts are independent: u07 is a valid name but no uid, and u7 is a uid but too
    // short for a name.
    struct Case {
        const char* text;
        bool name;
        bool uid;
    };
    // The rows mark the edges. Names run from 3 characters (ann passes, an fails) to 24 (the
    // alphabet up to x passes, up to y fails). A uid is u and a number without a leading zero, and
    // the long run of nines shows that its size is limited too.
    const Case cases[] = {
        {"ann", true, false},
        {"an", false, false},
        {"Ann_B.c-9", true, false},
        {"ann b", false, false},
        {"änn", false, false},
        {"u7", false, true},
        {"u0", false, false},
        {"u07", true, false},
        {"u", false, false},
        {"u-1", true, false},
        {"u99999999999999999999", true, false},
        {"abcdefghijklmnopqrstuvwx", true, false},
        {"abcdefghijklmnopqrstuvwxy", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UserName::Parse(c.text).has_value(), c.name);
        EXPECT_EQ(Uid::Parse(c.text).has_value(), c.uid);
    }
    EXPECT_EQ(UserName::Parse("AnN")->key(), "ann");
    EXPECT_EQ(Uid::Parse("u42")->text(), "u42");
}

TEST(CheckedValuesTest, FieldValues) {
    struct Case {
        Field field;
        const char* body;
        bool ok;
    };
    const Case cases[] = {
        {Field::MaxDps, "0", true},
        {Field::MaxDps, "1.5e3", true},
        {Field::MaxDps, "-0.5", false},
        {Field::MaxDps, "NaN", false},
        {Field::MaxDps, "Infinity", false},
        {Field::MaxDps, "1e400", false},
        {Field::MaxDps, "\"1\"", false},
        {Field::MaxDps, "", false},
        {Field::MaxDps, "1}", false},
        {Field::MaxDps, "1,\"v\":2", false},
        {Field::Name, "\"ann\"", true},
        {Field::Name, "\"\"", false},
        {Field::Name, "\"a\\u0007b\"", false},
        {Field::Name, "null", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // A new string for each row, so a message left by one refusal cannot make the next row
        // look refused.
        std::string error;
        EXPECT_EQ(ParseFieldValue(c.field, c.body, error).has_value(), c.ok);
        EXPECT_EQ(error.empty(), c.ok);
    }
}

TEST(CheckedValuesTest, FormFieldsAreDecodedAndTheFirstOfTwoWins) {
    // An encoded = must not split the field, so p%40ss%3D1 becomes p@ss=1, and the invalid escape
    // %zz stays as it is.
    const FormData form =
        FormData::Parse("username=ann+b&password=p%40ss%3D1&username=eve&bad=%zz&flag");
    EXPECT_EQ(form.Get("username"), "ann b");
    EXPECT_EQ(form.Get("password"), "p@ss=1");
    EXPECT_EQ(form.Get("bad"), "%zz");
    EXPECT_TRUE(form.Has("flag"));
    EXPECT_EQ(form.Get("missing"), "");
}

TEST(LoginThrottleTest, FiveFailuresInAMinuteRefuseForThirtySeconds) {
    using namespace std::chrono_literals;
    LoginThrottle throttle;
    // The time is passed into each call, so minutes go by without sleeping.
    const auto t0 = LoginThrottle::Clock::time_point{} + 1000s;
    // Four failures, then one more after the first has left the minute: no refusal yet.
    for (int i = 0; i < 4; ++i) throttle.Failed("ann", "10.0.0.1", t0 + i * 10s);
    // Failures at 0, 10, 20, 30 and 61 s: the first is now older than a minute, so four count.
    throttle.Failed("ann", "10.0.0.2", t0 + 61s);
    EXPECT_EQ(throttle.RefusedFor("ann", "10.0.0.3", t0 + 61s), 0s);
    // Now 10, 20, 30, 61 and 62 s count, which makes five and refuses ann until 92 s. The queries
    // use an address without failures, so the name alone causes it.
    throttle.Failed("ann", "10.0.0.2", t0 + 62s);
    EXPECT_EQ(throttle.RefusedFor("ann", "10.0.0.3", t0 + 62s), 30s);
    EXPECT_EQ(throttle.RefusedFor("bob", "10.0.0.3", t0 + 62s), 0s);
    // The end is exclusive: at exactly 92 s nothing is left to wait.
    EXPECT_EQ(throttle.RefusedFor("ann", "10.0.0.3", t0 + 92s), 0s);

    // One address guessing many names is refused too, for every name.
    for (int i = 0; i < 5; ++i) throttle.Failed("name" + std::to_string(i), "10.9.9.9", t0 + 100s);
    // Refused from 100 s to 130 s, so 29 s remain at 101 s, although cara herself never failed.
    EXPECT_EQ(throttle.RefusedFor("cara", "10.9.9.9", t0 + 101s), 29s);

    // A success clears the name's count.
    for (int i = 0; i < 4; ++i) throttle.Failed("dan", "10.0.0.5", t0 + 200s);
    throttle.Succeeded("dan");
    // Without the clearing this would be dan's fifth failure. The new address keeps the
    // per-address count out of it.
    throttle.Failed("dan", "10.0.0.6", t0 + 201s);
    EXPECT_EQ(throttle.RefusedFor("dan", "10.0.0.7", t0 + 201s), 0s);
}

}  // namespace
}  // namespace lanesmith::server
