// The mixer's rule for one effect started many times at once (thirty coins collected
// together): at most three of its voices play, a new start taking the place of the oldest.
// On SDL's dummy sound driver, which plays in real time without a sound card.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlAudioDevice.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

// A clip of a few seconds, so that nothing ends on its own while a case runs.
AudioClip WriteClip(const std::filesystem::path& dir, const std::string& name) {
    constexpr int kRate = 8000, kSeconds = 4;
    std::vector<char> samples(kRate * kSeconds);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<char>(128 + (i % 40));
    const auto u32 = [](std::ofstream& out, unsigned v) {
        out.write(reinterpret_cast<char*>(&v), 4);
    };
    const auto u16 = [](std::ofstream& out, unsigned short v) {
        out.write(reinterpret_cast<char*>(&v), 2);
    };
    const std::filesystem::path file = dir / (name + ".wav");
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    u32(out, 36 + static_cast<unsigned>(samples.size()));
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);  // PCM
    u16(out, 1);  // mono
    u32(out, kRate);
    u32(out, kRate);  // bytes a second
    u16(out, 1);
    u16(out, 8);
    out.write("data", 4);
    u32(out, static_cast<unsigned>(samples.size()));
    out.write(samples.data(), static_cast<std::streamsize>(samples.size()));
    return {name, file, static_cast<float>(kSeconds)};
}

struct Step {
    enum class Kind { Play, Loop, Stop } kind;
    char clip = 0;  // Play, Loop: which clip
    int voice = 0;  // Stop: the voice started n-th in the case, from 1
};
Step Play(char clip) {
    return {Step::Kind::Play, clip};
}
Step Loop(char clip) {
    return {Step::Kind::Loop, clip};
}
Step Stop(int voice) {
    return {Step::Kind::Stop, 0, voice};
}

TEST(SdlAudioDevice, OneEffectPlaysAtMostThreeTimesTheOldestMakingRoom) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    testing::TempDir dir;
    const AudioClip clips[] = {WriteClip(dir.path(), "a"), WriteClip(dir.path(), "b")};
    struct Case {
        std::string what;
        std::vector<Step> steps;
        int playing;  // voices playing after the steps
    };
    const Case cases[] = {
        {"a fourth start of one effect: three play",
         {Play('a'), Play('a'), Play('a'), Play('a')},
         3},
        {"the voice that made room is the oldest",
         {Play('a'), Play('a'), Play('a'), Play('a'), Stop(2), Stop(3), Stop(4)},
         0},
        // Started within the same millisecond, and the fourth on the channel the first freed.
        {"the oldest by the order of starts, whatever channel each took",
         {Play('a'), Play('a'), Play('a'), Stop(1), Play('a'), Play('a'), Stop(3), Stop(4),
          Stop(5)},
         0},
        {"another effect takes none of its places",
         {Play('a'), Play('a'), Play('a'), Play('b'), Play('b'), Play('b')},
         6},
        {"a looping voice of the clip takes none either, nor makes room",
         {Loop('a'), Play('a'), Play('a'), Play('a'), Play('a'), Stop(1)},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SdlAudioDevice device;
        ASSERT_TRUE(device.isOpen()) << device.error();
        std::vector<AudioVoice> voices;
        for (const Step& step : c.steps) {
            const AudioClip& clip = clips[step.clip == 'b' ? 1 : 0];
            switch (step.kind) {
                case Step::Kind::Play:
                case Step::Kind::Loop:
                    voices.push_back(device.Play(clip, 1, step.kind == Step::Kind::Loop));
                    ASSERT_NE(voices.back(), 0u);
                    break;
                case Step::Kind::Stop:
                    device.Stop(voices.at(static_cast<std::size_t>(step.voice - 1)));
                    break;
            }
        }
        EXPECT_EQ(Mix_Playing(-1), c.playing);
    }
}

}  // namespace
}  // namespace lanesmith::engine
