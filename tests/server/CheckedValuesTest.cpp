// The checks at the server's edge, and the login slow-down's clock, without a process.
#include <gtest/gtest.h>

#include "Checked.h"
#include "FormData.h"
#include "LoginThrottle.h"
#include "PercentDecode.h"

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

TEST(CheckedValuesTest, DisplayNamesAreVisibleAndReadAsWritten) {
    struct Case {
        const char* name;  // the JSON string's text, escapes and all
        bool ok;
    };
    const Case cases[] = {
        {"Zo\\u00eb", true},
        {"\\u5c0f\\u660e", true},
        {"e\\u0301", true},            // a letter with its accent
        {"ann \\ud83d\\ude00", true},  // a pair for one emoji
        {"ann the smith", true},
        {"\\u200b", false},          // a zero-width space alone
        {"ann\\u200b", false},       // or hidden in a name
        {"a\\u202eb", false},        // right-to-left override
        {"\\u2066x\\u2069", false},  // isolates
        {"x\\ufeff", false},         // byte-order mark
        {"x\\u00ad", false},         // soft hyphen
        {"\\u0085x", false},         // a C1 control
        {"a\\u2028b", false},        // a line separator
        {"   ", false},              // only spaces
        {"\\u3000\\u00a0", false},
        {"\\u0301\\u0301", false},                   // only marks
        {"\\u3164", false},                          // a filler that draws nothing
        {"abcdefghijklmnopqrstuvwxyz012345", true},  // 32
        {"abcdefghijklmnopqrstuvwxyz0123456", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::string body = std::string("\"") + c.name + "\"";
        EXPECT_EQ(ParseFieldValue(Field::Name, body, error).has_value(), c.ok) << error;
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

TEST(CheckedValuesTest, PercentSequencesInAFormAndInAPath) {
    struct Case {
        const char* text;
        const char* form;
        const char* path;  // null: refused
    };
    const Case cases[] = {
        {"a+b%20c", "a b c", "a+b c"}, {"%2B%2b", "++", "++"},      {"%4a%4A", "JJ", "JJ"},
        {"end%41", "endA", "endA"},    {"end%4", "end%4", nullptr}, {"end%", "end%", nullptr},
        {"%zz%41", "%zzA", nullptr},   {"%%41", "%A", nullptr},     {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PercentDecode(c.text), c.form);
        const auto path = PercentDecodePath(c.text);
        if (c.path)
            EXPECT_EQ(path, std::optional<std::string>(c.path));
        else
            EXPECT_FALSE(path.has_value()) << *path;
    }
}

// Logins resolved one after another, with the time given.
class ThrottleSequence {
public:
    LoginThrottle throttle;
    // Zero when admitted; the attempt is then resolved at once.
    LoginThrottle::Clock::duration Login(const std::string& name, const std::string& address,
                                         LoginThrottle::Clock::time_point at, bool good = false) {
        LoginThrottle::Attempt attempt;
        const auto wait = throttle.BeginLogin(name, address, at, attempt);
        if (wait == wait.zero()) good ? attempt.Succeeded() : attempt.Failed(at);
        return wait;
    }
};

TEST(LoginThrottleTest, FiveFailuresInAMinuteRefuseForThirtySeconds) {
    using namespace std::chrono_literals;
    ThrottleSequence t;
    const auto t0 = LoginThrottle::Clock::time_point{} + 1000s;
    // Four failures, then one more after the first has left the minute: no refusal yet.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.Login("ann", "10.0.0.1", t0 + i * 10s), 0s);
    EXPECT_EQ(t.Login("ann", "10.0.0.2", t0 + 61s), 0s);
    EXPECT_EQ(t.Login("ann", "10.0.0.2", t0 + 62s), 0s);
    EXPECT_EQ(t.Login("ann", "10.0.0.3", t0 + 62s, true), 30s);
    EXPECT_EQ(t.Login("bob", "10.0.0.3", t0 + 62s, true), 0s);
    EXPECT_EQ(t.Login("ann", "10.0.0.3", t0 + 92s, true), 0s);

    // One address guessing many names is refused too, for every name.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(t.Login("name" + std::to_string(i), "10.9.9.9", t0 + 100s), 0s);
    EXPECT_EQ(t.Login("cara", "10.9.9.9", t0 + 101s), 29s);

    // A success clears the name's count.
    for (int i = 0; i < 4; ++i) t.Login("dan", "10.0.0.5", t0 + 200s);
    t.Login("dan", "10.0.0.5", t0 + 200s, true);
    t.Login("dan", "10.0.0.6", t0 + 201s);
    EXPECT_EQ(t.Login("dan", "10.0.0.7", t0 + 201s), 0s);
}

TEST(LoginThrottleTest, AttemptsInFlightCountBeforeTheirPasswordIsChecked) {
    using namespace std::chrono_literals;
    LoginThrottle throttle;
    const auto t0 = LoginThrottle::Clock::time_point{} + 1000s;
    // A burst: all arrive before any is checked. Only five are let through, from any address.
    std::vector<LoginThrottle::Attempt> inFlight(8);
    int admitted = 0;
    for (int i = 0; i < 8; ++i)
        if (throttle.BeginLogin("ann", "10.0.0." + std::to_string(i), t0, inFlight[i]) == 0s)
            ++admitted;
    EXPECT_EQ(admitted, 5);
    for (auto& attempt : inFlight) attempt.Failed(t0 + 1s);
    LoginThrottle::Attempt late;
    EXPECT_EQ(throttle.BeginLogin("ann", "10.0.1.1", t0 + 1s, late), 30s);

    // Attempts that end without an answer (the store failed) give their place back.
    {
        std::vector<LoginThrottle::Attempt> lost(5);
        for (auto& attempt : lost) throttle.BeginLogin("bob", "10.0.2.1", t0, attempt);
    }
    LoginThrottle::Attempt again;
    EXPECT_EQ(throttle.BeginLogin("bob", "10.0.2.1", t0, again), 0s);
    again.Succeeded();
    // Successful logins from one address do not add up to a refusal.
    for (int i = 0; i < 10; ++i) {
        LoginThrottle::Attempt ok;
        ASSERT_EQ(throttle.BeginLogin("bob", "10.0.2.1", t0 + 2s, ok), 0s) << i;
        ok.Succeeded();
    }
}

TEST(LoginThrottleTest, RegistrationsPerAddressAreCapped) {
    using namespace std::chrono_literals;
    LoginThrottle throttle;
    const auto t0 = LoginThrottle::Clock::time_point{} + 1000s;
    for (int i = 0; i < LoginThrottle::kMaxRegistrations; ++i)
        EXPECT_EQ(throttle.BeginRegistration("10.0.0.1", t0 + i * 1s), 0s);
    EXPECT_EQ(throttle.BeginRegistration("10.0.0.1", t0 + 60s), 10min - 60s);
    EXPECT_EQ(throttle.BeginRegistration("10.0.0.2", t0 + 60s), 0s);
    EXPECT_EQ(throttle.BeginRegistration("10.0.0.1", t0 + 10min), 0s);
}

}  // namespace
}  // namespace lanesmith::server
