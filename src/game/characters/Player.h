#pragma once
// The hero: the board's single occupant that is not pooled. He walks the path the board found one block
// per step (carried in front of the towers while he steps), may open with an arrow, fights or takes the
// target at its end, and settles into the block of his last target when a turn is over. His fights land
// their blows on the "hit" events of his attack animations; his weapons, eyes and mouth are attachments of
// his skeleton. Times are seconds of game time; positions are world positions unless a name says local.
#include "engine/anim/SkeletonAnimation.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/Text.h"
#include "engine/scene/Component.h"
#include "engine/time/Ease.h"
#include "engine/time/Routine.h"
#include "engine/time/Tween.h"
#include "game/characters/CombatRules.h"
#include "game/characters/SlotObject.h"

#include <string>
#include <string_view>
#include <vector>

class DamageFlyText;
class LevelItemFly;
class Slot;

class Player : public engine::ComponentOf<Player, SlotObject> {
  public:
    using Animation = std::string; ///< an animation of the hero's skeleton, by name; empty: none

    Player() {
        characterType = EObject::Player;
        fightBack = true;
    }

    // ---- template settings: sounds and effects -----------------------------------------------------------
    Clip tungClip;                                     ///< heavy blow, on the third sword or axe attack
    Clip punchClip;                                    ///< bare-hand blow
    Clip addDamageClip;                                ///< power gained
    Clip addShieldClip;                                ///< shield gained
    Clip shieldWoundClip;                              ///< shield worn down but not broken
    Clip shieldBreakClip;                              ///< shield broken
    Clip pullArrowClip;                                ///< bow drawn
    Clip shotArrowClip;                                ///< arrow released
    engine::Handle<engine::ParticleBurst> trapPS;      ///< burst of the hit reaction
    engine::Handle<engine::ParticleBurst> claimItemPS; ///< item taken
    engine::Handle<engine::ParticleBurst> healPS;      ///< healing
    std::vector<Clip> hitClips;                        ///< power lost
    std::vector<Clip> drawWeaponClips;                 ///< weapon taken in hand
    std::vector<Clip> getItemClips;                    ///< item taken (not fruit)
    std::vector<Clip> eatItemClips;                    ///< fruit eaten
    std::vector<Clip> chemThuongClips;                 ///< sword or axe blow
    std::vector<Clip> glovePuchClips;                  ///< glove blow
    std::vector<Clip> stepClips;                       ///< footsteps

    // ---- template settings: looks ------------------------------------------------------------------------
    std::string bowAttachment;                 ///< the bow, in the hand slot
    std::string glowAttachment;                ///< the glove, in the glove slot
    std::vector<std::string> swordAttachmants; ///< the swords by variant, in the hand slot
    std::vector<std::string> axeAttachments;   ///< the axes by variant
    std::vector<std::string> stickAttachments; ///< the sticks by variant

    // ---- template settings: skeleton and animations
    // --------------------------------------------------------
    /// The hero's picture. Track 1 carries the body, track 0 the hit reaction on top. Its parent node is
    /// the one Look mirrors.
    engine::Handle<engine::SkeletonAnimation> skeleton;
    Animation idle, getHit, die, getItem, win, cauHon, shotArrow;
    std::vector<Animation> handAtks;       ///< bare-handed attacks
    std::vector<Animation> weaponAtks;     ///< sword and axe attacks; the third is the heavy blow
    std::vector<Animation> glowAtks;       ///< glove attacks
    std::vector<Animation> stickAtks;      ///< stick attacks
    std::vector<Animation> emptyhandWalks; ///< walks without a weapon; the first is the default walk
    std::vector<Animation> axeWalk;
    std::vector<Animation> swordWalks;

    // ---- template settings: nodes
    // --------------------------------------------------------------------------
    engine::Handle<engine::Node> swordBoneTrfm; ///< the hand bone; taken items fly to it
    /// The carrier: the hero hangs on it while a step plays, so that he is drawn in front of the towers.
    engine::Handle<engine::Node> playerSubspace;
    engine::Handle<engine::Node> arrowPoint; ///< where arrows leave the bow
    /// Power of the carried arrow; shown only while above 0.
    engine::Handle<engine::TextMesh> arrowDamageText;
    engine::Handle<engine::Node> shieldWoundObj; ///< shown when the shield is worn down; ends by itself
    /// Mirrored by Look when there is no skeleton (a plain picture stands in for it). Optional.
    engine::Handle<engine::Node> art;

