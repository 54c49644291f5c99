#pragma once
// The hero, the board's single occupant that is not pooled. This first form walks the path the board
// found one block per step, settles each fight by the fight rule with its numbers applied at once, takes
// items, is wounded or healed by the traps he steps on, and at the end of a turn steps into the block of
// his last target. Animations, flying numbers and the arrow are not part of it yet.
#include "engine/scene/Component.h"
#include "engine/time/Routine.h"
#include "engine/time/Tween.h"
#include "game/characters/CombatRules.h"
#include "game/characters/SlotObject.h"

#include <vector>

class Slot;

class Player : public engine::ComponentOf<Player, SlotObject> {
public:
    Player() {
        characterType = EObject::Player;
        fightBack = true;
    }

    /// Flipped by Look (horizontal scale +1 facing right, -1 facing left). Optional.
    engine::Handle<engine::Node> art;
    /// Power of the arrow the hero carries; 0 when none.
    int hasArrowDamage = 0;
    /// Shield wear already applied in this walk.
    bool checkShield = false;

    /// Walks `path` (from the block next to him to the target) and deals with the target at its end.
    void Move(const std::vector<Slot*>& path);
    /// At the end of a turn: steps into `target` (the last block he went for), or stays beside the freed
    /// princess when `cauHon`.
    void AfterFloorClear(Slot* target, bool cauHon);

    void Look(bool right) override;
    /// Ends any walk at once.
    void Stop() override;
    /// The hero stays live when his block is cleared: he is laid out again with the next level.
    void Disable() override;

private:
    engine::Routine moving(std::vector<Slot*> walk);
    engine::Routine afterfloorClear(Slot* target, bool withPrincess);
    engine::Routine StepInto(Slot* into, CombatRules::StepTiming timing);
    /// Applies a trap lying in the block he just entered. False when it ended the level.
    bool StepOnTrap(Slot* into);
    /// The beaten or taken occupant leaves its block.
    static void TakeOut(Slot* target);

    engine::Tween stepTween_;
    bool stepping_ = false;
};
