#pragma once
// A burst of simple particles, moved by the scheduler (game time). Particles live in the
// node's own space; the renderer draws each one as the sprite, faded when fade is set.
#include <string>
#include <vector>

#include "app/engine/Node.h"
#include "core/Color.h"

namespace spades {

class Random;

struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
    float rotation = 0;
    float spin = 0;  // degrees per second
    float size = 16;
    float Alpha(bool fade) const { return fade ? 1.0f - (lifetime > 0 ? age / lifetime : 1.0f) : 1.0f; }
};

class ParticleBurst : public Node {
public:
    explicit ParticleBurst(std::string nodeName = {}, std::string spriteKey = {});
    ~ParticleBurst() override;

    std::string sprite;
    Color color;
    float lifetime = 1.0f;                 // seconds; each particle gets 0.7..1.0 of it
    float speedMin = 150, speedMax = 450;  // layout units per second
    float angleMin = 0, angleMax = 360;    // launch direction, degrees, 0 = right, 90 = up
    float gravity = 600;                   // layout units per second squared, downwards
    float particleSize = 16;
    float spinMax = 180;
    bool fade = true;
    bool destroyWhenDone = false;
    Random* random = nullptr;  // null: Random::Global()
    // Seconds between moves; 0 moves every frame. A looping sparkle steps at a low rate,
    // so the screen around it can rest between its steps.
    double stepEvery = 0;

    void Emit(int count);
    void Clear();
    const std::vector<Particle>& Particles() const { return particles_; }
    bool Playing() const { return !particles_.empty(); }

private:
    void Advance(float dt);

    std::vector<Particle> particles_;
    TaskHandle ticker_;
};

}  // namespace spades