    // ---- state
    // ---------------------------------------------------------------------------------------------
    /// True during the hit reaction: holds the current step. Read by everyone, written by the hero.
    bool lockedMove = false;
    int hasArrowDamage = 0;                   ///< power of the carried arrow; 0 when he carries none
    bool checkShield = false;                 ///< shield wear already applied in the current walk
    Animation walkAR;                         ///< the walk chosen by the last Walk
    float t = 0;                              ///< countdown shared by the hero's routines
    Slot* target = nullptr;                   ///< the last slot of the current path
    engine::Ease ease = engine::Ease::Linear; ///< easing of the current step
    bool wait = false;                        ///< a step is in flight
    engine::Tween stepTween;                  ///< the current step, paused while a hit holds him
    bool propose = false;                     ///< he has reached the princess: the proposal pose at victory
    EObject weapon = EObject::Empty;     ///< Sword, Axe, Glove, Stick, or Empty (bare hands, also with a bow)
    int weaponId = 0;                    ///< variant of the weapon in hand plus 1; 0 for none
    Animation attack;                    ///< the attack chosen by the last Attack
    engine::Handle<SlotObject> enemyObj; ///< the opponent of the current fight
    bool winEnemy = false;               ///< the current fight's result as the walk decided it

    // ---- the turn: called by the board
    // -----------------------------------------------------------------------
    /// Walks `path` (from the block next to him to the target) and deals with the target at its end; ends
    /// with the board's RemovePlayerNeighBor and WaitEnd, except when the fight is lost.
    void Move(const std::vector<Slot*>& path);
    /// At the end of a turn: steps into `target` (the last block he went for), or, with `cauHon`, lets the
    /// freed princess there be happy and stays.
    void AfterFloorClear(Slot* target, bool cauHon);

    // ---- overrides of the occupant operations
    // --------------------------------------------------------------
    /// Dresses him in the player's outfit, idles him with bare hands and resets arrow, proposal and hit.
    void SetData(int damage, float bonusRatio, int shield) override;
    /// Gains play a sound; losses (or nothing applied) a hit sound and the wounded number of the amount
    /// asked for. Returns the amount after the shield.
    int AddDamage(int amount) override;
    void AddShield(int amount) override;
    /// A thorn's wound: death where he stands when it takes all his power, else the hit reaction.
    int Wounded(int amount) override;
    /// Ends every routine of his and the step; idles him unless the level is over.
    void Stop() override;
    /// Faces right (true) or left by mirroring the skeleton's parent node.
    void Look(bool right) override;
    void Idle() override;
    /// Plays a walk that suits the weapon in hand, eyes open, mouth empty.
    void Walk() override;
    /// Starts his side of a fight; returns the seconds it plays. The blow lands on the "hit" event.
    float Attack(SlotObject* enemy, bool win) override;
    /// His block is cleared: the weapon leaves his hand. The hero himself stays live.
    void Disable() override;

    // ---- his numbers and poses
    // -------------------------------------------------------------------------------
    /// Wears the shield by half of |amount| (truncated), at most once per walk.
    void CheckShieldWound(int amount);
    /// The hit burst and the hit reaction (holds his step for 0.5 s).
    void GetHit();
    /// Falls where he is: death animation, kill effect, death sound. Clears currentSlot, which ends a walk.
    void Die();
    void GetHealing();
    /// Draws the bow; returns the seconds the shot plays. The arrow leaves on the "banten" event.
    float playShotArrow();
    /// Releases the arrow at the walk's target with the carried power; he carries none afterwards.
    void shotAnArrow();
    /// The pickup pose and sound for an item of `kind`; returns the seconds it plays.
    float GetItem(EObject kind);
    /// Takes `weapon` of variant `weaponId` - 1 in hand (weaponId 0 empties both hands).
    void ActiveWeapon(EObject weapon, int weaponId);
    void Propose() { propose = true; }
    /// The victory loop, or the proposal loop when he reached the princess.
    void Victory();

    /// Seconds the named animation lasts; 0 without a skeleton or animation.
    float Duration(std::string_view animation) const;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine moving();
    engine::Routine afterfloorClear(Slot* target, bool cauHon);
    engine::Routine StepInto(Slot* into, int i, int n);
    engine::Routine pickup(Slot* at, SlotObject* item);
    engine::Routine groundHit();
    void OnAnimationEvent(const engine::AnimationStateEvent& e);
    void OnHit();
    void Eyes(std::string_view attachment);
    void Mouth(std::string_view attachment);
    void PlayBody(std::string_view animation, bool loop);
    /// Attaches the hero to the carrier in front of the towers and tweens it to `into`'s standing point.
    void StartCarry(Slot* into, float seconds, engine::Ease easing, bool holdOnHit);
    /// Leaves the old block for `into` and stands there.
    void EnterSlot(Slot* into);

    std::vector<Slot*> path_; ///< the current walk's path
    bool waitItem_ = false;   ///< a taken item's picture is still flying to his hand
    int shieldBonus_ = 0;
    int damageBonus_ = 0;
    /// The board's flying number and picture, last used with a callback into him.
    engine::Handle<DamageFlyText> numberInAir_;
    engine::Handle<LevelItemFly> pictureInAir_;
};
