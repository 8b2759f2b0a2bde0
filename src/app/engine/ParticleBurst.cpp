/*
 * Launches particles with random direction, speed, spin, size and lifetime, then moves them until
 * they expire. Emit starts one scheduled ticker that calls Advance, either every frame or every
 * stepEvery seconds. Advance removes expired particles and cancels the ticker with the last one,
 * so an empty burst needs no updates.
 */
#include "app/engine/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "app/engine/Decoration.h"
#include "core/Random.h"

namespace spades {

ParticleBurst::ParticleBurst(std::string nodeName, std::string spriteKey)
    : Node(std::move(nodeName)), sprite(std::move(spriteKey)) {}

// The ticker's callback captures this, so it has to end before particles_ is destroyed.
ParticleBurst::~ParticleBurst() { CancelOwnWork(); }

void ParticleBurst::Emit(int count) {
    Random& rng = random ? *random : Random::Global();
    constexpr double kDegToRad = 3.14159265358979 / 180.0;
    for (int i = 0; i < count; ++i) {
        Particle p;
        const double angle = rng.RangeReal(angleMin, angleMax) * kDegToRad;
        const double speed = rng.RangeReal(speedMin, speedMax);
        p.velocity = {static_cast<float>(std::cos(angle) * speed), static_cast<float>(std::sin(angle) * speed)};
        p.lifetime = static_cast<float>(lifetime * rng.RangeReal(0.7, 1.0));
        p.rotation = static_cast<float>(rng.RangeReal(0, 360));
        p.spin = static_cast<float>(rng.RangeReal(-spinMax, spinMax));
        p.size = static_cast<float>(particleSize * rng.RangeReal(0.75, 1.25));
        particles_.push_back(p);
    }
    // A ticker already running moves the new particles too; a second one would advance them twice.
    if (particles_.empty() || ticker_.IsRunning()) return;
    if (stepEvery > 0) {
        // On the decorations' grid when stepping at their rate, so they wake together.
        const double first = stepEvery == kDecorationStep ? ToNextDecorationStep() : stepEvery;
        ticker_ = InvokeRepeating({}, first, stepEvery, [this] { Advance(float(stepEvery)); });
    } else {
        ticker_ = EveryFrame([this](float dt) { Advance(dt); });
    }
}

void ParticleBurst::Clear() {
    particles_.clear();
    ticker_.Cancel();
}

void ParticleBurst::Advance(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes first and the move uses the new value: at 300 upwards, gravity 600 and
        // dt 0.1, it falls to 240 and the particle rises 24.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (particles_.empty()) {
        ticker_.Cancel();
        if (destroyWhenDone) Destroy();
    }
}

}  // namespace spades
