#pragma once
// What a fight, a pickup, a trap or a step does to the numbers, decided over plain values so that every
// rule can be checked without a scene. The characters apply these results with their animations and
// sounds; nothing here plays, shows or waits.
#include "engine/time/Ease.h"
#include "game/board/EObject.h"

#include <optional>
#include <string>

/// The numbers of one side of a fight.
struct FighterNumbers {
    int damage = 0;
    int shield = 0;
    bool fightBack = true;
};

namespace CombatRules {

/// Decided once when the hero arrives, before any animation: an occupant that does not fight back is
/// always won; otherwise the hero needs the greater strength (equal strengths lose), and a
/// negative-power opponent must not take all of his strength.
bool HeroWins(const FighterNumbers& hero, const FighterNumbers& opponent);

/// Length and easing of step `i` of a path of `n` slots (the path includes the target, so a path of n
/// slots has n - 1 steps).
struct StepTiming {
    float seconds = 0;
    engine::Ease ease = engine::Ease::Linear;
    friend bool operator==(const StepTiming&, const StepTiming&) = default;
};
StepTiming StepFor(int i, int n);
/// The step into the last cleared slot at the end of a turn.
inline constexpr StepTiming kFinalStep{0.9f, engine::Ease::InOutSine};

/// Shield wear at the first blow of a walk: the shield loses half the opponent's power magnitude,
/// truncated. Applied at most once per walk, by whichever hit event comes first.
struct ShieldWear {
    enum class Sound { None, Wear, Break };
    bool checkShield = false; ///< the walk's flag afterwards
    int shield = 0;           ///< the shield afterwards
    int change = 0;           ///< what AddShield receives (0 or negative); applied only when `applied`
    bool applied = false;
    Sound sound = Sound::None;
};
ShieldWear WearShield(bool checkShield, int shield, int opponentDamage);

/// What the hero's winning blow does to his numbers when the opponent fights back.
struct WinningBlow {
    enum class Kind {
        Gain, ///< the opponent's power flies to the hero and is added when it lands (read at landing)
        Pay,  ///< the hero pays `amount` (usually negative) at once, with a hit pose
        Lost, ///< the opponent takes all of the hero's strength: the level is lost
    };
    Kind kind = Kind::Gain;
    int amount = 0;
};
WinningBlow HeroBlow(const FighterNumbers& hero, int opponentDamage, float opponentBonusRatio);

/// What taking an item gives. Shields fly their shield number; a bow flies nothing and becomes the
/// carried arrow; every other item flies its power, or its percentage of the hero's power taken now.
struct Pickup {
    enum class Gives { Nothing, Shield, Damage };
    Gives gives = Gives::Nothing;
    int amount = 0;               ///< added when the flying number lands
    std::string text;             ///< the flying number's text
    bool fromShieldLabel = false; ///< the number flies between the shield labels, else the power labels
    std::optional<int> arrow;     ///< a bow: the power of the arrow the hero carries from now on
    /// Weapons (sword, axe, bow, glove, stick) are taken in hand with variant Id + 1.
    std::optional<int> weaponId;
};
Pickup PickupOf(EObject kind, int id, int damage, float bonusRatio, int shield, int heroDamage);

/// A thorn takes its own (negative) number, or half the hero's power when its number is 0.
int ThornAmount(int thornDamage, int heroDamage);
/// A healer gives its number, or its percentage of the hero's power when its number is 0.
int HealAmount(int healerDamage, float healerBonusRatio, int heroDamage);

/// A trap's check for one frame, from the hero's distance in the x-y plane (world units).
enum class TrapAction { Nothing, Act, Rearm };
TrapAction TrapCheck(bool alreadyActed, float distance, float scaleRatio);

/// Which list of walks the hero picks from for his weapon.
enum class WalkSet { DefaultWalk, EmptyHand, Sword, Axe };
WalkSet WalkFor(EObject weapon);

/// Which list of attacks the hero picks from; KeepPrevious for a kind that is no weapon.
enum class AttackSet { KeepPrevious, Hand, Weapon, Glove, Stick };
AttackSet AttackFor(EObject weapon);

/// The strike a stick casts on each blow, by the variant in hand (weaponId = record Id + 1).
enum class Strike { None, FireBall, Lightning, Poison };
Strike StickStrike(EObject weapon, int weaponId);

/// What taking a weapon in hand changes: the hand slot ("sword/Layer 1"), the glove slot
/// ("update1/item/Layer 67") and the weapon kind the hero fights with afterwards.
struct WeaponLook {
    enum class Hand { Keep, Empty, Sword, Axe, Stick, Bow };
    enum class GloveSlot { Keep, Empty, Glove };
    Hand hand = Hand::Keep;
    int listIndex = -1; ///< index into the sword, axe or stick attachment list
    GloveSlot glove = GloveSlot::Keep;
    EObject weapon = EObject::Empty; ///< the weapon kind stored afterwards
    bool drawSound = false;
};
WeaponLook LookOf(EObject weapon, int weaponId);

} // namespace CombatRules
