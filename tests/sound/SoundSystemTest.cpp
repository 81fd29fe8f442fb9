/*
 * Drives the sound system through a real engine whose audio device records calls instead of making
 * sound. The fixture writes four short WAV files into a temporary asset folder, boots the engine
 * and wires the sound objects by hand. Its tests act through the music and effects channels, then
 * read the result from the recorded voices, the player pool or the stored preferences. The device
 * and both folders outlive a boot, so a second Boot acts as a restart: voices are cleared, while
 * whatever reached the data folder remains.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "sound/SoundSystem.h"
#include "support/EngineHarness.h"

namespace lanesmith {
namespace {

using engine::AudioClip;
using engine::AudioVoice;
using engine::Object;
using testing::TempDir;

// Remembers every voice it was asked to play.
struct RecordingDevice : engine::AudioDevice {
    // One Play call with its latest volume and loop flag. A stopped voice keeps its entry, because
    // removing it would shift the ids of those after it.
    struct Voice {
        std::string clip;
        float volume = 0;
        bool loop = false;
        bool stopped = false;
    };
    std::vector<Voice> voices;  // voice id = index + 1

    bool IsAudible() const override { return true; }
    // The size after the push is the new id: the first voice gets 1 and sits at index 0, so 0 is
    // never handed out.
    AudioVoice Play(const AudioClip& clip, float volume, bool loop) override {
        voices.push_back({clip.name, volume, loop, false});
        return static_cast<AudioVoice>(voices.size());
    }
    // at() throws for id 0 or an id past the last voice, instead of writing outside the vector.
    void Stop(AudioVoice voice) override { voices.at(voice - 1).stopped = true; }
    void SetVolume(AudioVoice voice, float volume) override {
        voices.at(voice - 1).volume = volume;
    }
    void SetLoop(AudioVoice voice, bool loop) override { voices.at(voice - 1).loop = loop; }

    // Counts starts, stopped voices included, so a needless restart shows up as 2.
    int PlaysOf(const std::string& clip) const {
        return static_cast<int>(std::count_if(voices.begin(), voices.end(),
                                              [&](const Voice& v) { return v.clip == clip; }));
    }
    // Names come in the order the voices started. The device has no clock: a clip that has run its
    // length stays listed until Stop is called for it.
    std::vector<std::string> Sounding() const {
        std::vector<std::string> names;
        for (const Voice& v : voices)
            if (!v.stopped) names.push_back(v.clip);
        return names;
    }
};

// Keeps only a reference, so the device must outlive the engine that owns this backend.
struct RecordingBackend : engine::HeadlessBackend {
    explicit RecordingBackend(RecordingDevice& device) : device(device) {}
    engine::AudioDevice& audio() override { return device; }
    RecordingDevice& device;
};

// A PCM header whose data chunk says `seconds` at 1000 bytes per second; the length is
// all the sound system reads.
void WriteWav(const std::filesystem::path& file, float seconds) {
    // Writes the lowest byte first, as RIFF requires, whatever the host's order: 1000 (0x3E8)
    // becomes E8 03 00 00.
    auto le32 = [](std::ofstream& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto le16 = [](std::ofstream& out, std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    le32(out, 36);
    out.write("WAVEfmt ", 8);
    le32(out, 16);
    le16(out, 1);     // PCM
    le16(out, 1);     // mono
    le32(out, 1000);  // sample rate
    // One channel of 8-bit samples takes one byte per sample, so the byte rate equals the sample
    // rate.
    le32(out, 1000);  // byte rate
    le16(out, 1);
    le16(out, 8);
    out.write("data", 4);
    // 0.5 seconds is declared as 500 bytes and 10 seconds as 10000. No samples follow, so each
    // file is just its 44-byte header.
    le32(out, static_cast<std::uint32_t>(seconds * 1000));
}

class SoundTest : public ::testing::Test {
protected:
    // The clips are written before Boot so that the dictionary it sets up can find all four.
    void SetUp() override {
        std::filesystem::create_directories(assets.path() / "audio");
        WriteWav(assets.path() / "audio" / "bg_main.wav", 10);
        WriteWav(assets.path() / "audio" / "bg_combat.wav", 8);
        WriteWav(assets.path() / "audio" / "sfx_end.wav", 1);
        WriteWav(assets.path() / "audio" / "sfx_attack_1.wav", 0.5f);
        engine::Log::SetEcho(false);
        Boot();
    }
    // The asset folder is a process-wide setting, so it is pointed back at the source tree for
    // tests that run later in the same program.
    void TearDown() override {
        engine_.reset();
        engine::Resources::SetAssetsDir(LANESMITH_TEST_ASSETS);
    }

    // A fresh process on the same data dir: the engine, then the started sound system.
    void Boot(int preload = 4) {
        // The old engine goes before the voices are cleared: a Stop made during its teardown still
        // needs its entry, or at() would throw.
        engine_.reset();
        device.voices.clear();
        engine::Resources::SetAssetsDir(assets.path());
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{data.path(), 1},
                                                   std::make_unique<RecordingBackend>(device));
        Object* object = Object::Create("SoundSystem");
        factory = object->AddComponent<SoundInstanceFactory>();
        factory->preloadInstance = preload;
        factory->root = object;
        // Each call makes a new player under `parent`, with its own audio source beside the
        // SoundInstance.
        factory->instanceTemplate = [](Object* parent) {
            Object* player = Object::Create("SoundInstance", parent);
            player->AddComponent<engine::AudioSource>();
            player->AddComponent<SoundInstance>();
            return player;
        };
        system = object->AddComponent<SoundSystem>();
        system->soundFactory = factory;
        system->soundEffect = object->AddComponent<SoundEffect>();
        system->soundBG = object->AddComponent<SoundBG>();
        // Comes last, so the system starts with its factory, pool size and both channels already
        // in place.
        system->StartSystem();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step();
    }
    // Steps whole frames on the scaled clock. The 1e-9 absorbs rounding: for a target of 1.05, a
    // clock at 1.0499999999 counts as there and no extra frame runs. A clock that stands still
    // would keep this looping.
    void Advance(double seconds) {
        const double end = engine_->clock().time + seconds - 1e-9;
        while (engine_->clock().time < end) engine_->Step();
    }
    // Includes the reserved music player, so the count is 1 even when nothing is playing.
    int PlayersInUse() const {
        return static_cast<int>(std::count_if(factory->instances.begin(), factory->instances.end(),
                                              [](SoundInstance* s) { return !s->isAvaiable(); }));
    }
    // Looked up on each call rather than stored, so a test that boots again does not hold a
    // reference into the earlier engine.
    SoundBG& music() { return *SoundSystem::soundBGs(); }
    SoundEffect& effects() { return *SoundSystem::soundEffects(); }

    TempDir assets, data;
    RecordingDevice device;
    // Declared after the folders and the device, so it is destroyed before them.
    std::unique_ptr<engine::Engine> engine_;
    SoundSystem* system = nullptr;
    SoundInstanceFactory* factory = nullptr;
};

TEST_F(SoundTest, DictionaryHoldsEveryClipOfTheFolderWithItsLength) {
    const SoundDictionary& dictionary = *system->soundDictionary;
    EXPECT_EQ(dictionary.dicts.size(), 4u);
    ASSERT_NE(dictionary.GetClip("sfx_attack_1"), nullptr);
    EXPECT_FLOAT_EQ(dictionary.GetClip("sfx_attack_1")->length, 0.5f);
    EXPECT_EQ(dictionary.GetClip("sfx_attack_9"), nullptr);
    EXPECT_EQ(dictionary.GetClip("SFX_END"), nullptr);  // names are exact
}

// Needs no engine, as FromClips takes the list directly. The two paths differ, which shows that
// the clash is judged by name and not by file.
TEST(SoundDictionaryTest, TwoClipsOfOneNameFailTheLoadNamingTheClip) {
    std::vector<AudioClip> clips = {{"sfx_coin", "a/sfx_coin.wav", 1},
                                    {"sfx_coin", "b/sfx_coin.wav", 1}};
    try {
        SoundDictionary::FromClips(clips, "assets/audio");
        FAIL() << "a repeated name must fail the load";
    } catch (const SoundDictionaryError& e) {
        EXPECT_NE(std::string(e.what()).find("sfx_coin"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("assets/audio"), std::string::npos);
    }
}

// The second call must change the running voice from 0.9 to 0.5. A restart would add a second
// entry and begin the tune again.
TEST_F(SoundTest, TheSameMusicTwiceStartsOnceAndOnlyTakesTheNewVolume) {
    music().PlayBackgroundSound("bg_main", 0.9f);
    music().PlayBackgroundSound("bg_main", 0.5f);
    EXPECT_EQ(device.PlaysOf("bg_main"), 1);
    EXPECT_FLOAT_EQ(device.voices.back().volume, 0.5f);
    EXPECT_TRUE(device.voices.back().loop);
}

// No frame is stepped between the calls, so the old voice has to be stopped within the second
// call, without a fade.
TEST_F(SoundTest, SwitchingMusicReplacesItAtOnce) {
    music().PlayBackgroundSound("bg_main", 0.9f);
    music().PlayBackgroundSound("bg_combat", 0.9f);
    EXPECT_EQ(device.Sounding(), std::vector<std::string>{"bg_combat"});
}

TEST_F(SoundTest, UnknownMusicPlaysNothingAndWarnsOncePerName) {
    std::vector<std::string> warnings;
    const int id = engine::Log::Subscribe([&](const engine::LogMessage& m) {
        if (m.kind == engine::LogKind::Warning) warnings.push_back(m.text);
    });
    music().PlayBackgroundSound("bg_main", 0.9f);
    music().PlayBackgroundSound("bg_boss", 0.9f);
    music().PlayBackgroundSound("bg_boss", 0.9f);
    // The callback refers to the local vector, so it is removed before the first ASSERT, which
    // could leave the test early.
    engine::Log::Unsubscribe(id);
    // An unknown name also stops the music that was playing, rather than leaving the old tune on.
    EXPECT_TRUE(device.Sounding().empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("bg_boss"), std::string::npos);
    music().PlayBackgroundSound("bg_main", 0.9f);  // a known name plays again afterwards
    EXPECT_EQ(device.Sounding(), std::vector<std::string>{"bg_main"});
}

TEST_F(SoundTest, MutedEffectsTakeNoPlayer) {
    effects().Mute();
    const int before = PlayersInUse();
    effects().PlaySoundEffect("sfx_end", 1);
    EXPECT_EQ(PlayersInUse(), before);
    EXPECT_EQ(device.PlaysOf("sfx_end"), 0);
}

TEST_F(SoundTest, UnknownEffectTakesNoPlayer) {
    const int before = PlayersInUse();
    effects().PlaySoundEffect("sfx_nothing", 1);
    EXPECT_EQ(PlayersInUse(), before);
}

// Traced: the first effect takes the free player and the next two each add one, so the pool grows
// from 2 to 4. At 1.05 seconds the 1-second clips are over and their three players are free again.
TEST_F(SoundTest, OverlappingEffectsUseOnePlayerEachAndAllReturnToThePool) {
    Boot(/*preload=*/2);  // the music player and one free player
    for (int i = 0; i < 3; ++i) effects().PlaySoundEffect("sfx_end", 1);
    EXPECT_EQ(PlayersInUse(), 4);  // music player + three effects
    EXPECT_EQ(factory->instances.size(), 4u);
    Advance(1.05);
    EXPECT_EQ(PlayersInUse(), 1);  // only the reserved music player
    effects().PlaySoundEffect("sfx_end", 1);
    EXPECT_EQ(factory->instances.size(), 4u);  // reused, not grown
}

