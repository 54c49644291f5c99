// The hero's fights and blows: his numbers, his side of a fight, the hit reaction, death, healing, the
// bow, and the blows his animations land.
#include "game/characters/Player.h"

#include "engine/io/Log.h"
#include "engine/scene/Node.h"
#include "game/board/BoardFace.h"
#include "game/board/Slot.h"
#include "game/characters/CombatFeedback.h"
#include "game/characters/DamageFlyText.h"
#include "game/characters/LevelItemFly.h"
#include "game/characters/MuiTen.h"
#include "game/characters/PickupItem.h"
#include "game/characters/Princess.h"
#include "game/characters/SlotObjectNumbers.h"
#include "game/characters/WoundedText.h"
#include "game/core/GameManager.h"
#include "game/presentation/SoundManager.h"

#include "game/characters/PlayerParts.h"
#include <cstdlib>

using namespace hero;

// ---- numbers -------------------------------------------------------------------------------------------

void Player::SetData(int newDamage, float newBonusRatio, int newShield) {
    SlotObject::SetData(newDamage, newBonusRatio, newShield);
    // The board's current skin is put on again with each new set of numbers; without a manager or
    // a skeleton the skin he wears stays.
    if (engine::SkeletonAnimation* body = skeleton.get())
        if (const GameManager* manager = GameManager::instance()) body->SetSkin(manager->GetCurrentSkin());
    Idle();
    weapon = EObject::Empty;
    Eyes(kEyesOpen);
    Mouth({});
    propose = false;
    lockedMove = false;
    hasArrowDamage = 0;
    if (engine::TextMesh* label = arrowDamageText.get()) label->node()->SetActive(false);
}

int Player::AddDamage(int amount) {
    // The result is what remains of the amount after the shield. A gain comes back as 1 or more; a
    // loss, or one that leaves 0, takes the hit sounds and the floating number, which shows the
    // amount asked for and not the part that got through.
    const int applied = SlotObject::AddDamage(amount);
    if (applied >= 1) {
        PlayClip(addDamageClip);
    } else {
        PlayRandomClip(hitClips);
        if (WoundedText* wounded = CombatFeedback::WoundedNumber())
            wounded->View(PositionOf(damageText, *this) + engine::Vec3{0, 0.4f, 0}, amount);
    }
    return applied;
}

void Player::AddShield(int amount) {
    SlotObject::AddShield(amount);
    if (amount > 0) PlayClip(addShieldClip);
}

int Player::Wounded(int amount) {
    // The base version calls the virtual AddDamage, so the hero's own override has already played
    // its sound and shown its number before the power is tested here.
    const int applied = SlotObject::Wounded(amount);
    if (damage <= 0) {
        // He falls where the wound found him, off the carrier.
        if (Slot* standing = currentSlot.get()) node()->SetParent(standing->node(), true);
        // Die clears currentSlot, so the block has to be read and made his parent before this
        // point.
        BoardFace::Current().Lost();
        Die();
    } else {
        GetHit();
    }
    return applied;
}

// Wears the shield by the power of the opponent just beaten. The rule works on three numbers:
// checkShield, the shield and the amount. It hands back the next checkShield and the change to
// apply.
void Player::CheckShieldWound(int amount) {
    const CombatRules::ShieldWear wear = CombatRules::WearShield(checkShield, shield, amount);
    // Stored before the early return, so a blow that leaves the shield alone still carries its
    // checkShield over to the next one.
    checkShield = wear.checkShield;
    if (!wear.applied) return;
    AddShield(wear.change);
    if (wear.sound == CombatRules::ShieldWear::Sound::Break) {
        PlayClip(shieldBreakClip);
    } else {
        PlayClip(shieldWoundClip);
        if (engine::Node* effect = shieldWoundObj.get()) effect->SetActive(true);
    }
}

