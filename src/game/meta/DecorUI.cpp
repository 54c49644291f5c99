/*
 * Keeps the panel's items in step with the player's record and carries purchases, changes of use
 * and free coins into it. While the panel is enabled, a balance listener re-reads the record into
 * the items. A purchase goes through decor_rules::Pay, and UseDecorItem then updates the item
 * flags, the record, the room and the preview in that order. Free coins pass from _FreeCoin
 * through PayFreeCoinsWhenSeen to PayFreeCoins; the callbacks along the way hold the panel by
 * handle because it can be gone when they run.
 */
#include "game/meta/DecorUI.h"

#include "engine/scene/Node.h"
#include "game/core/GameManager.h"
#include "game/meta/CoinFlyPool.h"
#include "game/meta/DecorRules.h"
#include "game/meta/Home.h"
#include "game/presentation/SoundManager.h"
#include "game/services/BridgeController.h"
#include "game/services/FirebaseManager.h"

#include <string>

void DecorUI::Awake() {
    playerData = GameManager::Record();
}

PlayerData* DecorUI::Record() {
    // A panel that never opened was never created by the engine; the record is found when first needed.
    if (!playerData) playerData = GameManager::Record();
    return playerData;
}

void DecorUI::OnEnable() {
    refresh();
    // The id returned by Add is kept so that OnDisable can remove exactly this callback; without
    // that, each reopening would add one more refresh per balance change.
    if (GameManager* manager = GameManager::instance())
        listener = manager->onCoinChanged.Add([panel = engine::Handle<DecorUI>(this)] {
            if (DecorUI* p = panel.get()) p->refresh();
        });
    if (PlayerOutitPreview* preview = outfitPreview.get()) preview->LoadSkin();
}

void DecorUI::OnDisable() {
    // An id of 0 means nothing was registered, as when OnEnable found no game manager.
    if (GameManager* manager = GameManager::instance(); manager && listener)
        manager->onCoinChanged.Remove(listener);
    listener = 0;
}

void DecorUI::refresh() {
    const PlayerData* record = Record();
    if (!record) return;
    for (const engine::Handle<DecorItemUI>& handle : decorItemUIs) {
        DecorItemUI* item = handle.get();
        if (!item) continue;
        const decor_rules::ItemState state = decor_rules::StateOf(*record, item->Item());
        item->Refresh(state.unlocked, state.bought, state.used);
    }
}

void DecorUI::CheckNotifi() {
    const PlayerData* record = Record();
    if (!record) return;
    for (const engine::Handle<DecorItemUI>& handle : decorItemUIs) {
        const DecorItemUI* item = handle.get();
        if (!item) continue;
        // Item() returns by value, so the result needs a name for the one-element span below to
        // point at.
        const ShopItem shopItem = item->Item();
        if (decor_rules::SomethingToBuy(*record, {&shopItem, 1})) {
            if (engine::Node* dot = decorNotifiObj.get()) dot->SetActive(true);
            return;
        }
    }
}

bool DecorUI::BuyDecorItem(DecorItemUI& item) {
    PlayerData* record = Record();
    if (!record || !decor_rules::Pay(*record, item.Item())) return false;
    // Reached only once Pay has succeeded. The event carries the price as a positive amount: a
    // prize of 300 is logged as 300, although Pay adds -300 to the balance.
    UseDecorItem(item);
    KIVO::FirebaseManager::LogEvent("spend_virtual_currency",
                                    {{"virtual_currency_name", "coin"},
                                     {"value", static_cast<std::int64_t>(item.prize)},
                                     {"item_name", "decor_" + std::to_string(item.itemId)}});
    return true;
}

