#pragma once
// One flying coin: it bursts out from where a gain happened, flies to a coin counter's icon and credits
// its share of the gain when it lands.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

#include <cstdint>
#include <memory>

class CoinFly : public engine::ComponentOf<CoinFly> {
  public:
    std::shared_ptr<const engine::AudioClip> arriveClip;

    /// Flies from `pos` through a burst point up to `r` away (in the pool's `worldUnit`s) to `target`,
    /// then adds `value` coins to the player's record (writing the save file when `save`).
    void Fly(std::int32_t value, engine::Vec2 pos, engine::Vec3 target, float r = 0, bool save = false);

    /// Canvas pixels per burst unit (the pool sets it).
    float worldUnit = 1;
    /// The current flight: where it lands, what it is worth, whether it writes the save file.
    engine::Vec3 target;
    std::int32_t value = 0;
    bool save = false;

  private:
    void Arrive();
};