// Only starts the blow: the outcome is already decided by the caller and kept in winEnemy. OnHit
// applies it when the animation raises its "hit" event, usually before the returned number of
// seconds has passed.
float Player::Attack(SlotObject* enemy, bool heroWins) {
    // Both fields must be set before any path that reaches OnHit, because OnHit takes no arguments
    // and reads them.
    enemyObj = enemy;
    winEnemy = heroWins;
    Mouth(heroWins ? kSmile : kAngry);
    // An occupant that does not fight back needs no blow, so he stands idle and the caller has
    // nothing to wait for.
    if (!enemy->fightBack) {
        PlayBody(idle, false);
        return 0;
    }
    const std::vector<Animation>* set = nullptr;
    switch (CombatRules::AttackFor(weapon)) {
    case CombatRules::AttackSet::Weapon:
        set = &weaponAtks;
        break;
    case CombatRules::AttackSet::Hand:
        set = &handAtks;
        break;
    case CombatRules::AttackSet::Glove:
        set = &glowAtks;
        break;
    case CombatRules::AttackSet::Stick:
        set = &stickAtks;
        break;
    // The set stays null, so the attack name left from the last fight is used again.
    case CombatRules::AttackSet::KeepPrevious:
        break;
    }
    if (set && !set->empty()) {
        // The upper bound is exclusive: a set of three gives 0, 1 or 2, each a valid index. With
        // the weapon set, the third animation also has a sound of its own.
        const int pick = world()->random().Range(0, static_cast<int>(set->size()));
        attack = (*set)[static_cast<std::size_t>(pick)];
        if (set == &weaponAtks && pick == 2) PlayClip(tungClip);
    }
    engine::SkeletonAnimation* body = skeleton.get();
    if (!body || attack.empty() || !body->HasAnimation(attack)) {
        // Nothing to play the blow out: it lands at once.
        OnHit();
        return 0;
    }
    body->SetAnimation(kBodyTrack, attack, false);
    return body->AnimationDuration(attack);
}

void Player::GetHit() {
    PlayBurst(trapPS);
    StartRoutine(groundHit());
}

// Locks his movement for the half second the reaction lasts. The hit plays on its own track, so
// the animation on the body track is not replaced.
engine::Routine Player::groundHit() {
    lockedMove = true;
    if (engine::SkeletonAnimation* body = skeleton.get(); body && !getHit.empty())
        body->SetAnimation(kHitTrack, getHit, false);
    Eyes(kEyesShut);
    Mouth(kAngry);
    co_await engine::Wait(0.5f);
    Eyes(kEyesOpen);
    lockedMove = false;
}

// Shows the death and lets go of the block, but does not tell the board; callers report the loss
// themselves.
void Player::Die() {
    if (engine::TextMesh* label = damageText.get()) label->node()->SetActive(false);
    if (engine::TextMesh* label = shieldText.get()) label->node()->SetActive(false);
    if (!die.empty()) PlayBody(die, false);
    currentSlot = nullptr;
    Eyes(kEyesShut);
    Mouth({});
    CombatFeedback::PlayKillEffect(node()->WorldPosition());
    PlayRandomClip(dieClips);
}

// Shows the healing only; his power is not changed here.
void Player::GetHealing() {
    engine::Log::Info("play healing ps, sfx, smile");
    Eyes(kEyesOpen);
    Mouth(kSmile);
    PlayBurst(healPS);
}

// The arrow leaves at the "banten" event of the draw animation, not when this returns. The result
// is the length of the whole animation.
float Player::playShotArrow() {
    PlayClip(pullArrowClip);
    engine::SkeletonAnimation* body = skeleton.get();
    if (!body || shotArrow.empty() || !body->HasAnimation(shotArrow)) {
        shotAnArrow(); // nothing to draw the bow with: the arrow leaves at once
        return 0;
    }
    body->SetAnimation(kBodyTrack, shotArrow, false);
    return body->AnimationDuration(shotArrow);
}

void Player::shotAnArrow() {
    MuiTen* arrow = CombatFeedback::Arrow();
    // The sound, the reset of the arrow's damage and the hiding of its label below happen even
    // when there is no arrow or no target.
    if (arrow && target) {
        const engine::Vec3 from = arrowPoint ? arrowPoint->WorldPosition() : node()->WorldPosition();
        // The damage is handed to the arrow here, before it is set back to 0 below.
        arrow->SetData(from, target->currentObj.get(), hasArrowDamage);
    }
    PlayClip(shotArrowClip);
    hasArrowDamage = 0;
    if (engine::TextMesh* label = arrowDamageText.get()) label->node()->SetActive(false);
}

