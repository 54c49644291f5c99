#pragma once
// What the decor and outfit panels sell, and what the daily bonus pays: every item's category, id, price
// and unlock level, the outfits' skin names, and the seven days of the bonus week. Content, not code: it
// is read from one JSON file (assets/data/shop.json) and checked where it enters the game.
#include "game/core/EDecor.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One thing the panels offer. The id is the item's place in its category (index into the room's picture
/// list of that category, or into the game manager's skin names for outfits).
struct ShopItem {
    EDecor category = EDecor::WALL;
    std::int32_t id = 0;
    std::int32_t price = 0;       ///< coins
    std::int32_t unlockLevel = 0; ///< unlocked once the player's currentLevelId reaches it
    /// An outfit only the daily bonus gives: never on sale.
    bool bonusOnly = false;
    friend bool operator==(const ShopItem&, const ShopItem&) = default;
};

struct ShopCatalogue {
    /// Resource path of the shipped catalogue (with ".json").
    static constexpr const char* ResourcePath = "data/shop";
    /// Bounds a catalogue must keep: no price or daily amount above these, no unlock beyond the last level
    /// number the game could ever have.
    static constexpr std::int32_t kMaxPrice = 1'000'000;
    static constexpr std::int32_t kMaxUnlockLevel = 10'000;

    /// Walls, chairs, wall hangings and statues in the decor panel's order (category by category, id 0
    /// first in each); item 0 of each category is free and unlocked from the start.
    std::vector<ShopItem> decor;
    /// Outfits by id (category PLAYER), id 0 the free starting one.
    std::vector<ShopItem> outfits;
    /// Skin names of the hero skeleton by outfit id.
    std::vector<std::string> skins;
    /// Coins of the seven coin days of the bonus week, day 1 first.
    std::array<std::int32_t, 7> bonusCoins{};
    /// The outfit the bonus week's seventh day gives the first time it is reached (a bonus-only outfit).
    std::int32_t bonusOutfit = 0;

    /// The items of one decor category, id order.
    std::vector<ShopItem> Category(EDecor category) const;

    /// Parses and checks a catalogue. On a fault logs an error naming `source` and the fault and returns
    /// nothing; `error`, when given, receives the same text.
    static std::optional<ShopCatalogue> Parse(std::string_view json, std::string_view source,
                                              std::string* error = nullptr);
    /// Reads the shipped catalogue; nothing (logged) when it is missing or malformed.
    static std::optional<ShopCatalogue> Load(std::string* error = nullptr);
};