TEST_F(SoundTest, AnEffectNeverTakesTheReservedMusicPlayer) {
    // Before any music has played the reserved player must already count as in use, or
    // the effect's end would later hide it with the music on it.
    effects().PlaySoundEffect("sfx_end", 1);
    music().PlayBackgroundSound("bg_main", 0.9f);
    EXPECT_EQ(device.Sounding(), (std::vector<std::string>{"sfx_end", "bg_main"}));
    // Goes past the effect's 1-second length, so its end has been handled while the looping music
    // carries on.
    Advance(1.5);
    EXPECT_EQ(device.Sounding(), std::vector<std::string>{"bg_main"});
    EXPECT_FALSE(music().soundInstance->isAvaiable());
}

TEST_F(SoundTest, StoppedMusicKeepsItsPlayerReservedAndPlaysAgain) {
    music().PlayBackgroundSound("bg_main", 0.9f);
    music().Stop();
    EXPECT_TRUE(device.Sounding().empty());
    EXPECT_FALSE(music().soundInstance->isAvaiable());
    // Played while the music player is silent, when it could most easily be mistaken for a free
    // one.
    effects().PlaySoundEffect("sfx_end", 1);
    EXPECT_NE(device.voices.back().clip, "bg_main");
    music().PlayBackgroundSound("bg_main", 0.9f);
    EXPECT_EQ(device.PlaysOf("bg_main"), 2);
}

