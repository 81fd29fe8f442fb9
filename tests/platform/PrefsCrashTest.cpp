// Kills a process in the middle of its saves, again and again, and checks that the stored
// value is always one complete save: the one before the kill or the one being written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "frame/Base64.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace lanesmith::engine {
namespace {

namespace fs = std::filesystem;

const std::string kKey = "##rivet_ore##";

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

// "<counter>:<payload>:<checksum of the two before>", as Base64 like the real save. The
// payload's length changes with the counter (50-150 KB), so a file cut at the length of an
// older save cannot pass for a whole one.
std::string MakeValue(std::uint64_t counter) {
    std::mt19937_64 bits(counter);
    std::string payload(50000 + bits() % 100000, ' ');
    for (char& c : payload) c = static_cast<char>('a' + bits() % 26);
    const std::string body = std::to_string(counter) + ":" + payload;
    return Base64Encode(body + ":" + std::to_string(Fnv1a(body)));
}

// The counter of a complete value, or none when the value is damaged.
std::optional<std::uint64_t> CheckValue(const std::string& value) {
    const auto text = Base64Decode(value);
    if (!text) return std::nullopt;
    const std::size_t first = text->find(':');
    const std::size_t last = text->rfind(':');
    if (first == std::string::npos || first == last) return std::nullopt;
    const std::string body = text->substr(0, last);
    if (text->substr(last + 1) != std::to_string(Fnv1a(body))) return std::nullopt;
    return std::stoull(body.substr(0, first));
}

[[noreturn]] void SaveForever(const fs::path& dir) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that died
    Log::SetEcho(false);
    PrefsStore store(dir);
    if (!store.Open()) ::_exit(10);
    const auto start = CheckValue(store.GetString(kKey));
    if (!start) ::_exit(11);
    for (std::uint64_t n = *start + 1; n < *start + 100000; ++n) {
        store.SetString(kKey, MakeValue(n));
        if (!store.Flush()) ::_exit(12);
    }
    ::_exit(13);
}

TEST(PrefsCrashTest, AKillAtAnyMomentLeavesTheOldOrTheNewSave) {
    char pattern[] = "/tmp/lanesmith-prefs-crash-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    {
        PrefsStore store(dir);
        ASSERT_TRUE(store.Open());
        store.SetString(kKey, MakeValue(0));
        ASSERT_TRUE(store.Flush());
    }

    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> delayMicros(1000, 12000);
    std::uint64_t lastSeen = 0;
    int killsAfterProgress = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) SaveForever(dir);

        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the saving process stopped by itself with " << WEXITSTATUS(status);

        PrefsStore store(dir);
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.openNotice(), "");
        ASSERT_TRUE(store.HasKey(kKey));
        const auto counter = CheckValue(store.GetString(kKey));
        ASSERT_TRUE(counter.has_value()) << "the stored value is damaged";
        EXPECT_GE(*counter, lastSeen) << "an older save came back";
        if (*counter > lastSeen) ++killsAfterProgress;
        lastSeen = *counter;
    }
    // Without progress the test would only have killed processes that never saved.
    EXPECT_GE(killsAfterProgress, 10);

    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace lanesmith::engine
