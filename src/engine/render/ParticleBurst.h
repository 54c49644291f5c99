#pragma once
// A simple particle effect: Play emits a burst of `count` particles at the node's world position; each
// flies in a random direction within `spreadDegrees` of `direction` at a random speed in
// [speedMin, speedMax] world units per second, falls with `gravity` (units/s², pulling down), grows
// from `startSize` to `endSize` and, with `fade`, fades out over its `lifetime` seconds. Particles
// live in world space (moving the node later does not drag them along). Each burst has its own random
// sequence, so effects never change the game's random numbers.
#include "engine/render/Picture.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Math.h"
#include "engine/time/Random.h"

#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class ParticleBurst : public ComponentOf<ParticleBurst, Renderable> {
  public:
    /// The particle picture (null: plain squares). A soft white circle suits most effects.
    std::shared_ptr<Picture> picture;
    int count = 20;
    float lifetime = 0.8f;
    float speedMin = 2, speedMax = 5;
    Vec2 direction{0, 1};
    float spreadDegrees = 180; ///< half-angle around `direction`; 180 sprays in every direction
    float gravity = 6;
    float startSize = 0.3f, endSize = 0.1f; ///< world units
    Color color = Color::White();
    bool fade = true;
    bool playOnEnable = false;
    /// Advance on unscaled time (effects of panels shown while the game is paused).
    bool unscaledTime = false;

    void SetPicture(std::string_view path);

    /// Emits a new burst (particles of an earlier burst still alive keep flying).
    void Play();
    /// Removes every particle at once.
    void Stop();
    /// True while any particle lives.
    bool IsPlaying() const { return alive_ > 0; }
    int AliveCount() const { return alive_; }

    void Collect(DrawCollector& out) const override;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    struct Particle {
        Vec2 position, velocity;
        float age = 0, life = 0;
        bool alive = false;
    };
    std::vector<Particle> particles_;
    int alive_ = 0;
    Random random_{0};
    std::uint64_t bursts_ = 0;
};

} // namespace engine
