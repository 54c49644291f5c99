#pragma once
// Base of everything that stands in a tower block: the hero, monsters, the princess, items, walls,
// thorns and healers. Carries the occupant's power (`damage`), percentage (`bonusRatio`) and shield with
// their labels, the two flags the turn logic reads, and the operations the board and the hero call,
// which each kind may override. A live occupant has an active node; a dormant one (hidden, inert) is
// what its pool hands out again.
#include "engine/audio/AudioClip.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "game/board/EObject.h"

#include <memory>
#include <vector>

class Slot;

class SlotObject : public engine::ComponentOf<SlotObject>, public engine::IPointerHandler {
  public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    // ---- template settings ---------------------------------------------------------------------------
    std::vector<Clip> dieClips;     ///< played when the object dies, breaks or is freed (kinds decide)
    std::vector<Clip> victoryClips; ///< played by Laugh
    EObject characterType = EObject::Monster;
    int Id = 0; ///< variant within the kind; with characterType it names the template
    /// True: the hero must win a fight to get past it. False: he simply takes it.
    bool fightBack = false;
    /// True: stands in its block as the occupant. False: lies in the block as its trap and is walked over.
    bool canKill = true;
    engine::Handle<engine::TextMesh> damageText; ///< power or percentage label; optional for some kinds
    engine::Handle<engine::TextMesh> shieldText; ///< optional

    // ---- state: read by everyone, written by the object and its kinds ------------------------------------
    engine::Handle<Slot> currentSlot;
    int damage = 0;             ///< power; negative costs the hero power; 0 means bonusRatio applies
    float bonusRatio = 0;       ///< 1.0 is 100 %
    int shield = 0;             ///< never negative
    bool statusChanged = false; ///< numbers or life changed since the last SetData

    /// |damage| + shield: what fights compare.
    long long strength() const;
    bool IsLive() const;

    // ---- pointer input: forwarded to the block the object stands in ---------------------------------------
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

    // ---- operations the board and the hero call; kinds override them
    // ---------------------------------------
    /// Stores the numbers, writes the labels, makes the object live and clears statusChanged.
    virtual void SetData(int damage, float bonusRatio, int shield);
    /// Stands the object in `slot`: a child of its node, `offsetY` below the block's origin.
    virtual void SetSlot(Slot* slot);
    /// Changes the power; a loss is first absorbed by the shield. Returns the amount after the shield.
    virtual int AddDamage(int amount);
    virtual void AddShield(int amount);
    virtual int Wounded(int amount);
    virtual void Stop();
    virtual void Look(bool right);
    virtual void Idle();
    virtual void Walk();
    /// Seconds the caller should wait for the attack to play out.
    virtual float Attack(SlotObject* enemy, bool win);
    virtual void GetKill();
    /// Stop, then dormant.
    virtual void Disable();

    /// One random clip of victoryClips after `delay` seconds.
    void Laugh(float delay = 0);

  protected:
    /// The label pulse: up to 1.5 and back to 1 at 5 scale units per second. Pulses started while one
    /// runs move the scale in the same frames.
    engine::Routine UpdateDamageText();
    void ShowShield();
};
