// The hero's looks and weapons: poses, the walk that suits his weapon, the weapon in hand, items taken,
// victory, and his eyes and mouth.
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

// ---- poses -----------------------------------------------------------------------------------------------

void Player::Stop() {
    SlotObject::Stop();
    // This also ends a label pulse that AddDamage started on him, at whatever scale it had
    // reached; the base Stop sets the label back to normal size.
    StopAllRoutines();
    stepTween.Kill();
    // Once the board has finished, his last pose must stay, so he is not put back to idle.
    if (!BoardFace::Current().Finished()) Idle();
}

void Player::Look(bool right) {
    // The flip goes on the skeleton's parent, leaving the skeleton's own scale alone. Without a
    // skeleton the plain art node is mirrored instead.
    engine::Node* mirrored = skeleton ? skeleton->node()->Parent() : art.get();
    if (mirrored) mirrored->SetLocalScale({right ? 1.0f : -1.0f, 1, 1});
}

void Player::Idle() {
    PlayBody(idle, true);
}

void Player::Walk() {
    // The first empty-hand walk is the fallback: it stays when the weapon has no set of its own or
    // that set is empty. With no walks at all the name is empty and PlayBody leaves the current
    // animation running.
    walkAR = emptyhandWalks.empty() ? Animation{} : emptyhandWalks.front();
    const std::vector<Animation>* set = nullptr;
    switch (CombatRules::WalkFor(weapon)) {
    case CombatRules::WalkSet::Sword:
        set = &swordWalks;
        break;
    case CombatRules::WalkSet::Axe:
        set = &axeWalk;
        break;
    case CombatRules::WalkSet::EmptyHand:
        set = &emptyhandWalks;
        break;
    case CombatRules::WalkSet::DefaultWalk:
        break;
    }
    if (set && !set->empty())
        walkAR = (*set)[static_cast<std::size_t>(world()->random().Range(0, static_cast<int>(set->size())))];
    PlayBody(walkAR, true);
    Eyes(kEyesOpen);
    Mouth({});
}

void Player::Disable() {
    // Unlike the base version, this only takes the weapon away: the node stays active and Stop is
    // not called.
    ActiveWeapon(EObject::Empty, 0);
}

float Player::GetItem(EObject kind) {
    PlayBurst(claimItemPS);
    PlayRandomClip(kind == EObject::Fruit ? eatItemClips : getItemClips);
    PlayBody(getItem, false);
    // Seconds for the caller to wait, or 0 when he has no such animation.
    return Duration(getItem);
}

// Puts a weapon in his hand in two independent parts, the hand slot and the glove slot. Each can
// be kept, emptied or filled, so changing one need not disturb the other.
void Player::ActiveWeapon(EObject kind, int variant) {
    weapon = kind;
    weaponId = variant;
    const CombatRules::WeaponLook look = CombatRules::LookOf(kind, variant);
    engine::SkeletonAnimation* body = skeleton.get();
    // Finds the picture for a variant. With three names, indexes 0 to 2 are valid; index 3 or -1
    // logs a warning and gives an empty name, the same value that the Empty case passes to clear
    // the hand. The view points into the hero's own list, so it must not outlive a change to that
    // list.
    auto listed = [&](const std::vector<std::string>& names) -> std::string_view {
        if (look.listIndex < 0 || look.listIndex >= static_cast<int>(names.size())) {
            engine::Log::Warning("the hero has no look for weapon variant " + std::to_string(variant));
            return {};
        }
        return names[static_cast<std::size_t>(look.listIndex)];
    };
    // Only the pictures need a skeleton; the weapon itself changes below either way, so fights and
    // walks still follow it.
    if (body) {
        switch (look.hand) {
        case CombatRules::WeaponLook::Hand::Keep:
            break;
        case CombatRules::WeaponLook::Hand::Empty:
            body->SetAttachment(kHandSlot, {});
            break;
        case CombatRules::WeaponLook::Hand::Sword:
            body->SetAttachment(kHandSlot, listed(swordAttachmants));
            break;
        case CombatRules::WeaponLook::Hand::Axe:
            body->SetAttachment(kHandSlot, listed(axeAttachments));
            break;
        case CombatRules::WeaponLook::Hand::Stick:
            body->SetAttachment(kHandSlot, listed(stickAttachments));
            break;
        case CombatRules::WeaponLook::Hand::Bow:
            body->SetAttachment(kHandSlot, bowAttachment);
            break;
        }
        switch (look.glove) {
        case CombatRules::WeaponLook::GloveSlot::Keep:
            break;
        case CombatRules::WeaponLook::GloveSlot::Empty:
            body->SetAttachment(kGloveSlot, {});
            break;
        case CombatRules::WeaponLook::GloveSlot::Glove:
            body->SetAttachment(kGloveSlot, glowAttachment);
            break;
        }
    }
    // The look has the last word on the weapon, replacing the kind stored at the top. Later
    // choices of attack, walk and hit sound all depend on this value.
    weapon = look.weapon;
    if (look.drawSound) PlayRandomClip(drawWeaponClips);
}

void Player::Victory() {
    Eyes(kEyesOpen);
    Mouth(kSmile);
    if (engine::TextMesh* label = damageText.get()) label->node()->SetActive(false);
    if (engine::TextMesh* label = shieldText.get()) label->node()->SetActive(false);
    // The proposal is used up by one victory: the flag is cleared after its animation starts, so
    // the next victory is an ordinary one unless it is set again. The laugh belongs to the
    // ordinary win only.
    if (!propose) {
        PlayBody(win, true);
        Laugh(0);
    } else {
        PlayBody(cauHon, true);
        propose = false;
    }
}

float Player::Duration(std::string_view animation) const {
    const engine::SkeletonAnimation* body = skeleton.get();
    // A missing skeleton, an empty name or an unknown animation all count as 0 seconds, so a
    // caller that waits on the result does not stall.
    return body && !animation.empty() && body->HasAnimation(animation) ? body->AnimationDuration(animation)
                                                                       : 0.0f;
}

// ---- small helpers
// ------------------------------------------------------------------------------------------

void Player::Eyes(std::string_view attachment) {
    if (engine::SkeletonAnimation* body = skeleton.get()) body->SetAttachment(kEyesSlot, attachment);
}

void Player::Mouth(std::string_view attachment) {
    // An empty name takes the mouth picture off; Idle and the other body animations do not touch
    // this slot by themselves.
    if (engine::SkeletonAnimation* body = skeleton.get()) body->SetAttachment(kMouthSlot, attachment);
}

void Player::PlayBody(std::string_view animation, bool loop) {
    engine::SkeletonAnimation* body = skeleton.get();
    // An empty name is ignored, so an animation left unset keeps the current one playing.
    if (body && !animation.empty()) body->SetAnimation(kBodyTrack, animation, loop);
}
