// Kills a process in the middle of its saves, again and again, and checks that the stored
// value is always one complete save: the one before the kill or the one being written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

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
    std::uint64_t bits = counter * 0x9E3779B97F4A7C15ull + 1;
    const auto next = [&bits] {
        bits ^= bits << 13;
        bits ^= bits >> 7;
        bits ^= bits << 17;
        return bits;
    };
    std::string payload(50000 + next() % 100000, ' ');
    for (char& c : payload) c = static_cast<char>('a' + next() % 26);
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

// Saves the values after `last` until killed. Tells `ready` once the first save is on
// disk, so that every kill lands among saves (each of which also renews the backup). The
// parent has just read `last` from the folder, which spares the child a second read.
[[noreturn]] void SaveForever(const fs::path& dir, std::uint64_t last, int ready) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive a test run that died
    Log::SetEcho(false);
    PrefsStore store(dir);
    for (std::uint64_t n = last + 1; n < last + 100000; ++n) {
        store.SetString(kKey, MakeValue(n));
        if (!store.Flush()) ::_exit(12);
        if (ready >= 0) {
            if (::write(ready, "s", 1) != 1) ::_exit(14);
            ::close(ready);
            ready = -1;
        }
    }
    ::_exit(13);
}

TEST(PrefsCrashTest, AKillAtAnyMomentLeavesTheOldOrTheNewSave) {
    char pattern[] = "/tmp/lanesmith-prefs-crash-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    struct RemoveAtEnd {
        fs::path dir;
        ~RemoveAtEnd() {
            std::error_code ec;
            fs::remove_all(dir, ec);
        }
    } removeAtEnd{dir};
    {
        PrefsStore store(dir);
        ASSERT_TRUE(store.Open());
        store.SetString(kKey, MakeValue(0));
        ASSERT_TRUE(store.Flush());
    }

    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> delayMicros(0, 25000);
    std::uint64_t lastSeen = 0;
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            SaveForever(dir, lastSeen, ready[1]);
        }
        ::close(ready[1]);
        char saved = 0;
        const bool childSaved = ::read(ready[0], &saved, 1) == 1;
        ::close(ready[0]);

        // About two saves (value building plus Flush) long, so kills fall all over them.
        ::usleep(static_cast<useconds_t>(delayMicros(random)));
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(childSaved && WIFSIGNALED(status))
            << "the saving process stopped by itself with " << WEXITSTATUS(status);

        PrefsStore store(dir);
        ASSERT_TRUE(store.Open());
        EXPECT_EQ(store.openNotice(), "");
        ASSERT_TRUE(store.HasKey(kKey));
        const auto counter = CheckValue(store.GetString(kKey));
        ASSERT_TRUE(counter.has_value()) << "the stored value is damaged";
        // The child had finished at least one save before the kill.
        EXPECT_GT(*counter, lastSeen) << "a finished save was lost";
        lastSeen = *counter;
    }
}

}  // namespace
}  // namespace lanesmith::engine
