#pragma once
// The princess: the level's rescue target, always the hero's last target. Her number is kept negated
// (freeing her costs the hero that much power). A won fight frees her and she stays in her block.
#include "engine/audio/AudioClip.h"
#include "game/characters/SlotObject.h"

class Princess : public engine::ComponentOf<Princess, SlotObject> {
public:
    Princess() {
        characterType = EObject::RescueTarget;
        fightBack = true;
    }

    Clip heyClip; ///< her call
    /// Her picture's node, flipped by PrincessLook. Optional.
    engine::Handle<engine::Node> art;
    /// She has been freed; the board's win check requires it.
    bool unlocked = false;

    void SetData(int damage, float bonusRatio, int shield) override;
    /// Freed: she stays in her block.
    void GetKill() override;
    void PrincessCall();
    void BeHappy();
    void PrincessLook(bool right);

private:
    engine::Routine beehappy();
};
