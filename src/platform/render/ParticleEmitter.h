#pragma once
// Sparks, dust and the like: particles emitted from the object's position that fly, fall
// and fade over their lifetime. Particles live in world space (they stay where they were
// emitted when the object moves) and are drawn with the world sprites at the emitter's
// sorting order. Without a sprite each particle is a plain square of its colour.
//
// Storage is fixed at `maxParticles`, reserved on the first Play or Emit, so a running
// emitter allocates nothing. The emitter has its own random source: spraying sparks never
// shifts the game's seeded random sequence.
//
// With `drawInGui` the emitter belongs to the GUI instead: it is drawn in GUI order (over
// the images before it in the hierarchy), its particles placed around the centre of its
// object's rectangle by how far they have flown from the emitter, in layout units.
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace lanesmith::engine {

struct Sprite;

struct Particle {
    Vector2 position;
    Vector2 velocity;
    float age = 0;
    float lifetime = 1;
};

class ParticleEmitter : public Component {
public:
    const Sprite* sprite = nullptr;
    int sortingOrder = 0;
    int maxParticles = 128;
    float emissionRate = 20;  // particles per second while playing
    float duration = 1;       // seconds of emission; looping emitters repeat it
    bool looping = true;
    bool playOnStart = false;  // Play when the component starts
    float lifetimeMin = 0.5f, lifetimeMax = 1.0f;
    float speedMin = 100, speedMax = 300;  // world units per second
    float direction = -90;                 // degrees; 0 is +x, -90 is up the screen
    float spread = 360;                    // full cone angle in degrees
    Vector2 gravity{0, 0};                 // world units per second squared
    float startSize = 16, endSize = 0;     // world units
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0);
    bool useUnscaledTime = false;
    bool drawInGui = false;

    void Play();
    // Ends emission; live particles finish their lives unless `clear`.
    void Stop(bool clear = false);
    void Clear() { particles_.clear(); }
    // Emits `count` particles at once (capped by maxParticles).
    void Emit(int count);
    bool isPlaying() const { return playing_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    void SetSeed(std::uint32_t seed) { rng_ = seed ? seed : 1; }

    // The size and colour of a particle at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;

protected:
    void Awake() override;
    void Start() override;
    void Update(float dt) override;
    void OnDisable() override;

private:
    float NextUnit();  // 0..1
    float Between(float a, float b) { return a + (b - a) * NextUnit(); }

    std::vector<Particle> particles_;
    bool playing_ = false;
    float elapsed_ = 0;
    float pending_ = 0;  // fractional particles carried between frames
    std::uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace lanesmith::engine