// ---- the skeleton's events

void Player::OnAnimationEvent(const engine::AnimationStateEvent& e) {
    if (e.type == engine::AnimationEventType::End || e.type == engine::AnimationEventType::Complete) {
        // The glove attacks show the punching glove; the glove in hand comes back when they end.
        if (weapon == EObject::Glove && !attack.empty() && e.entry.AnimationName() == attack)
            if (engine::SkeletonAnimation* body = skeleton.get())
                body->SetAttachment(kGloveSlot, glowAttachment);
        return;
    }
    if (e.type != engine::AnimationEventType::Event) return;
    const std::string_view name = e.EventName();
    if (name == "buoc_chan")
        PlayRandomClip(stepClips);
    else if (name == "banten")
        shotAnArrow();
    else if (name == "hit")
        OnHit();
}

// Settles the blow that Attack set up: first the weapon's sound or strike, then the loss or the
// win. It runs from the "hit" event, or straight from Attack when there is no animation.
void Player::OnHit() {
    BoardFace& board = BoardFace::Current();
    SlotObject* opponent = enemyObj.get();
    if (!opponent) return;
    switch (weapon) {
    case EObject::Sword:
    case EObject::Axe:
        PlayRandomClip(chemThuongClips);
        break;
    case EObject::Empty:
        PlayClip(punchClip);
        break;
    case EObject::Glove:
        PlayRandomClip(glovePuchClips);
        break;
    case EObject::Stick:
        // A stick has no sound here; its variant picks the strike that the board shows on the
        // opponent.
        switch (CombatRules::StickStrike(weapon, weaponId)) {
        case CombatRules::Strike::FireBall:
            board.FireBallStrike(opponent);
            break;
        case CombatRules::Strike::Lightning:
            board.LightningStrike(opponent);
            break;
        case CombatRules::Strike::Poison:
            board.PoisonStrike(opponent);
            break;
        case CombatRules::Strike::None:
            break;
        }
        break;
    default:
        break;
    }

    if (!winEnemy) {
        // A monster that wins ends the hero through its own blow.
        if (opponent->characterType != EObject::Monster) {
            board.Lost();
            Die();
        }
        return;
    }
    CombatFeedback::PlayKillEffect(opponent->node()->WorldPosition());
    if (!opponent->fightBack) return;
    // An opponent with power of 1 or more gives that power to the hero. Zero or a negative number
    // goes to the other branch, where the percentage and the cost are worked out.
    if (opponent->damage >= 1) {
        const engine::TextMesh* from = opponent->damageText.get();
        // With a flying number the gain waits until it lands, while the shield wear and the
        // block's destruction below go ahead at once. Without one the power is added here.
        if (DamageFlyText* flyText = CombatFeedback::FlyingNumber()) {
            numberInAir_ = flyText;
            flyText->Fly(PositionOf(opponent->damageText, *opponent), PositionOf(damageText, *this),
                         std::to_string(opponent->damage), from ? from->color : engine::Color::White(),
                         from ? static_cast<float>(from->fontSize) : 40.0f, [this] {
                             // The opponent's power as it is when the number lands.
                             if (const SlotObject* beaten = enemyObj.get()) AddDamage(beaten->damage);
                         });
        } else
            AddDamage(opponent->damage);
    } else {
        // Reached with a power of 0 or less, as with the princess, whose number is kept negative.
        // The rule sees the hero's power and shield too, since the cost can end the level for him.
        const CombatRules::WinningBlow blow =
            CombatRules::HeroBlow(NumbersOf(*this), opponent->damage, opponent->bonusRatio);
        if (blow.kind == CombatRules::WinningBlow::Kind::Lost) {
            board.Lost();
        } else {
            AddDamage(blow.amount);
            if (engine::SkeletonAnimation* body = skeleton.get(); body && !getHit.empty())
                body->SetAnimation(kHitTrack, getHit, false);
            Eyes(kEyesShut);
            Mouth(kAngry);
        }
    }
    // The size of the number counts, not its sign: an opponent kept at -30 wears the shield as 30
    // would. It is read before the block is destroyed.
    CheckShieldWound(std::abs(opponent->damage));
    if (Slot* at = opponent->currentSlot.get()) at->Destroy();
}
