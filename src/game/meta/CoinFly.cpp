#include "game/meta/CoinFly.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/time/Tween.h"
#include "game/core/GameManager.h"
#include "game/presentation/SoundManager.h"

#include <cmath>

void CoinFly::Fly(std::int32_t coinValue, engine::Vec2 pos, engine::Vec3 to, float r, bool saves) {
    target = to;
    value = coinValue;
    save = saves;
    engine::Node* coin = node();
    coin->SetWorldPosition({pos.x, pos.y, 0});
    coin->SetActive(true);
    engine::World* w = world();
    if (!w) return;
    float dx = w->random().Range(-1.0f, 1.0f);
    float dy = w->random().Range(-1.0f, 1.0f);
    if (const float length = std::sqrt(dx * dx + dy * dy); length > 0) dx /= length, dy /= length;
    const engine::Vec3 burst{pos.x + dx * r * worldUnit, pos.y + dy * r * worldUnit, 0};
    engine::TweenManager& tweens = w->tweens();
    tweens.KillTweensOf(*coin);
    // Both legs are tweens of the coin's own node, which die with it, so the callbacks may hold the coin
    // itself: a plain pointer, small enough that starting a coin allocates no callback.
    tweens.WorldPosition(*coin, burst, 0.25f).SetEase(engine::Ease::OutQuart).OnComplete([fly = this] {
        fly->world()
            ->tweens()
            .WorldPosition(*fly->node(), fly->target, 0.5f)
            .SetEase(engine::Ease::InQuad)
            .OnComplete([fly] { fly->Arrive(); });
    });
}

void CoinFly::Arrive() {
    if (PlayerData* record = GameManager::Record()) record->AddCoin(value, save);
    if (SoundManager* sound = SoundManager::instance(); sound && arriveClip) sound->PlaySfx(arriveClip);
    node()->SetActive(false);
}