// The first wait would end at 1.0 seconds. The restart at 0.6 moves the end to 1.6, so the player
// must still be busy at 1.2 and free at 1.7. It is taken straight from the factory so that the
// same player can be started twice.
TEST_F(SoundTest, RestartingAnEffectCancelsTheEarlierEndOfEffectWait) {
    SoundInstance* player = factory->GetInstance();
    const AudioClip* clip = system->soundDictionary->GetClip("sfx_end");
    player->SetClip(clip, SoundPlayingMode::OneShot, 1);
    Advance(0.6);
    player->SetClip(clip, SoundPlayingMode::OneShot, 1);
    Advance(0.6);  // past the first clip's end
    EXPECT_FALSE(player->isAvaiable());
    Advance(0.5);
    EXPECT_TRUE(player->isAvaiable());
}

// Muting sets the voice's volume to 0 without stopping it, so unmuting brings back 0.9 on the same
// voice.
TEST_F(SoundTest, MutedMusicKeepsPlayingSilently) {
    music().PlayBackgroundSound("bg_main", 0.9f);
    music().Mute();
    EXPECT_TRUE(music().isMute());
    EXPECT_EQ(device.Sounding(), std::vector<std::string>{"bg_main"});
    EXPECT_FLOAT_EQ(device.voices.back().volume, 0);
    music().Unmute();
    EXPECT_FLOAT_EQ(device.voices.back().volume, 0.9f);
}

