/*
 * Checks the rules of combat as plain functions from numbers to results, with no world or nodes.
 * Most tests walk a table whose rows pair inputs with the expected outcome, placing values on both
 * sides of each limit. Two conventions recur: a damage of zero means that a ratio of the hero's
 * power counts instead, and halves or shares are truncated toward zero. Extreme integers are
 * included because a magnitude or a sum can leave the 32-bit range.
 */
#include "game/characters/CombatRules.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using namespace CombatRules;
using engine::Ease;

TEST(CombatRules, FightRule) {
    struct Case {
        FighterNumbers hero, opponent;
        bool win;
    };
    // Strength is damage plus shield, and the hero must be strictly stronger: 5 + 3 beats 7, but 8
    // against 5 + 3 is a tie and loses. The third number of an opponent, when false, marks an
    // item, for which no strength is compared. The magnitude of INT_MIN is one more than INT_MAX,
    // so the last fight but for that one would be a tie.
    const Case cases[] = {
        {{10, 0}, {10, 0}, false}, // equal strength loses
        {{10, 0}, {9, 0}, true},
        {{5, 3}, {7, 0}, true},  // the hero's shield counts
        {{8, 0}, {5, 3}, false}, // and the opponent's
        {{9, 0}, {5, 3}, true},
        {{6, 0}, {-5, 0}, true}, // a negative opponent is compared by its magnitude
        {{5, 0}, {-5, 0}, false},
        {{4, 2}, {-5, 0}, true},
        {{1, 0}, {0, 0}, true}, // a percentage opponent has strength 0 plus its shield
        {{0, 0}, {0, 0}, false},
        {{1, 0}, {100, 0, false}, true}, // an item is always taken
        {{0, 0}, {-100, 5, false}, true},
        {{INT_MAX, 0}, {INT_MIN, 0}, false}, // magnitudes beyond the 32-bit range still compare
    };
    for (const auto& c : cases)
        EXPECT_EQ(HeroWins(c.hero, c.opponent), c.win) << c.hero.damage << "+" << c.hero.shield << " vs "
                                                       << c.opponent.damage << "+" << c.opponent.shield;
}

