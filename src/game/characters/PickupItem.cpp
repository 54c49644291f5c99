/*
 * Makes the hero's attack on an item last no time, and takes the item off the board when it is
 * taken.
 */
#include "game/characters/PickupItem.h"

#include "engine/scene/Node.h"
#include "game/board/Slot.h"

float PickupItem::Attack(SlotObject*, bool) {
    return 0;
}

void PickupItem::GetKill() {
    SlotObject::GetKill();
    // Empties the block only while it still holds this item, so another occupant is not cleared.
    if (Slot* slot = currentSlot.get(); slot && slot->currentObj.get() == this) slot->SetObject(nullptr);
    if (engine::TextMesh* label = damageText.get()) label->node()->SetActive(false);
    currentSlot = nullptr;
    node()->SetActive(false);
}
