#pragma once
// An item the hero takes without a fight: a weapon (sword, axe, bow, glove, stick), fruit or a shield.
// What it gives him is the walk's business; the item shows its picture and leaves its block when taken.
#include "engine/render/Picture.h"
#include "engine/render/SpriteRenderer.h"
#include "game/characters/SlotObject.h"

#include <memory>

class PickupItem : public engine::ComponentOf<PickupItem, SlotObject> {
  public:
    PickupItem() {
        characterType = EObject::Sword;
        fightBack = false;
    }

    /// The picture in the block; the taken item's flight starts where it stands.
    engine::Handle<engine::SpriteRenderer> itemSR;
    /// The glowing picture that flies to the hero's hand.
    std::shared_ptr<engine::Picture> itemGlowSprite;

    /// The hero's blow against an item plays nothing.
    float Attack(SlotObject* hero, bool win) override;
    /// Taken: leaves its block and turns dormant.
    void GetKill() override;
};