TEST(CombatRules, StepDurationsAndEasings) {
    struct Case {
        int i, n;
        StepTiming timing;
    };
    // The second number counts the points of the path, so there is one step fewer: 4 points make
    // steps 0, 1 and 2. The first eases in, the last eases out, and those between run at constant
    // speed in a shorter 0.5 s, so a long walk does not halt at each point.
    const Case cases[] = {
        {0, 2, {0.8f, Ease::InOutSine}}, // a single step
        {0, 3, {0.7f, Ease::InSine}},    // two steps: in, then out
        {1, 3, {0.7f, Ease::OutSine}},   {0, 4, {0.7f, Ease::InSine}}, {1, 4, {0.5f, Ease::Linear}},
        {2, 4, {0.7f, Ease::OutSine}},   {3, 6, {0.5f, Ease::Linear}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepFor(c.i, c.n), c.timing) << c.i << " of " << c.n;
    EXPECT_EQ(kFinalStep, (StepTiming{0.9f, Ease::InOutSine}));
}

TEST(CombatRules, ShieldWearOncePerWalk) {
    using Sound = ShieldWear::Sound;
    struct Case {
        bool checked;
        int shield, opponent;
        int shieldAfter, change;
        bool applied;
        Sound sound;
    };
    // The change is the full half of the opponent's power, even when the shield holds less: a
    // shield of 1 against 6 ends at 0 but reports -3. Half of INT_MIN still fits in an int,
    // although its magnitude does not.
    const Case cases[] = {
        {false, 5, 7, 2, -3, true, Sound::Wear},  // 7 x 0.5 = 3.5, truncated to 3
        {false, 5, -7, 2, -3, true, Sound::Wear}, // by magnitude
        {false, 1, 6, 0, -3, true, Sound::Break}, // broken, not worn
        {false, 4, 1, 4, 0, true, Sound::Wear},   // nothing to take, yet the shield is checked
        {false, 0, 9, 0, 0, false, Sound::None},  // no shield: only the flag is set
        {true, 5, 9, 5, 0, false, Sound::None},   // already worn in this walk
        {false, 3, INT_MIN, 0, -1073741824, true, Sound::Break},
    };
    for (const auto& c : cases) {
        const ShieldWear w = WearShield(c.checked, c.shield, c.opponent);
        // The flag comes back set in every case, even without a shield, so passing it into the
        // next call of the same walk leaves the shield alone.
        EXPECT_TRUE(w.checkShield);
        EXPECT_EQ(w.shield, c.shieldAfter) << c.shield << " vs " << c.opponent;
        EXPECT_EQ(w.applied, c.applied) << c.shield << " vs " << c.opponent;
        EXPECT_EQ(w.sound, c.sound) << c.shield << " vs " << c.opponent;
        // When nothing was applied, the change carries no promise, so it is left unchecked.
        if (c.applied) {
            EXPECT_EQ(w.change, c.change) << c.shield << " vs " << c.opponent;
        }
    }
}

TEST(CombatRules, WinningBlowAgainstEachKindOfPower) {
    using Kind = WinningBlow::Kind;
    struct Case {
        FighterNumbers hero;
        int damage;
        float ratio;
        Kind kind;
        int amount;
    };
    // A nonzero damage decides alone, which is why 1 with a ratio of 0.5 gains just 1. With zero
    // damage the ratio is taken of the hero's own damage: 9 x -0.5 = -4.5, cut to -4. That share
    // is a Pay whatever its sign, so code reading the kind must still look at the sign of the
    // amount.
    const Case cases[] = {
        {{10, 0}, 4, 0, Kind::Gain, 4},    {{10, 0}, 1, 0.5f, Kind::Gain, 1}, {{10, 0}, -4, 0, Kind::Pay, -4},
        {{3, 2}, -4, 0, Kind::Pay, -4},    // strength 5 pays 4 (the shield absorbs later, in AddDamage)
        {{3, 1}, -4, 0, Kind::Lost, 0},    // strength 4 would be used up
        {{9, 0}, 0, -0.5f, Kind::Pay, -4}, // a percentage opponent takes its share, truncated
        {{9, 0}, 0, 0.5f, Kind::Pay, 4},   {{0, 0}, 0, -0.5f, Kind::Lost, 0},
    };
    for (const auto& c : cases) {
        const WinningBlow b = HeroBlow(c.hero, c.damage, c.ratio);
        EXPECT_EQ(b.kind, c.kind) << c.damage << " " << c.ratio;
        EXPECT_EQ(b.amount, c.amount) << c.damage << " " << c.ratio;
    }
}

TEST(CombatRules, WhatItemsGive) {
    using Gives = Pickup::Gives;
    struct Case {
        EObject kind;
        int id, damage;
        float ratio;
        int shield, hero;
        Gives gives;
        int amount;
        const char* text;
        int weaponId; // 0: no weapon change
        int arrow;    // -1: no arrow
    };
    // Fixed damage wins over the ratio, so a fruit with 4 and 0.5 gives 4; without it, 7 x 0.5 =
    // 3.5 gives 3 and the label shows the percentage. Weapon ids are one above the item's id, so
    // sword 1 becomes weapon 2. A bow's damage goes to its arrow, not to the hero, and a shield's
    // damage is ignored.
    const Case cases[] = {
        {EObject::Fruit, 0, 0, 0.5f, 0, 7, Gives::Damage, 3, "+50%", 0, -1},
        {EObject::Fruit, 0, 4, 0.5f, 0, 7, Gives::Damage, 4, "4", 0, -1},
        {EObject::Fruit, 0, 0, -0.25f, 0, 9, Gives::Damage, -2, "-25%", 0, -1},
        {EObject::Sword, 1, 3, 0, 0, 7, Gives::Damage, 3, "3", 2, -1},
        {EObject::Glove, 0, 0, 0, 0, 7, Gives::Damage, 0, "0%", 1, -1},
        {EObject::Shield, 0, 9, 0, 4, 7, Gives::Shield, 4, "4", 0, -1},
        {EObject::Bow, 2, 5, 0, 0, 7, Gives::Nothing, 0, "", 3, 5},
    };
    for (const auto& c : cases) {
        const Pickup p = PickupOf(c.kind, c.id, c.damage, c.ratio, c.shield, c.hero);
        SCOPED_TRACE(EObjectName(c.kind));
        EXPECT_EQ(p.gives, c.gives);
        EXPECT_EQ(p.amount, c.amount);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.fromShieldLabel, c.kind == EObject::Shield);
        // Since a weapon id here is the item's id plus one, 0 is free to stand for no change.
        EXPECT_EQ(p.weaponId.value_or(0), c.weaponId);
        EXPECT_EQ(p.arrow.value_or(-1), c.arrow);
    }
}

