#pragma once
// Turns a coin gain into a short shower of coins that burst out from where the gain happened and fly to a
// counter's icon, one launched per frame; each coin credits its share as it lands, so the counter climbs
// coin by coin, and the last one writes the save file.
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "game/core/Singleton.h"
#include "game/meta/CoinFly.h"

#include <cstdint>
#include <vector>

class CoinFlyPool : public engine::ComponentOf<CoinFlyPool>, public Singleton<CoinFlyPool> {
  public:
    /// The most coin sprites one shower shows.
    static constexpr std::int32_t kMaxCoins = 28;

    /// The hidden coin every coin is copied from.
    engine::Handle<CoinFly> coinTemplate;
    /// Every coin made so far, in creation order; a hidden coin is free.
    std::vector<engine::Handle<CoinFly>> coins;
    /// Canvas pixels per unit of the burst radius (the radius grows to 1.5 units).
    float worldUnit = 100;

    /// The first free coin, or a new one when every coin is flying.
    CoinFly* GetCoinFly();
    /// Starts a shower of `amount` coins from `from` to `to` (world positions of the coins' canvas).
    void AddCoin(std::int32_t amount, engine::Vec3 from, engine::Vec3 to);

  protected:
    void Awake() override;

  private:
    CoinFly* MakeCoin();
    engine::Routine spreadCoins(std::int32_t remains, engine::Vec3 from, engine::Vec3 to);
};
