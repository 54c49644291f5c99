#pragma once
// Spikes lying in a block: they wound the hero who comes within reach during a turn, once, and strike
// again only after he has gone well away and comes back. Their number is kept negated.
#include "game/characters/SlotObject.h"

class Thorn : public engine::ComponentOf<Thorn, SlotObject> {
  public:
    Thorn() {
        characterType = EObject::Trap;
        canKill = false;
    }

    std::vector<Clip> attackClips;
    engine::Handle<SlotObject> player; ///< the hero, once found
    float dist = 0;                    ///< last measured distance to the hero, world units in the x-y plane
    bool attacked = false;             ///< has struck and waits for the hero to move away

    /// Stored as minus the magnitude of the record's number (0 stays 0, and takes half his power); armed.
    void SetData(int damage, float bonusRatio, int shield) override;

  protected:
    /// Looks for the hero until the board has one, then checks his distance.
    void Update() override;
};
