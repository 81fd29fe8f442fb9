// A windowed bot run recorded through SDL's disk audio driver: the music and the effects
// are heard, and no sample reaches full scale however busy play gets (an auto-combo, a
// burst of coins).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

constexpr int kRate = 44100, kChannels = 2;

struct Recording {
    int status = -1;
    std::string log;
    std::vector<float> samples;  // interleaved stereo

    // The loudest sample and the level of `seconds` seconds from `from`.
    float Peak(double from = 0, double seconds = 1e9) const {
        float peak = 0;
        ForEach(from, seconds, [&](float s) { peak = std::max(peak, std::fabs(s)); });
        return peak;
    }
    double Rms(double from, double seconds) const {
        double sum = 0;
        long n = 0;
        ForEach(from, seconds, [&](float s) {
            sum += static_cast<double>(s) * s;
            ++n;
        });
        return n > 0 ? std::sqrt(sum / static_cast<double>(n)) : 0;
    }
    double Seconds() const {
        return static_cast<double>(samples.size()) / (kRate * kChannels);
    }
    template <class F>
    void ForEach(double from, double seconds, F&& f) const {
        const auto at = [&](double t) {
            return std::min(samples.size(), static_cast<std::size_t>(std::max(0.0, t) * kRate) *
                                                kChannels);
        };
        for (std::size_t i = at(from); i < at(from + seconds); ++i) f(samples[i]);
    }
};

// One bot run in a window (SDL's dummy video driver) with the sound written to a file.
Recording Record(const std::filesystem::path& dir, bool musicMuted) {
    std::filesystem::create_directories(dir / "data");
    if (musicMuted) std::ofstream(dir / "data" / "prefs.json") << "{\"__SOUNDBG__\": 1}\n";
    const std::filesystem::path sound = dir / "sound.raw", log = dir / "log.txt";
    const std::string command =
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound.string() +
        "' timeout 240 " LANESMITH_EXE " --autoplay 1 --seed 1 --frames 2700 --data-dir '" +
        (dir / "data").string() + "' >'" + log.string() + "' 2>&1";
    Recording r;
    const int status = std::system(command.c_str());
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream logIn(log);
    r.log.assign(std::istreambuf_iterator<char>(logIn), {});
    std::ifstream in(sound, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    r.samples.resize(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + static_cast<long>(r.samples.size() * sizeof(float)),
              reinterpret_cast<char*>(r.samples.data()));
    return r;
}

TEST(SoundMix, ABotRunIsHeardAndNeverClips) {
    testing::TempDir dir;
    // Both at once: the whole mix, and the effects alone (the music muted in the settings).
    auto mixFuture = std::async(std::launch::async, Record, dir.path() / "mix", false);
    const Recording effects = Record(dir.path() / "effects", true);
    const Recording mix = mixFuture.get();

    for (const Recording* r : {&mix, &effects}) {
        ASSERT_EQ(r->status, 0) << r->log;
        ASSERT_NE(r->log.find("sound at 44100 Hz, 2 channels, 32-bit float samples"),
                  std::string::npos)
            << r->log;
        ASSERT_GT(r->Seconds(), 20) << "a whole run, menu to result";
        EXPECT_LT(r->Peak(), 1.0f) << "a sample at or past full scale";
    }
    // The menu's music starts once the start-up has faded out (about three seconds in).
    const double menuMusic = mix.Rms(4, 4);
    EXPECT_GT(menuMusic, 0.03) << "music is heard in the menu";
    EXPECT_LT(effects.Rms(4, 4), menuMusic / 2) << "without its music the menu has only clicks";
    // Hits, coins and kills during the run.
    int loudTenths = 0;
    for (double t = 8; t < effects.Seconds(); t += 0.1) loudTenths += effects.Peak(t, 0.1) > 0.1;
    EXPECT_GE(loudTenths, 20) << "effects are heard in play";
}

}  // namespace
}  // namespace lanesmith
