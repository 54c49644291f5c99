#pragma once
// One item of the decor and outfit panels: its picture, the lock cover naming the level that unlocks it,
// the price in the colour that says whether the balance covers it, and the buy, use and remove buttons.
#include "engine/input/Button.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "game/core/EDecor.h"
#include "game/meta/ShopCatalogue.h"

#include <array>
#include <cstdint>

class DecorUI;

class DecorItemUI : public engine::ComponentOf<DecorItemUI> {
  public:
    EDecor decorType = EDecor::WALL;
    std::int32_t itemId = 0;
    /// Unlocked once the player's currentLevelId reaches it.
    std::int32_t unlockLevel = 0;
    /// The price in coins.
    std::int32_t prize = 0;
    /// The price's colour: [0] while the balance covers it, [1] while it does not.
    std::array<engine::Color, 2> prizeColors{engine::Color::White(), engine::Color{1, 0.45f, 0.4f, 1}};
    engine::Handle<DecorUI> decorUI;
    /// An outfit only the daily bonus gives: never on sale; `bonusNote` says where it comes from.
    bool bonusOnly = false;

    // Mirrors of the record, refreshed by the panel.
    bool unlocked = false;
    bool bought = false;
    bool used = false;

    /// The label on the lock cover (the cover is its parent).
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> prizeText;
    engine::Handle<engine::Button> useBtn;
    engine::Handle<engine::Button> removeBtn;
    engine::Handle<engine::Button> buyBtn;
    engine::Handle<engine::Node> bonusNote;

    /// The item as the rules see it.
    ShopItem Item() const { return ShopItem{decorType, itemId, prize, unlockLevel, bonusOnly}; }

    void Refresh(bool unlocked, bool bought, bool used);
    /// Shows the flags: the cover while locked, the buy button (usable while affordable) until bought,
    /// then use or remove.
    void refresh();
    void Use(bool inUse);

    void _Buy();
    void _Use();
    void _Remove();
};
