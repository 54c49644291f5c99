#pragma once
// The shop's rules as plain functions of the player's record: what an item's buttons show, whether the
// panel's dot lights, and what a purchase changes. The panels (DecorUI, DecorItemUI) only present them.
#include "game/core/PlayerData.h"
#include "game/meta/ShopCatalogue.h"

#include <span>

namespace decor_rules {

/// An item as the record sees it.
struct ItemState {
    bool unlocked = false; ///< the player's level has reached the item's unlock level
    bool bought = false;   ///< owned (item 0 of every category is owned from the start)
    bool used = false;     ///< in use for its category
    bool affordable = false;
    friend bool operator==(const ItemState&, const ItemState&) = default;
};

/// Whether the record owns the item. Item 0 of each category is the free starting piece that a first
/// start's record already uses, so it counts as owned although no list holds it.
bool Owns(const PlayerData& record, EDecor category, std::int32_t id);

ItemState StateOf(const PlayerData& record, const ShopItem& item);

/// Whether something new is waiting: an item that is unlocked, not owned and affordable (bonus-only
/// outfits are never for sale and never count).
bool SomethingToBuy(const PlayerData& record, std::span<const ShopItem> items);

/// Pays for the item and adds it to the owned list (which saves). False, with nothing changed, when the
/// balance does not cover the price or the item
/// is a bonus-only outfit. Putting it in use is the panel's next step.
bool Pay(PlayerData& record, const ShopItem& item);

} // namespace decor_rules
