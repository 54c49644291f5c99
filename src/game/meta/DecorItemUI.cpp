/*
 * Draws one shop item from its unlocked, bought and used flags and the player's balance. Presses
 * are checked against those flags and passed to the DecorUI panel, which carries out the purchase
 * or the change.
 */
#include "game/meta/DecorItemUI.h"

#include "engine/scene/Node.h"
#include "game/core/Extension.h"
#include "game/core/GameManager.h"
#include "game/meta/DecorUI.h"

namespace {
void Show(const engine::Handle<engine::Button>& button, bool show) {
    if (engine::Button* b = button.get()) b->node()->SetActive(show);
}
} // namespace

void DecorItemUI::Refresh(bool isUnlocked, bool isBought, bool isUsed) {
    unlocked = isUnlocked;
    bought = isBought;
    used = isUsed;
    refresh();
}

void DecorItemUI::refresh() {
    if (engine::Text* label = levelText.get()) {
        label->text = "关卡 " + std::to_string(unlockLevel);
        // The label sits inside the cover, so its parent is what hides or reveals the item.
        if (engine::Node* cover = label->node()->Parent()) cover->SetActive(!unlocked);
    }
    const PlayerData* record = GameManager::Record();
    // Without a player record nothing counts as affordable.
    const bool affordable = record && record->Coin() >= prize;
    if (engine::Text* price = prizeText.get()) {
        price->text = Extension::AddDot(prize);
        price->color = prizeColors[affordable ? 0 : 1];
    }
    // Whether or not it is unlocked: the cover hides it while locked.
    Show(buyBtn, !bought && !bonusOnly);
    if (engine::Button* buy = buyBtn.get()) buy->interactable = affordable;
    if (engine::Node* note = bonusNote.get()) note->SetActive(bonusOnly && !bought);
    Show(useBtn, bought && !used);
    Show(removeBtn, bought && used);
}

// Swaps the two buttons without redrawing the price; it suits an item already bought, since it
// doesn't look at `bought`.
void DecorItemUI::Use(bool inUse) {
    used = inUse;
    Show(removeBtn, inUse);
    Show(useBtn, !inUse);
}

void DecorItemUI::_Buy() {
    DecorUI* panel = decorUI.get();
    if (!panel || !unlocked || bought || bonusOnly) return;
    // The panel's answer decides: if the purchase is refused, `bought` stays false and the buy
    // button remains.
    bought = panel->BuyDecorItem(*this);
    refresh();
}

void DecorItemUI::_Use() {
    // Leaves `used` alone here; the flag changes through Use or Refresh.
    if (DecorUI* panel = decorUI.get(); panel && unlocked && bought && !used) panel->UseDecorItem(*this);
}

void DecorItemUI::_Remove() {
    if (DecorUI* panel = decorUI.get(); panel && unlocked && bought && used) panel->RemoveDecorItem(*this);
}
