#pragma once
// A breakable wall: fights back with its power number. Beaten, it breaks and leaves its block; when it
// beats the hero it keeps standing with its number hidden.
#include "game/characters/SlotObject.h"

class WallDirt : public engine::ComponentOf<WallDirt, SlotObject> {
  public:
    WallDirt() {
        characterType = EObject::Wall;
        fightBack = true;
    }

    engine::Handle<SlotObject> player; ///< the opponent of its last fight
    bool winPlayer = false;            ///< the wall won its last fight

    /// A wall strikes no blow of its own; `win` true (it beats the hero) hides its number.
    float Attack(SlotObject* hero, bool win) override;
    /// Broken by the hero's blow: leaves its block and turns dormant.
    void GetKill() override;
};
