/*
 * Simulates short-lived particles in a pool of reusable slots. Play marks slots alive and gives
 * them a flight, Update ages and moves them, and Collect draws the living ones as quads. `alive_`
 * is recounted by Play and Update, so both Update and Collect can return early when nothing flies.
 */
#include "engine/render/ParticleBurst.h"

#include "engine/render/Pictures.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ParticleBurst::SetPicture(std::string_view path) {
    picture = Pictures::Get(path);
}

void ParticleBurst::OnEnable() {
    if (playOnEnable) Play();
}

void ParticleBurst::Play() {
    if (!node() || count <= 0) return;
    // A fresh, repeatable sequence per burst: the same run draws the same sparks.
    random_.Seed(0x5eed0000u + (++bursts_) * 7919u + static_cast<std::uint64_t>(count));
    Vec3 origin = node()->WorldPosition();
    // Only the angle of `direction` matters, not its length; a zero vector gives angle 0, to the
    // right.
    float baseAngle = std::atan2(direction.y, direction.x);
    float spread = std::clamp(spreadDegrees, 0.f, 180.f) * kDegToRad;
    int placed = 0;
    // Dead slots are reused first. The reset puts `life` back to 0, which marks the slot as new
    // for the flight loop below.
    for (Particle& p : particles_)
        if (!p.alive && placed < count) {
            p = {};
            p.alive = true;
            ++placed;
        }
    particles_.reserve(particles_.size() + (count - placed));
    while (placed < count) {
        particles_.push_back({});
        particles_.back().alive = true;
        ++placed;
    }
    // Give every particle that was just (re)started its flight.
    for (Particle& p : particles_) {
        if (!p.alive || p.life != 0) continue;
        float angle = baseAngle + random_.Range(-spread, spread);
        float speed = random_.Range(speedMin, speedMax);
        p.position = {origin.x, origin.y};
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // Kept above zero so that a later Play does not take this particle for a new one, and
        // Collect can divide by it.
        p.life = std::max(0.01f, lifetime * random_.Range(0.8f, 1.f));
    }
    alive_ = 0;
    for (const Particle& p : particles_)
        alive_ += p.alive;
}

void ParticleBurst::Stop() {
    for (Particle& p : particles_)
        p.alive = false;
    alive_ = 0;
}

void ParticleBurst::Update() {
    if (alive_ == 0) return;
    World* w = world();
    float dt = unscaledTime ? w->clock().UnscaledDeltaTime() : w->clock().DeltaTime();
    // Returns before `alive_` is reset; otherwise a paused clock would lose the count and hide the
    // particles.
    if (dt <= 0) return;
    alive_ = 0;
    for (Particle& p : particles_) {
        if (!p.alive) continue;
        p.age += dt;
        if (p.age >= p.life) {
            p.alive = false;
            continue;
        }
        // Velocity changes before position: at gravity 6, a step of 0.1 s turns an upward speed of
        // 3 into 2.4 and moves the particle by 0.24.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        ++alive_;
    }
}

void ParticleBurst::Collect(DrawCollector& out) const {
    // Particles are left out of hit tests, so they do not catch the pointer.
    if (alive_ == 0 || out.ForHitTest()) return;
    const Transform2D& m = out.WorldToPixels();
    for (const Particle& p : particles_) {
        if (!p.alive) continue;
        // Below 1 for a living particle. At 0.5, sizes 0.3 to 0.1 give 0.2, so `half` is 0.1, and
        // fading halves the alpha.
        float t = p.age / p.life;
        float half = 0.5f * (startSize + (endSize - startSize) * t);
        Color c = color;
        if (fade) c.a *= 1.f - t;
        out.Quad(picture.get(), m, p.position.x - half, p.position.y - half, p.position.x + half,
                 p.position.y + half, 0, 0, 1, 1, c);
    }
}

} // namespace engine
