/*
 * Turns plain fighter, item and trap numbers into results for the caller to apply. No state is
 * kept between calls, so what must carry over, such as the shield flag, is passed in and handed
 * back. HeroWins settles a fight beforehand; WearShield and HeroBlow then work out what the blows
 * cost. PickupOf yields a variant number that LookOf turns into hand and glove changes, and the
 * weapon kind LookOf returns can then choose walks, attacks and strikes.
 */
#include "game/characters/CombatRules.h"

#include "game/characters/SlotObjectNumbers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace CombatRules {

namespace {

int Clamp32(long long v) {
    return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX));
}

bool IsWeapon(EObject kind) {
    switch (kind) {
    case EObject::Sword:
    case EObject::Axe:
    case EObject::Bow:
    case EObject::Glove:
    case EObject::Stick:
        return true;
    default:
        return false;
    }
}

} // namespace

bool HeroWins(const FighterNumbers& hero, const FighterNumbers& opponent) {
    if (!opponent.fightBack) return true;
    const long long heroStrength = SlotObjectNumbers::Strength(hero.damage, hero.shield);
    const long long opponentStrength = SlotObjectNumbers::Strength(opponent.damage, opponent.shield);
    // The second test matters for negative powers: strength 10 against power -10 leaves 0, so the
    // hero loses.
    return opponentStrength < heroStrength && opponent.damage + heroStrength > 0;
}

// The single step of a two-slot path is both first and last, so that case is tested first. With n
// = 4, step 0 speeds up over 0.7 s, step 1 runs evenly for 0.5 s and step 2 slows down over 0.7 s.
StepTiming StepFor(int i, int n) {
    if (n == 2) return {0.8f, engine::Ease::InOutSine};
    if (i == n - 2) return {0.7f, engine::Ease::OutSine};
    if (i != 0) return {0.5f, engine::Ease::Linear};
    return {0.7f, engine::Ease::InSine};
}

ShieldWear WearShield(bool checkShield, int shield, int opponentDamage) {
    ShieldWear w;
    w.shield = shield;
    // The flag comes back true even with no shield to wear, so the walk's one check is used up
    // either way.
    w.checkShield = true;
    if (checkShield || shield <= 0) return w;
    // Half the magnitude, truncated; taken wide so that the most negative power has a magnitude too.
    const long long half = std::llabs(static_cast<long long>(opponentDamage)) / 2;
    // A power of 7 or -7 has a half of 3, so the change is -3.
    w.change = Clamp32(-half);
    w.shield = SlotObjectNumbers::ApplyShield(shield, w.change);
    w.applied = true;
    w.sound = w.shield <= 0 ? ShieldWear::Sound::Break : ShieldWear::Sound::Wear;
    return w;
}

WinningBlow HeroBlow(const FighterNumbers& hero, int opponentDamage, float opponentBonusRatio) {
    if (opponentDamage >= 1) return {WinningBlow::Kind::Gain, opponentDamage};
    // Past this line the opponent's power is 0 or negative. The next test is the same limit as in
    // HeroWins, and a power of exactly 0 is then priced as a percentage of the hero's power.
    if (SlotObjectNumbers::Strength(hero.damage, hero.shield) + opponentDamage <= 0)
        return {WinningBlow::Kind::Lost, 0};
    const int amount =
        opponentDamage < 0 ? opponentDamage : SlotObjectNumbers::PercentOf(opponentBonusRatio, hero.damage);
    return {WinningBlow::Kind::Pay, amount};
}

Pickup PickupOf(EObject kind, int id, int damage, float bonusRatio, int shield, int heroDamage) {
    Pickup p;
    // Variants count from 1 because LookOf reads 0 as empty hands: record 0 becomes variant 1.
    if (IsWeapon(kind)) p.weaponId = Clamp32(static_cast<long long>(id) + 1);
    // Leaves `gives` at Nothing, so no number flies, but the variant set above still goes out with
    // the arrow.
    if (kind == EObject::Bow) {
        p.arrow = damage;
        return p;
    }
    if (kind == EObject::Shield) {
        p.gives = Pickup::Gives::Shield;
        p.amount = shield;
        p.text = std::to_string(shield);
        p.fromShieldLabel = true;
        return p;
    }
    p.gives = Pickup::Gives::Damage;
    if (damage != 0) {
        p.amount = damage;
        p.text = std::to_string(damage);
    } else {
        // The amount is fixed from the hero's power now, while the text shows the percentage.
        p.amount = SlotObjectNumbers::PercentOf(bonusRatio, heroDamage);
        p.text = SlotObjectNumbers::PercentText(bonusRatio);
    }
    return p;
}