void DecorUI::UseDecorItem(DecorItemUI& item) {
    for (const engine::Handle<DecorItemUI>& handle : decorItemUIs) {
        DecorItemUI* other = handle.get();
        // The `used` mirror finds the category's previous item, and the search stops at the first
        // since one item per category is in use. It may be `item` itself, so this switching off
        // has to come before item.Use(true), or the chosen item would end up shown as unused.
        if (other && other->decorType == item.decorType && other->used) {
            other->Use(false);
            break;
        }
    }
    item.Use(true);
    // The record is written before the room is redrawn, because Home::RefreshDecor takes its
    // picture indexes from the record and would otherwise put the old piece back.
    if (PlayerData* record = Record()) record->UseDecor(item.decorType, item.itemId, true);
    if (Home* home = Home::instance()) home->RefreshDecor();
    if (PlayerOutitPreview* preview = outfitPreview.get(); preview && item.decorType == EDecor::PLAYER)
        preview->RefreshSkin();
}

void DecorUI::RemoveDecorItem(DecorItemUI& item) {
    item.Use(false);
    // Id 0 is the starting piece, which Owns counts as owned in every category. The refresh and
    // the room below read the record, so they must follow this write.
    if (PlayerData* record = Record()) record->UseDecor(item.decorType, 0, true);
    // The starting piece is in use again: its item shows as such.
    refresh();
    if (Home* home = Home::instance()) home->RefreshDecor();
    if (PlayerOutitPreview* preview = outfitPreview.get(); preview && item.decorType == EDecor::PLAYER)
        preview->RefreshSkin();
}

void DecorUI::_FreeCoin(engine::Vec3 from) {
    KIVO::BridgeController* bridge = KIVO::BridgeController::instance();
    if (!bridge) return;
    bridge->ShowRewardedAds([panel = engine::Handle<DecorUI>(this), from] {
        if (DecorUI* p = panel.get()) {
            p->PayFreeCoinsWhenSeen(from);
        } else if (PlayerData* record = GameManager::Record()) {
            // The home screen was left while the advertisement played: the reward is still the player's.
            record->AddCoin(kFreeCoins, true);
            KIVO::FirebaseManager::LogEvent("earn_virtual_currency", {{"virtual_currency_name", "coin"},
                                                                      {"value", std::int64_t{kFreeCoins}},
                                                                      {"source", "freecoin"}});
        }
    });
}

void DecorUI::PayFreeCoinsWhenSeen(engine::Vec3 from) {
    // The reward arrives while the advertisement still covers the screen; the home screen (which lives as
    // long as this panel's scene) waits for it to close.
    Home* home = Home::instance();
    // The waiting routine is run by the home screen; when that is missing or inactive, the coins
    // are paid at once instead of waiting.
    if (!home || !home->IsActiveAndEnabled()) {
        PayFreeCoins(from);
        return;
    }
    home->StartRoutine([panel = engine::Handle<DecorUI>(this), from]() -> engine::Routine {
        co_await engine::WaitWhile([] {
            const KIVO::BridgeController* bridge = KIVO::BridgeController::instance();
            // The bridge is looked up again at each check, and a missing one ends the wait, so the
            // payout cannot hang on it.
            return bridge && bridge->RewardedAdShowing();
        });
        if (DecorUI* p = panel.get()) p->PayFreeCoins(from);
    });
}

void DecorUI::PayFreeCoins(engine::Vec3 from) {
    CoinFlyPool* pool = CoinFlyPool::instance();
    const CoinUI* counter = coinUI.get();
    // The shower needs the pool, the counter and the counter's icon as its target; if one of them
    // is missing, the amount goes straight to the record.
    if (pool && counter && counter->coinImg) {
        pool->AddCoin(kFreeCoins, from, counter->coinImg->node()->WorldPosition());
    } else if (PlayerData* record = Record()) {
        record->AddCoin(kFreeCoins, true); // no shower to carry them: credited at once
    }
    KIVO::FirebaseManager::LogEvent(
        "earn_virtual_currency",
        {{"virtual_currency_name", "coin"}, {"value", std::int64_t{kFreeCoins}}, {"source", "freecoin"}});
    if (SoundManager* sound = SoundManager::instance()) {
        // Only this panel's own pour is cut short; the voice may have moved on to another sound since.
        if (engine::AudioSource* voice = coinAS.get(); voice && voice->IsPlaying() && voice->clip == coinPour)
            voice->Stop();
        coinAS = sound->PlaySfx(coinPour);
    }
    if (Home* home = Home::instance()) home->CheckNotifiAfter(kDotsAfterPayout);
}
