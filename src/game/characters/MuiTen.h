#pragma once
// The arrow: flies from the hero's bow in a ballistic arc to a monster and wounds it when it comes within
// half a board scale of it. The board owns one; a new shot restarts it. It stays live until it strikes.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "game/characters/ArrowFlight.h"

#include <memory>
#include <vector>

class SlotObject;

class MuiTen : public engine::ComponentOf<MuiTen> {
  public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    std::vector<Clip> hitClips; ///< one plays when the arrow strikes
    engine::Handle<SlotObject> target;
    int damage = 0; ///< the wound it deals; never above 0
    /// The arc: acceleration (-12 units/s² when made), moveDir, duration, velocity, direction and
    /// dirToEnemy, in world units and seconds.
    ArrowFlight flight;

    /// Plans the flight from `from` to `to` (x-y plane): stores a tenth of a second per unit and returns
    /// it plus 0.1 s, what the shooter waits.
    float getDuration(engine::Vec2 from, engine::Vec2 to);
    /// Launches from `position` (world) at `target` with the wound -|damage|, over the planned duration.
    void SetData(engine::Vec3 position, SlotObject* target, int damage);

  protected:
    void Update() override;

  private:
    void TurnAlongVelocity();
};
