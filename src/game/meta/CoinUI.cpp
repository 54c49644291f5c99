/*
 * Keeps the counter subscribed to the game manager's coin notification while enabled, and redraws
 * it from the player's record at each one.
 */
#include "game/meta/CoinUI.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Extension.h"
#include "game/core/GameManager.h"

void CoinUI::OnEnable() {
    StartRoutine(listenWhenReady());
}

void CoinUI::OnDisable() {
    if (GameManager* manager = GameManager::instance(); manager && listener != 0)
        manager->onCoinChanged.Remove(listener);
    // Zero means not subscribed, so a second disable removes nothing.
    listener = 0;
}

// A counter in a scene whose game manager comes a little later waits for it, a frame at a time.
engine::Routine CoinUI::listenWhenReady() {
    while (!GameManager::instance())
        co_await engine::NextFrame();
    listener = GameManager::instance()->onCoinChanged.Add([self = engine::Handle<CoinUI>(this)] {
        if (CoinUI* counter = self.get()) counter->getCoin();
    });
    getCoin();
}

void CoinUI::getCoin() {
    const PlayerData* record = GameManager::Record();
    if (!record) return;
    if (engine::Text* text = coinText.get()) text->text = Extension::AddDot(record->Coin());
    // Coins can land a frame apart; ending the running pulse first keeps two tweens from pulling
    // at one scale, and each gain starts again from 1.25.
    tween.Kill();
    engine::Image* icon = coinImg.get();
    if (!icon) return;
    icon->node()->SetLocalScale({1.25f, 1.25f, 1.25f});
    tween = world()->tweens().LocalScale(*icon->node(), {1, 1, 1}, 0.25f).SetEase(engine::Ease::OutBack);
}
