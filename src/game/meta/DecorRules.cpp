/*
 * Derives an item's state from the player's record at each call, so no result is stored here to go
 * stale. StateOf is the one test behind both the panel's display and SomethingToBuy, while Pay
 * relies on AddCoin to refuse a price the balance does not cover.
 */
#include "game/meta/DecorRules.h"

namespace decor_rules {

bool Owns(const PlayerData& record, EDecor category, std::int32_t id) {
    return id == 0 || record.WasItBought(category, id);
}

ItemState StateOf(const PlayerData& record, const ShopItem& item) {
    // Both limits are inclusive: level id 5 unlocks an item whose unlockLevel is 5, and 300 coins
    // cover a price of 300.
    return ItemState{
        .unlocked = record.CurrentLevelId() >= item.unlockLevel,
        .bought = Owns(record, item.category, item.id),
        .used = record.WasItUsed(item.category, item.id),
        .affordable = record.Coin() >= item.price,
    };
}

bool SomethingToBuy(const PlayerData& record, std::span<const ShopItem> items) {
    for (const ShopItem& item : items) {
        if (item.bonusOnly) continue;
        const ItemState state = StateOf(record, item);
        if (state.unlocked && !state.bought && state.affordable) return true;
    }
    return false;
}

bool Pay(PlayerData& record, const ShopItem& item) {
    if (item.bonusOnly) return false;
    // The spend itself does not save: the purchase's own save right after holds both changes.
    if (!record.AddCoin(-item.price, false)) return false;
    record.BuyDecor(item.category, item.id);
    return true;
}

} // namespace decor_rules
