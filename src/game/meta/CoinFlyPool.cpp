/*
 * Spreads a gain over reusable coins. Awake stocks ten hidden ones, AddCoin starts a routine that
 * takes one per frame through GetCoinFly, and a landing coin hides itself in CoinFly::Arrive,
 * which is what makes it free again.
 */
#include "game/meta/CoinFlyPool.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

void CoinFlyPool::Awake() {
    for (int i = 0; i < 10; ++i)
        if (CoinFly* coin = MakeCoin()) coin->node()->SetActive(false);
}

CoinFly* CoinFlyPool::GetCoinFly() {
    for (const engine::Handle<CoinFly>& coin : coins)
        if (CoinFly* c = coin.get(); c && !c->node()->ActiveSelf()) return c;
    return MakeCoin();
}

CoinFly* CoinFlyPool::MakeCoin() {
    const CoinFly* original = coinTemplate.get();
    if (!original || !world()) return nullptr;
    CoinFly* made = world()->Instantiate(*original, node());
    if (!made) return nullptr;
    made->worldUnit = worldUnit;
    coins.emplace_back(made);
    return made;
}

void CoinFlyPool::AddCoin(std::int32_t amount, engine::Vec3 from, engine::Vec3 to) {
    StartRoutine(spreadCoins(amount, from, to));
}

engine::Routine CoinFlyPool::spreadCoins(std::int32_t remains, engine::Vec3 from, engine::Vec3 to) {
    std::int32_t number = remains;
    std::int32_t value = 1;
    // Above 28 the share is rounded down and the last coin carries the rest: 100 gives a share of
    // 3, so 27 coins take 81 and the final one 19. Up to 28, each coin is worth 1.
    if (remains > kMaxCoins) {
        number = kMaxCoins;
        value = remains / kMaxCoins;
    }
    float r = 0;
    const float deltaR = 1.5f / static_cast<float>(number);
    const engine::Vec2 start{from.x, from.y};
    for (std::int32_t launched = 0; launched < number - 1; ++launched) {
        if (CoinFly* coin = GetCoinFly()) coin->Fly(value, start, to, r, false);
        remains -= value;
        r += deltaR;
        co_await engine::NextFrame();
    }
    if (CoinFly* coin = GetCoinFly()) coin->Fly(remains, start, to, r, true);
}