int ThornAmount(int thornDamage, int heroDamage) {
    if (thornDamage != 0) return thornDamage;
    // Widened before negating, so the most negative power has a positive counterpart. A hero's
    // power of 9 gives -4, as the division drops the fraction.
    return Clamp32(-static_cast<long long>(heroDamage) / 2);
}

int HealAmount(int healerDamage, float healerBonusRatio, int heroDamage) {
    return healerDamage != 0 ? healerDamage : SlotObjectNumbers::PercentOf(healerBonusRatio, heroDamage);
}

// The gap between the two limits keeps a hero lingering at the edge from setting the trap off
// again and again. At scale 2 it acts below 0.4 and rearms beyond 1.5.
TrapAction TrapCheck(bool alreadyActed, float distance, float scaleRatio) {
    if (alreadyActed) return distance > 0.75f * scaleRatio ? TrapAction::Rearm : TrapAction::Nothing;
    return distance < 0.2f * scaleRatio ? TrapAction::Act : TrapAction::Nothing;
}

WalkSet WalkFor(EObject weapon) {
    switch (weapon) {
    case EObject::Sword:
        return WalkSet::Sword;
    case EObject::Axe:
        return WalkSet::Axe;
    case EObject::Empty:
    case EObject::Glove:
    case EObject::Stick:
        return WalkSet::EmptyHand;
    default:
        return WalkSet::DefaultWalk;
    }
}

AttackSet AttackFor(EObject weapon) {
    switch (weapon) {
    case EObject::Sword:
    case EObject::Axe:
        return AttackSet::Weapon;
    case EObject::Empty:
        return AttackSet::Hand;
    case EObject::Glove:
        return AttackSet::Glove;
    case EObject::Stick:
        return AttackSet::Stick;
    // A bow passed as such ends here, but LookOf stores Empty for it, which picks the Hand
    // attacks.
    default:
        return AttackSet::KeepPrevious;
    }
}

Strike StickStrike(EObject weapon, int weaponId) {
    if (weapon != EObject::Stick) return Strike::None;
    switch (weaponId) {
    case 1:
        return Strike::FireBall;
    case 2:
        return Strike::Lightning;
    case 3:
        return Strike::Poison;
    default:
        return Strike::None;
    }
}

WeaponLook LookOf(EObject weapon, int weaponId) {
    WeaponLook look;
    look.weapon = weapon;
    if (weaponId == 0) {
        look.hand = WeaponLook::Hand::Empty;
        look.glove = WeaponLook::GloveSlot::Empty;
        return look;
    }
    look.drawSound = true;
    switch (weapon) {
    case EObject::Sword:
        look.hand = WeaponLook::Hand::Sword;
        break;
    case EObject::Axe:
        look.hand = WeaponLook::Hand::Axe;
        break;
    case EObject::Stick:
        look.hand = WeaponLook::Hand::Stick;
        break;
    case EObject::Bow:
        // The bow is shown in hand, but the hero walks and fights bare-handed with it.
        look.hand = WeaponLook::Hand::Bow;
        look.weapon = EObject::Empty;
        break;
    case EObject::Glove:
        look.hand = WeaponLook::Hand::Empty;
        look.glove = WeaponLook::GloveSlot::Glove;
        break;
    default:
        break;
    }
    // Undoes the offset added in PickupOf: variant 3 is list entry 2. Bow and glove use no list
    // and keep -1.
    if (look.hand == WeaponLook::Hand::Sword || look.hand == WeaponLook::Hand::Axe ||
        look.hand == WeaponLook::Hand::Stick)
        look.listIndex = weaponId - 1;
    return look;
}

} // namespace CombatRules
