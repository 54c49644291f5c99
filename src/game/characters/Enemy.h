#pragma once
// A monster: fights back with its power number, plays its attacks and death on its skeleton, and at the
// blow of an attack it has won takes the hero's power (the flying number lands on it) and ends the level.
// An arrow's wound that brings its number to 0 or past it kills it.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/ParticleBurst.h"
#include "engine/scene/Event.h"
#include "game/characters/SlotObject.h"

#include <memory>
#include <string>
#include <vector>

class Player;

class Enemy : public engine::ComponentOf<Enemy, SlotObject> {
  public:
    Enemy() {
        characterType = EObject::Monster;
        fightBack = true;
    }

    // ---- template settings ---------------------------------------------------------------------------
    std::vector<Clip> attackClips;
    /// The monster's picture. Look flips its parent node, so it sits one node below the monster's own.
    engine::Handle<engine::SkeletonAnimation> skeleton;
    std::string idle;
    /// Death; empty when the skeleton has none, and the monster then vanishes at once.
    std::string die;
    std::vector<std::string> atks;
    /// Burst played on the hero at each blow; optional.
    engine::Handle<engine::ParticleBurst> atkPS;
    /// Invoked at each blow. Copies made from a template share the template's listeners.
    std::shared_ptr<engine::Event<>> atkEvent = std::make_shared<engine::Event<>>();

    // ---- state ----------------------------------------------------------------------------------------
    bool dead = false;
    std::string attack; ///< the attack chosen by the last Attack
    engine::Handle<Player> player;
    bool winPlayer = false; ///< this monster wins the current fight

    void SetData(int damage, float bonusRatio, int shield) override;
    void Look(bool right) override;
    void Idle() override;
    /// Plays a random attack once; `win` is true when the monster beats the hero. Returns its length.
    float Attack(SlotObject* hero, bool win) override;
    /// An arrow's wound: shows the amount that got past the shield and dies at 0 or below.
    int Wounded(int amount) override;
    /// Leaves its block and dies: the death animation, then dormant.
    void GetKill() override;
    void Stop() override;

  protected:
    void Start() override;
    /// A dead monster whose block is hidden before its death has played out goes dormant at once, so
    /// its pool can hand it out again.
    void OnDisable() override;

  private:
    void OnAnimation(const engine::AnimationStateEvent& e);
    void Blow();
};