// Unlike music, muted effects only refuse new plays; the voice already started keeps its volume of
// 1.
TEST_F(SoundTest, MutingEffectsLetsThoseAlreadyPlayingFinish) {
    effects().PlaySoundEffect("sfx_end", 1);
    effects().Mute();
    EXPECT_EQ(device.Sounding().size(), 1u);
    EXPECT_FLOAT_EQ(device.voices.back().volume, 1);
}

struct MuteCase {
    const char* name;
    const char* key;
    bool music;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const MuteCase& c, std::ostream* os) {
    *os << c.name;
}

class SoundMuteStateTest : public SoundTest, public ::testing::WithParamInterface<MuteCase> {
protected:
    void SetMuted(bool muted) {
        if (GetParam().music)
            muted ? music().Mute() : music().Unmute();
        else
            muted ? effects().Mute() : effects().Unmute();
    }
    bool IsMuted() { return GetParam().music ? music().isMute() : effects().isMute(); }
};

TEST_P(SoundMuteStateTest, StoresOneWhenMutedAndSurvivesARestart) {
    EXPECT_FALSE(IsMuted());  // absent key: not muted
    SetMuted(true);
    // The fallback of -1 differs from both stored values, so a missing key cannot pass for a 0 or
    // a 1.
    EXPECT_EQ(engine::Prefs::GetInt(GetParam().key, -1), 1);
    ASSERT_TRUE(engine::Prefs::Flush());
    Boot();
    EXPECT_TRUE(IsMuted());
    SetMuted(false);
    EXPECT_EQ(engine::Prefs::GetInt(GetParam().key, -1), 0);
    ASSERT_TRUE(engine::Prefs::Flush());
    Boot();
    EXPECT_FALSE(IsMuted());
}

// Boot drops the old engine without a Flush, so this also fails if engine teardown starts saving
// preferences by itself.
TEST_P(SoundMuteStateTest, AnUnflushedChangeDoesNotReachTheDisk) {
    SetMuted(true);
    Boot();
    EXPECT_FALSE(IsMuted());
}

// The last argument turns the case name into the test's suffix, such as /Music, in place of an
// index.
INSTANTIATE_TEST_SUITE_P(Channels, SoundMuteStateTest,
                         ::testing::Values(MuteCase{"Music", "__SOUNDBG__", true},
                                           MuteCase{"Effects", "__SOUNDFX__", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lanesmith
