#pragma once
// A healer lying in a block: it gives the hero who comes within reach during a turn its number (or its
// percentage of his power), once, and again only after he has gone well away and comes back.
#include "game/characters/SlotObject.h"

class HealerStation : public engine::ComponentOf<HealerStation, SlotObject> {
  public:
    HealerStation() {
        characterType = EObject::Healer;
        canKill = false;
    }

    std::vector<Clip> healClips;
    engine::Handle<SlotObject> player; ///< the hero, once found
    float dist = 0;                    ///< last measured distance to the hero, world units in the x-y plane
    bool heal = false;                 ///< has healed and waits for the hero to move away
    int healAmount = 0;                ///< the amount of the last healing

    /// Armed again.
    void SetData(int damage, float bonusRatio, int shield) override;

  protected:
    /// Looks for the hero until the board has one, then checks his distance.
    void Update() override;
};