TEST(CombatRules, ThornsAndHealers) {
    EXPECT_EQ(ThornAmount(-5, 8), -5);
    EXPECT_EQ(ThornAmount(0, 7), -3) << "half the hero's power, truncated toward zero";
    EXPECT_EQ(ThornAmount(0, 1), 0);
    EXPECT_EQ(HealAmount(0, 0.5f, 9), 4);
    EXPECT_EQ(HealAmount(3, 0.5f, 9), 3);

    struct Case {
        bool acted;
        float distance, scale;
        TrapAction action;
    };
    // Both limits grow with the scale and are exclusive: 0.29 is under 0.2 x 1.5 = 0.3 and acts,
    // while exactly 0.2 at scale 1 does not. The trap rearms only beyond 0.75 times the scale; the
    // gap between the limits keeps it from acting repeatedly while someone lingers near it.
    const Case cases[] = {
        {false, 0.19f, 1, TrapAction::Act},      {false, 0.2f, 1, TrapAction::Nothing},
        {false, 0.29f, 1.5f, TrapAction::Act},   {true, 0.0f, 1, TrapAction::Nothing},
        {true, 0.75f, 1, TrapAction::Nothing},   {true, 0.76f, 1, TrapAction::Rearm},
        {true, 1.0f, 1.5f, TrapAction::Nothing}, {false, 0.5f, 1, TrapAction::Nothing},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrapCheck(c.acted, c.distance, c.scale), c.action) << c.distance;
}

TEST(CombatRules, WeaponsChooseWalksAttacksLooksAndStrikes) {
    struct Case {
        EObject weapon;
        WalkSet walk;
        AttackSet attack;
    };
    // Bow and fruit have no attack set of their own, so the one chosen earlier stays in force.
    const Case cases[] = {
        {EObject::Sword, WalkSet::Sword, AttackSet::Weapon},
        {EObject::Axe, WalkSet::Axe, AttackSet::Weapon},
        {EObject::Empty, WalkSet::EmptyHand, AttackSet::Hand},
        {EObject::Glove, WalkSet::EmptyHand, AttackSet::Glove},
        {EObject::Stick, WalkSet::EmptyHand, AttackSet::Stick},
        {EObject::Bow, WalkSet::DefaultWalk, AttackSet::KeepPrevious},
        {EObject::Fruit, WalkSet::DefaultWalk, AttackSet::KeepPrevious},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WalkFor(c.weapon), c.walk) << EObjectName(c.weapon);
        EXPECT_EQ(AttackFor(c.weapon), c.attack) << EObjectName(c.weapon);
    }

    using Hand = WeaponLook::Hand;
    using Glove = WeaponLook::GloveSlot;
    struct LookCase {
        EObject weapon;
        int weaponId;
        Hand hand;
        int index;
        Glove glove;
        EObject after;
        bool sound;
    };
    // Weapon ids count from 1 and the list from 0, so sword 2 shows entry 1; -1 means no list
    // entry is picked. Only the glove and the empty hand touch the glove slot, so changing to
    // another weapon leaves it as it was.
    const LookCase looks[] = {
        {EObject::Sword, 2, Hand::Sword, 1, Glove::Keep, EObject::Sword, true},
        {EObject::Axe, 1, Hand::Axe, 0, Glove::Keep, EObject::Axe, true},
        {EObject::Stick, 3, Hand::Stick, 2, Glove::Keep, EObject::Stick, true},
        {EObject::Bow, 1, Hand::Bow, -1, Glove::Keep, EObject::Empty, true}, // shown, but fights bare-handed
        {EObject::Glove, 1, Hand::Empty, -1, Glove::Glove, EObject::Glove, true},
        {EObject::Empty, 0, Hand::Empty, -1, Glove::Empty, EObject::Empty,
         false}, // the reset of a cleared level
        {EObject::Fruit, 1, Hand::Keep, -1, Glove::Keep, EObject::Fruit, true},
    };
    for (const auto& c : looks) {
        const WeaponLook l = LookOf(c.weapon, c.weaponId);
        SCOPED_TRACE(EObjectName(c.weapon));
        EXPECT_EQ(l.hand, c.hand);
        EXPECT_EQ(l.listIndex, c.index);
        EXPECT_EQ(l.glove, c.glove);
        EXPECT_EQ(l.weapon, c.after);
        EXPECT_EQ(l.drawSound, c.sound);
    }

    EXPECT_EQ(StickStrike(EObject::Stick, 1), Strike::FireBall);
    EXPECT_EQ(StickStrike(EObject::Stick, 2), Strike::Lightning);
    EXPECT_EQ(StickStrike(EObject::Stick, 3), Strike::Poison);
    // Ids past the three known sticks give no strike, and neither does another weapon with a valid
    // stick id.
    EXPECT_EQ(StickStrike(EObject::Stick, 4), Strike::None);
    EXPECT_EQ(StickStrike(EObject::Sword, 1), Strike::None);
}

} // namespace
