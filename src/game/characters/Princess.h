#pragma once
// The princess: the level's rescue target, always the hero's last target. She waits imprisoned; her number
// is kept negated (freeing her costs the hero that much power) and a won fight frees her. Freed, she stays
// in her block, idles, and is happy at the end of the turn.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/audio/AudioClip.h"
#include "game/characters/SlotObject.h"

#include <string>

class Princess : public engine::ComponentOf<Princess, SlotObject> {
  public:
    Princess() {
        characterType = EObject::RescueTarget;
        fightBack = true;
    }

    Clip heyClip; ///< her call
    /// Her picture. PrincessLook flips its parent node, so it sits one node below her own.
    engine::Handle<engine::SkeletonAnimation> skeleton;
    std::string nhot = "nhot";   ///< imprisoned loop
    std::string idle = "idle";   ///< free idle loop
    std::string happy = "happy"; ///< happy loop
    /// She has been freed; the board's win check requires it.
    bool unlocked = false;

    /// Imprisoned again, her number negated whatever sign the record gives.
    void SetData(int damage, float bonusRatio, int shield) override;
    /// Stands in `slot` facing the board's middle (again a frame later, when the block stands in its place).
    void SetSlot(Slot* slot) override;
    /// Freed by the hero's blow: she stays in her block.
    void GetKill() override;
    void PrincessCall();
    /// Half a second later she is happy, and 0.3 s after that she calls.
    void BeHappy();
    void PrincessLook(bool right);

  private:
    void Play(const std::string& animation);
    engine::Routine beehappy();
    engine::Routine faceMiddle();
};
