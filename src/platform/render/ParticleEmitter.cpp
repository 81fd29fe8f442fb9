/*
 * Simulates particles on the CPU: Play starts a timed emission, Update turns the rate into whole
 * particles and hands them to Emit, and SizeOf and ColorOf derive the look from age when drawing.
 * Emission and flight are separate, so live particles keep moving after emission has ended.
 */
#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

namespace lanesmith::engine {

void ParticleEmitter::Awake() {
    // Each emitter sprays its own pattern, the same on every run.
    static std::uint32_t created = 0;
    // XOR mixes the creation count into the present seed, so a seed set before Awake is altered
    // here and one set afterwards is kept.
    rng_ ^= ++created * 0x85EBCA6Bu;
    // Zero is a fixed point of xorshift: from it every later number would be zero too.
    if (!rng_) rng_ = 1;
}

void ParticleEmitter::Start() {
    if (playOnStart) Play();
}

void ParticleEmitter::Play() {
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    playing_ = true;
    elapsed_ = 0;
    pending_ = 0;
}

void ParticleEmitter::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleEmitter::OnDisable() {
    Stop(true);
}

float ParticleEmitter::NextUnit() {
    // xorshift32: small, fast and good enough for sparks.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEmitter::Emit(int count) {
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    const Vector3 origin = transform().position();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        const float angle = (direction + (NextUnit() - 0.5f) * spread) *
                            static_cast<float>(std::numbers::pi) / 180.0f;
        const float speed = Between(speedMin, speedMax);
        particles_.push_back({{origin.x, origin.y},
                              {std::cos(angle) * speed, std::sin(angle) * speed},
                              0,
                              std::max(Between(lifetimeMin, lifetimeMax), 1e-3f)});
    }
}

void ParticleEmitter::Update(float dt) {
    if (useUnscaledTime) dt = Time::unscaledDeltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity = p.velocity + gravity * dt;
        p.position = p.position + p.velocity * dt;
    }
    // Expiry comes before emission, so dead particles free their places under maxParticles for
    // this frame's new ones.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    elapsed_ += dt;
    pending_ += emissionRate * dt;
    // At rate 20 and dt 0.016 each frame adds 0.32; the fourth reaches 1.28, emits one and carries
    // 0.28. Particles refused by the cap are not carried over.
    const int whole = static_cast<int>(pending_);
    pending_ -= static_cast<float>(whole);
    Emit(whole);
    // Checked after Emit, so the frame that reaches the duration still emits its share.
    if (!looping && elapsed_ >= duration) playing_ = false;
}

float ParticleEmitter::SizeOf(const Particle& p) const {
    return Lerp(startSize, endSize, Clamp01(p.age / p.lifetime));
}

Color ParticleEmitter::ColorOf(const Particle& p) const {
    const float t = Clamp01(p.age / p.lifetime);
    return {Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
            Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)};
}

}  // namespace lanesmith::engine
