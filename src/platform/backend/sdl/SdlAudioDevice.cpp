/*
 * Plays clips through mixer channels and gives each start a new voice number. channels_ is indexed
 * by the mixer's own channel number, so Find turns a voice into a channel and the other calls act
 * on that. An entry stays after its sound ends, until the channel is reused, which is why
 * Mix_Playing is asked as well. Chunks are loaded on first use and kept until the destructor.
 * Update has to run regularly, because a one-shot switched to looping is restarted there.
 */
#include "platform/backend/sdl/SdlAudioDevice.h"

#include <SDL.h>

#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {
namespace {
constexpr int kChannels = 32;
// Maps 0..1 to the mixer's 0..128 steps: 0.5 gives 64, and 1.7 is clamped to 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(Clamp01(volume) * MIX_MAX_VOLUME));
}
}  // namespace

SdlAudioDevice::SdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // Kept apart from open_, so that the destructor still quits the subsystem when opening the
    // mixer fails.
    initialised_ = true;
    // The mixer sums in the device's format; in float nothing clips on the way.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        error_ = Mix_GetError();
        return;
    }
    open_ = true;
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)));
    int rate = 0, outputs = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &outputs);
    const bool floats = format == AUDIO_F32SYS;
    // LimitMix reads the stream as floats, so it is installed only if the device really got that
    // format.
    if (floats) {
        limiter_ = std::make_unique<SoundLimiter>(rate, outputs);
        Mix_SetPostMix(LimitMix, limiter_.get());
    }
    Log::Info("sound at " + std::to_string(rate) + " Hz, " + std::to_string(outputs) +
              " channels, " + (floats ? "32-bit float samples, limited" : "integer samples"));
}

void SdlAudioDevice::LimitMix(void* limiter, Uint8* stream, int bytes) {
    // Bytes to samples to frames: 8192 bytes are 2048 floats, or 1024 stereo frames.
    const std::size_t samples = static_cast<std::size_t>(bytes) / sizeof(float);
    auto* self = static_cast<SoundLimiter*>(limiter);
    self->Process(reinterpret_cast<float*>(stream), samples / static_cast<std::size_t>(self->channels()));
}

SdlAudioDevice::~SdlAudioDevice() {
    if (open_) {
        // The limiter is detached before it is destroyed, and the channels are halted before the
        // chunks they read are freed.
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltChannel(-1);
        for (auto& [path, chunk] : chunks_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::Load(const AudioClip& clip) {
    const std::string key = clip.path.string();
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(key.c_str());
    if (!chunk) Log::Warning("cannot play the sound " + key + ": " + Mix_GetError());
    // A failed load is stored as null too, so a bad file is tried and warned about once.
    chunks_.emplace(key, chunk);
    return chunk;
}

int SdlAudioDevice::Find(AudioVoice voice) const {
    // Voice 0 marks an idle entry and would otherwise match one.
    if (!voice) return -1;
    for (std::size_t i = 0; i < channels_.size(); ++i)
        if (channels_[i].voice == voice) return static_cast<int>(i);
    return -1;
}

AudioVoice SdlAudioDevice::Play(const AudioClip& clip, float volume, bool loop) {
    if (!open_) return 0;
    Mix_Chunk* chunk = Load(clip);
    if (!chunk) return 0;
    if (!loop) MakeRoomFor(chunk);
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: make more and try once again.
        channels_.resize(
            static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(channels_.size()) * 2)));
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0) return 0;
    }
    Mix_Volume(channel, MixVolume(volume));
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    // Replacing the entry drops the voice that ended here; later calls with its number find
    // nothing.
    c = {++nextVoice_, chunk, clip.length, SDL_GetTicks64(), loop, loop};
    return c.voice;
}

void SdlAudioDevice::MakeRoomFor(Mix_Chunk* chunk) {
    int playing = 0, oldest = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        const Channel& c = channels_[i];
        // Looping voices neither count towards the limit nor get replaced.
        if (c.chunk != chunk || c.wantsLoop || !Mix_Playing(static_cast<int>(i))) continue;
        ++playing;
        // By the order of starts: voices started in the same millisecond share startedAt.
        if (oldest < 0 || c.voice < channels_[static_cast<std::size_t>(oldest)].voice)
            oldest = static_cast<int>(i);
    }
    if (playing < kMaxSameEffect) return;
    channels_[static_cast<std::size_t>(oldest)] = {};
    Mix_HaltChannel(oldest);
}

void SdlAudioDevice::Stop(AudioVoice voice) {
    const int channel = Find(voice);
    if (channel < 0) return;
    channels_[static_cast<std::size_t>(channel)] = {};
    Mix_HaltChannel(channel);
}

void SdlAudioDevice::SetVolume(AudioVoice voice, float volume) {
    const int channel = Find(voice);
    if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudioDevice::SetLoop(AudioVoice voice, bool loop) {
    const int channel = Find(voice);
    if (channel < 0) return;
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    c.wantsLoop = loop;
    if (!loop && c.looping && c.length > 0) {
        const double elapsed = static_cast<double>(SDL_GetTicks64() - c.startedAt) / 1000.0;
        // A 2 s clip started 5 s ago is 1 s into its third pass, so the channel expires in 1000
        // ms.
        const double left = c.length - std::fmod(elapsed, static_cast<double>(c.length));
        Mix_ExpireChannel(channel, static_cast<int>(std::lround(left * 1000.0)));
    }
}

void SdlAudioDevice::Update() {
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        Channel& c = channels_[i];
        if (!c.voice || !c.wantsLoop || c.looping) continue;
        const int channel = static_cast<int>(i);
        if (Mix_Playing(channel)) continue;
        // Restarts on the same channel, so the voice keeps its entry and its volume.
        if (Mix_PlayChannel(channel, c.chunk, -1) == channel) {
            c.looping = true;
            c.startedAt = SDL_GetTicks64();
        }
    }
}

}  // namespace lanesmith::engine
