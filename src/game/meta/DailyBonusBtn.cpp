/*
 * Shows one day's state through its two marks and pays its reward. A press goes from _click to the
 * home screen's DailyBonus panel, which decides on the claim and calls GetBonus back on the button
 * of the day it pays.
 */
#include "game/meta/DailyBonusBtn.h"

#include "engine/scene/Node.h"
#include "game/core/GameManager.h"
#include "game/meta/CoinFlyPool.h"
#include "game/meta/DailyBonus.h"
#include "game/meta/Home.h"
#include "game/presentation/ClosePanel.h"
#include "game/presentation/SoundManager.h"
#include "game/services/FirebaseManager.h"

void DailyBonusBtn::SetData(bool taken, bool claimable) {
    if (engine::Node* mark = receiveObj.get()) mark->SetActive(taken);
    if (engine::Node* mark = todayObj.get()) mark->SetActive(claimable);
    // A received day stays usable, though _click then returns before claiming or playing its
    // sound.
    if (engine::Button* button = btn.get()) button->interactable = taken || claimable;
}

void DailyBonusBtn::_click() {
    const bool today = todayObj && todayObj->ActiveSelf();
    const bool received = receiveObj && receiveObj->ActiveSelf();
    // The marks set by SetData are the only state asked here; the panel checks the claim again
    // itself.
    if (!today || received) return;
    Home* home = Home::instance();
    if (DailyBonus* panel = home ? home->dailyBonus.get() : nullptr) panel->_getBonusToday();
    if (SoundManager* sound = SoundManager::instance()) sound->PlayBtnClick();
}

// Pays without asking whether the day is due, so call it only for a granted claim.
void DailyBonusBtn::GetBonus() {
    Home* home = Home::instance();
    if (bonusType == EBonus::Outfit) {
        if (PlayerData* record = GameManager::Record()) {
            record->BuyDecor(EDecor::PLAYER, value);
            record->UseDecor(EDecor::PLAYER, value, true);
        }
        if (home) home->RefreshDecor();
        if (DailyBonus* panel = home ? home->dailyBonus.get() : nullptr) panel->Hide();
    } else {
        CoinFlyPool* pool = CoinFlyPool::instance();
        const CoinUI* counter = home ? home->coinUI.get() : nullptr;
        if (pool && counter && counter->coinImg)
            pool->AddCoin(value, node()->WorldPosition(), counter->coinImg->node()->WorldPosition());
        else if (PlayerData* record = GameManager::Record())
            record->AddCoin(value, true); // no shower to carry them: credited at once
        KIVO::FirebaseManager::LogEvent(
            "earn_virtual_currency",
            {{"virtual_currency_name", "coin"}, {"value", std::int64_t{value}}, {"source", "dailybonus"}});
        if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(coinPour);
        // The shower credits coins as they land, so dots looked at immediately would still see the
        // old balance.
        if (home) home->CheckNotifiAfter(DailyBonus::kDotsAfterPayout);
    }
    if (engine::Node* mark = receiveObj.get()) mark->SetActive(true);
}
