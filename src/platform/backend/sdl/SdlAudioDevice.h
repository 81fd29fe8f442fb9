#pragma once
// Internal to the SDL backend. Sound through SDL2_mixer: each voice is a mixer channel
// playing a clip loaded once (by file) and kept. Looping can be switched while a clip
// plays: on, the channel is started again when it runs out (checked once a frame); off,
// it is told to end with the current pass.
//
// Headroom: the channels are summed in float, where nothing clips, and a limiter is the
// last stage (SoundLimiter), so a busy moment never reaches full scale while a quiet one
// keeps its level. No more than kMaxSameEffect voices play one effect at once: another
// start of it takes the place of the oldest (thirty coins collected together sound as
// three, not as one thirty times as loud).
#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/backend/sdl/SoundLimiter.h"
#include "platform/engine/AudioDevice.h"

namespace lanesmith::engine {

class SdlAudioDevice final : public AudioDevice {
public:
    static constexpr int kMaxSameEffect = 3;

    // Opens the sound device; on failure `error` says why and the device stays closed.
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool isOpen() const { return open_; }
    const std::string& error() const { return error_; }

    bool IsAudible() const override { return open_; }
    AudioVoice Play(const AudioClip& clip, float volume, bool loop) override;
    void Stop(AudioVoice voice) override;
    void SetVolume(AudioVoice voice, float volume) override;
    void SetLoop(AudioVoice voice, bool loop) override;
    // Once a frame: restarts channels that were switched to looping and ran out.
    void Update();

private:
    struct Channel {
        AudioVoice voice = 0;
        Mix_Chunk* chunk = nullptr;
        float length = 0;
        Uint64 startedAt = 0;  // SDL ticks in ms
        bool looping = false;  // played with endless loops
        bool wantsLoop = false;
    };
    int Find(AudioVoice voice) const;
    // Stops the oldest voice of a one-shot `chunk` when kMaxSameEffect of them play.
    void MakeRoomFor(Mix_Chunk* chunk);
    static void LimitMix(void* limiter, Uint8* stream, int bytes);
    Mix_Chunk* Load(const AudioClip& clip);

    bool open_ = false;
    bool initialised_ = false;
    std::string error_;
    AudioVoice nextVoice_ = 0;
    std::vector<Channel> channels_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::unique_ptr<SoundLimiter> limiter_;  // used on the device's thread once open
};

}  // namespace lanesmith::engine
