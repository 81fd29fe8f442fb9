/*
 * Checks that a source's playing state follows the clock measured against the length of its clip.
 * The clip lasts 0.5 s, and the tests advance time to just before or just after the end of a pass.
 * Looping, muting, stopping and hiding are then checked for their effect on that timing.
 */
#include <gtest/gtest.h>

#include "platform/engine/AudioSource.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "support/EngineHarness.h"

namespace lanesmith::engine {
namespace {

using testing::EngineHarness;

// Without a sound device a source still keeps its clip's time.
struct AudioSourceTest : ::testing::Test {
    EngineHarness h;
    AudioClip clip{"hit", "audio/hit.wav", 0.5f};
    AudioSource* source = Object::Create("player")->AddComponent<AudioSource>();
};

TEST_F(AudioSourceTest, AOneShotClipEndsAfterItsLength) {
    source->SetClip(&clip);
    EXPECT_FALSE(source->isPlaying());
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    h.AdvanceSeconds(0.45);
    EXPECT_TRUE(source->isPlaying());
    // 0.45 s is still within the clip; this brings the total to 0.55 s, past its end.
    h.AdvanceSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
    source->Play();  // from its beginning again
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStopped) {
    source->SetClip(&clip);
    source->SetLoop(true);
    source->Play();
    // Six times the clip's length, so only the loop can keep it playing.
    h.AdvanceSeconds(3);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopingSwitchedOnRightAfterPlayKeepsItGoing) {
    // The music player starts a clip and then sets looping.
    source->SetClip(&clip);
    source->Play();
    // Must apply to the pass already under way, not just to the next Play.
    source->SetLoop(true);
    h.AdvanceSeconds(2);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopingSwitchedOffLetsTheCurrentPassFinish) {
    source->SetClip(&clip);
    source->SetLoop(true);
    source->Play();
    h.AdvanceSeconds(1.2);  // 0.2 s into the third pass
    source->SetLoop(false);
    // Reaches 1.45 s, before the third pass ends at 1.5 s; the next 0.1 s goes past it. The end is
    // that of the current pass, not 0.5 s after Play.
    h.AdvanceSeconds(0.25);
    EXPECT_TRUE(source->isPlaying());
    h.AdvanceSeconds(0.1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, MutedItStillPlaysForItsLength) {
    source->SetClip(&clip);
    source->SetMute(true);
    // Volume is limited to 1, and muting leaves it unchanged.
    source->SetVolume(3);
    EXPECT_FLOAT_EQ(source->volume(), 1);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(source->mute());
    h.AdvanceSeconds(0.6);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, HidingTheObjectStopsIt) {
    source->SetClip(&clip);
    source->SetLoop(true);
    source->Play();
    source->gameObject().SetActive(false);
    // Showing the object again does not resume the sound. The clip loops, so the stop cannot come
    // from reaching its end.
    source->gameObject().SetActive(true);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, WithoutAClipNothingPlays) {
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioClips, TheFolderListsTheirLengths) {
    EngineHarness h;
    for (const AudioClip& c : Resources::LoadAudioFolder("audio")) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(c.length, 0);
    }
}

}  // namespace
}  // namespace lanesmith::engine
