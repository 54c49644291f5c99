#include "game/characters/Player.h"

#include "engine/io/Log.h"
#include "engine/scene/Node.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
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

#include <cstdlib>

namespace {

constexpr int kBodyTrack = 1;
constexpr int kHitTrack = 0;

constexpr std::string_view kEyesSlot = "mat";
constexpr std::string_view kEyesOpen = "nvc/matmo";
constexpr std::string_view kEyesShut = "nvc/matnham";
constexpr std::string_view kMouthSlot = "nvc/s10/miengcuoi";
constexpr std::string_view kSmile = "nvc/s1/miengcuoi";
constexpr std::string_view kAngry = "nvc/s1/miengtuc";
constexpr std::string_view kHandSlot = "sword/Layer 1";
constexpr std::string_view kGloveSlot = "update1/item/Layer 67";

/// How far in front of the towers the carrier holds the hero while he steps, per unit of board scale.
constexpr float kCarrierDepth = 0.96f;

FighterNumbers NumbersOf(const SlotObject& o) {
    return {o.damage, o.shield, o.fightBack};
}

void PlayClip(const SlotObject::Clip& clip) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(clip);
}

void PlayRandomClip(const std::vector<SlotObject::Clip>& clips) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(clips);
}

void PlayBurst(const engine::Handle<engine::ParticleBurst>& burst) {
    if (engine::ParticleBurst* effect = burst.get()) effect->Play();
}

engine::Vec3 PositionOf(const engine::Handle<engine::TextMesh>& label, const SlotObject& owner) {
    const engine::TextMesh* text = label.get();
    return text ? text->node()->WorldPosition() : owner.node()->WorldPosition();
}

bool RightOf(const engine::Node* thing, const engine::Node* of) {
    return thing->WorldPosition().x > of->WorldPosition().x;
}

} // namespace

// ---- the turn ---------------------------------------------------------------------------------------------

void Player::Move(const std::vector<Slot*>& path) {
    // Kept in a list of his own that keeps its room from walk to walk; the board starts a walk only
    // once the one before has ended.
    path_.assign(path.begin(), path.end());
    StartRoutine(moving());
}

void Player::AfterFloorClear(Slot* last, bool withPrincess) {
    StartRoutine(afterfloorClear(last, withPrincess));
}

engine::Routine Player::moving() {
    const std::vector<Slot*>& path = path_;
    Tower* tower = Tower::instance();
    if (!tower) co_return;
    if (path.empty()) {
        tower->WaitEnd();
        co_return;
    }
    checkShield = false;
    target = path.back();
    tower->UpdateTarget(target);

    // The arrow opening: a carried arrow is shot at an opponent before the hero sets out.
    if (SlotObject* aim = target->currentObj.get(); hasArrowDamage >= 1 && aim && aim->fightBack) {
        engine::Handle<SlotObject> opponent(aim);
        Look(RightOf(aim->node(), node()));
        enemyObj = aim;
        // The flight is planned before the bow is drawn (it only depends on where bow and target are),
        // so that an arrow released at once, without a shooting animation, flies the planned time too.
        float flight = 0;
        if (MuiTen* arrow = CombatFeedback::Find<MuiTen>(tower->arrow)) {
            const engine::Vec3 from = arrowPoint ? arrowPoint->WorldPosition() : node()->WorldPosition();
            const engine::Vec3 to = aim->node()->WorldPosition();
            flight = arrow->getDuration({from.x, from.y}, {to.x, to.y});
        }
        t = playShotArrow();
        co_await engine::Wait(t);
        Idle();
        co_await engine::Wait(flight);
        // Used up by the arrow: the hero stays where he is. An occupant of negative power dies of any
        // arrow without its number reaching 0; its block is empty then and there is nothing left to walk
        // to, so that target is handled in the same way.
        const SlotObject* after = opponent.get();
        if (!after || after->damage == 0 || target->currentObj.get() != after) {
            tower->UpdateTarget(nullptr);
            tower->RemovePlayerNeighBor(target);
            tower->WaitEnd();
            co_return;
        }
    }

    Walk();
    const int n = static_cast<int>(path.size());
    for (int i = 0; i + 1 < n; ++i) {
        co_await StepInto(path[static_cast<std::size_t>(i)], i, n);
        if (!currentSlot) co_return; // he fell on the way
    }

    // Arrival: the fight is decided once, before anything plays.
    Look(RightOf(target->node(), node()));
    SlotObject* opponent = target->currentObj.get();
    if (!opponent) {
        tower->RemovePlayerNeighBor(target);
        tower->WaitEnd();
        co_return;
    }
    const bool won = CombatRules::HeroWins(NumbersOf(*this), NumbersOf(*opponent));
    t = Attack(opponent, won);
    opponent->Attack(this, !won);
    if (!won) co_return; // the fight's own blows play the loss out
    co_await engine::Wait(t);

    if (SlotObject* still = target->currentObj.get()) {
        if (still->characterType == EObject::RescueTarget) {
            if (auto* she = dynamic_cast<Princess*>(still))
                she->PrincessLook(RightOf(target->node(), node()));
            Idle();
            co_await engine::Wait(0.5f);
            Propose();
            tower->ActiveCauHon();
        } else if (!still->fightBack) {
            co_await pickup(target, still);
        }
    }
    tower->RemovePlayerNeighBor(target);
    tower->WaitEnd();
}

engine::Routine Player::StepInto(Slot* into, int i, int n) {
    const CombatRules::StepTiming timing = CombatRules::StepFor(i, n);
    ease = timing.ease;
    wait = true;
    Look(RightOf(into->node(), node()));
    StartCarry(into, timing.seconds, timing.ease, true);
    while (wait) {
        if (!stepTween.IsPlaying() && !lockedMove) stepTween.Play();
        co_await engine::NextFrame();
    }
    if (!currentSlot) co_return;
    EnterSlot(into);
}

void Player::StartCarry(Slot* into, float seconds, engine::Ease easing, bool holdOnHit) {
    const Tower* tower = Tower::instance();
    const float scale = tower ? tower->scaleRatio : 1.0f;
    const float standing = tower ? tower->offsetY : BoardLayout{}.offsetY;
    const engine::Vec3 front{0, 0, -kCarrierDepth * scale};
    engine::Node* carrier = playerSubspace.get();
    if (!carrier) carrier = node()->Parent(); // no carrier: he steps from where he hangs
    carrier->SetWorldPosition(node()->WorldPosition() + front);
    node()->SetParent(carrier, true);
    const engine::Vec3 to =
        into->node()->WorldPosition() + front + engine::Vec3{0, -0.01f * standing * scale, 0};
    // The hero kills this tween when he is destroyed, so its callbacks always find him.
    stepTween = engine::TweenPosition(*carrier, to, seconds)
                    .SetEase(easing)
                    .OnUpdate([this, holdOnHit] {
                        if (holdOnHit && lockedMove) stepTween.Pause();
                        if (Tower* board = Tower::instance()) board->EnemiesLooking();
                    })
                    .OnComplete([this] { wait = false; });
}

void Player::EnterSlot(Slot* into) {
    if (Slot* from = currentSlot.get()) from->SetObject(nullptr);
    currentSlot = into;
    if (Tower* tower = Tower::instance()) tower->UpdatePlayerSlot();
    into->SetObject(this);
}

engine::Routine Player::pickup(Slot* at, SlotObject* item) {
    Tower* tower = Tower::instance();
    const EObject kind = item->characterType;
    const int itemId = item->Id;
    item->Disable();
    waitItem_ = true;

    const CombatRules::Pickup gain =
        CombatRules::PickupOf(kind, itemId, item->damage, item->bonusRatio, item->shield, damage);
    DamageFlyText* flyText = tower ? CombatFeedback::Find<DamageFlyText>(tower->damageFlyText) : nullptr;
    if (flyText) numberInAir_ = flyText;
    if (gain.gives == CombatRules::Pickup::Gives::Shield) {
        shieldBonus_ = gain.amount;
        const engine::TextMesh* from = item->shieldText.get();
        if (flyText)
            flyText->Fly(PositionOf(item->shieldText, *item), PositionOf(shieldText, *this), gain.text,
                         from ? from->color : engine::Color::White(),
                         from ? static_cast<float>(from->fontSize) : 40.0f,
                         [this] { AddShield(shieldBonus_); });
        else
            AddShield(shieldBonus_);
    } else if (gain.gives == CombatRules::Pickup::Gives::Damage) {
        damageBonus_ = gain.amount;
        const engine::TextMesh* from = item->damageText.get();
        if (flyText)
            flyText->Fly(PositionOf(item->damageText, *item), PositionOf(damageText, *this), gain.text,
                         from ? from->color : engine::Color::White(),
                         from ? static_cast<float>(from->fontSize) : 40.0f,
                         [this] { AddDamage(damageBonus_); });
        else
            AddDamage(damageBonus_);
    }

    std::shared_ptr<engine::Picture> picture;
    engine::Vec3 pictureAt = item->node()->WorldPosition();
    if (auto* taken = dynamic_cast<PickupItem*>(item)) {
        picture = taken->itemGlowSprite;
        if (taken->itemSR) pictureAt = taken->itemSR->node()->WorldPosition();
    }
    const engine::Vec3 hand = swordBoneTrfm ? swordBoneTrfm->WorldPosition() : node()->WorldPosition();
    if (LevelItemFly* fly = tower ? CombatFeedback::Find<LevelItemFly>(tower->levelItemFly) : nullptr) {
        pictureInAir_ = fly;
        fly->Fly(std::move(picture), pictureAt, hand, [this] { waitItem_ = false; });
    } else
        waitItem_ = false;
    co_await engine::WaitUntil([this] { return !waitItem_; });

    if (gain.weaponId) ActiveWeapon(kind, *gain.weaponId);
    // The item leaves its block and turns dormant.
    if (SlotObject* still = at->currentObj.get()) still->GetKill();
    t = GetItem(kind);
    co_await engine::Wait(t);
    if (gain.arrow) {
        hasArrowDamage = *gain.arrow;
        if (engine::TextMesh* label = arrowDamageText.get()) {
            label->text = std::to_string(hasArrowDamage);
            label->node()->SetActive(hasArrowDamage > 0);
        }
    }
}

engine::Routine Player::afterfloorClear(Slot* last, bool withPrincess) {
    Tower* tower = Tower::instance();
    if (!tower) co_return;
    if (!last) {
        tower->WaitEnd();
        co_return;
    }
    if (withPrincess) {
        if (auto* she = dynamic_cast<Princess*>(last->currentObj.get())) she->BeHappy();
        co_await engine::Wait(0.1f);
        tower->WaitEnd();
        co_return;
    }
    co_await engine::Wait(0.4f);
    ease = CombatRules::kFinalStep.ease;
    wait = true;
    Walk();
    Look(RightOf(last->node(), node()));
    StartCarry(last, CombatRules::kFinalStep.seconds, CombatRules::kFinalStep.ease, false);
    co_await engine::WaitWhile([this] { return wait; });
    EnterSlot(last);
    if (engine::Node* carrier = playerSubspace.get())
        if (carrier->Parent() == last->node()->Parent())
            carrier->SetSiblingIndex(last->node()->SiblingIndex() + 1);
    Idle();
    tower->WaitEnd();
}

// ---- numbers -------------------------------------------------------------------------------------------

void Player::SetData(int newDamage, float newBonusRatio, int newShield) {
    SlotObject::SetData(newDamage, newBonusRatio, newShield);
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
    const int applied = SlotObject::AddDamage(amount);
    if (applied >= 1) {
        PlayClip(addDamageClip);
    } else {
        PlayRandomClip(hitClips);
        const Tower* tower = Tower::instance();
        if (WoundedText* wounded = tower ? CombatFeedback::Find<WoundedText>(tower->woundedText) : nullptr)
            wounded->View(PositionOf(damageText, *this) + engine::Vec3{0, 0.4f, 0}, amount);
    }
    return applied;
}

void Player::AddShield(int amount) {
    SlotObject::AddShield(amount);
    if (amount > 0) PlayClip(addShieldClip);
}

int Player::Wounded(int amount) {
    const int applied = SlotObject::Wounded(amount);
    if (damage <= 0) {
        // He falls where the wound found him, off the carrier.
        if (Slot* standing = currentSlot.get()) node()->SetParent(standing->node(), true);
        if (Tower* tower = Tower::instance()) tower->Lost();
        Die();
    } else {
        GetHit();
    }
    return applied;
}

void Player::CheckShieldWound(int amount) {
    const CombatRules::ShieldWear wear = CombatRules::WearShield(checkShield, shield, amount);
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

// ---- poses -----------------------------------------------------------------------------------------------

void Player::Stop() {
    SlotObject::Stop();
    StopAllRoutines();
    stepTween.Kill();
    const Tower* tower = Tower::instance();
    if (!tower || !tower->finished) Idle();
}

void Player::Look(bool right) {
    engine::Node* mirrored = skeleton ? skeleton->node()->Parent() : art.get();
    if (mirrored) mirrored->SetLocalScale({right ? 1.0f : -1.0f, 1, 1});
}

void Player::Idle() {
    PlayBody(idle, true);
}

void Player::Walk() {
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

float Player::Attack(SlotObject* enemy, bool win) {
    enemyObj = enemy;
    winEnemy = win;
    Mouth(win ? kSmile : kAngry);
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
    case CombatRules::AttackSet::KeepPrevious:
        break;
    }
    if (set && !set->empty()) {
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

void Player::Disable() {
    ActiveWeapon(EObject::Empty, 0);
}

void Player::GetHit() {
    PlayBurst(trapPS);
    StartRoutine(groundHit());
}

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

void Player::GetHealing() {
    engine::Log::Info("play healing ps, sfx, smile");
    Eyes(kEyesOpen);
    Mouth(kSmile);
    PlayBurst(healPS);
}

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
    const Tower* tower = Tower::instance();
    MuiTen* arrow = tower ? CombatFeedback::Find<MuiTen>(tower->arrow) : nullptr;
    if (arrow && target) {
        const engine::Vec3 from = arrowPoint ? arrowPoint->WorldPosition() : node()->WorldPosition();
        arrow->SetData(from, target->currentObj.get(), hasArrowDamage);
    }
    PlayClip(shotArrowClip);
    hasArrowDamage = 0;
    if (engine::TextMesh* label = arrowDamageText.get()) label->node()->SetActive(false);
}

float Player::GetItem(EObject kind) {
    PlayBurst(claimItemPS);
    PlayRandomClip(kind == EObject::Fruit ? eatItemClips : getItemClips);
    PlayBody(getItem, false);
    return Duration(getItem);
}

void Player::ActiveWeapon(EObject kind, int variant) {
    weapon = kind;
    weaponId = variant;
    const CombatRules::WeaponLook look = CombatRules::LookOf(kind, variant);
    engine::SkeletonAnimation* body = skeleton.get();
    auto listed = [&](const std::vector<std::string>& names) -> std::string_view {
        if (look.listIndex < 0 || look.listIndex >= static_cast<int>(names.size())) {
            engine::Log::Warning("the hero has no look for weapon variant " + std::to_string(variant));
            return {};
        }
        return names[static_cast<std::size_t>(look.listIndex)];
    };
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
    weapon = look.weapon;
    if (look.drawSound) PlayRandomClip(drawWeaponClips);
}

void Player::Victory() {
    Eyes(kEyesOpen);
    Mouth(kSmile);
    if (engine::TextMesh* label = damageText.get()) label->node()->SetActive(false);
    if (engine::TextMesh* label = shieldText.get()) label->node()->SetActive(false);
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
    return body && !animation.empty() && body->HasAnimation(animation) ? body->AnimationDuration(animation)
                                                                       : 0.0f;
}

// ---- the skeleton's callbacks
// ---------------------------------------------------------------------------------

void Player::OnDestroy() {
    // Nothing he started may call back into him once he is gone: his step, and a number or picture
    // still flying to him (the board is going away with him, so stopping a flight loses nothing).
    stepTween.Kill();
    if (DamageFlyText* number = numberInAir_.get(); number && number->IsFlying()) number->Stop();
    if (LevelItemFly* picture = pictureInAir_.get(); picture && picture->IsFlying()) picture->Stop();
}

void Player::Start() {
    engine::SkeletonAnimation* body = skeleton.get();
    if (!body) return;
    engine::Handle<Player> self(this);
    body->AddListener([self](const engine::AnimationStateEvent& e) {
        if (Player* me = self.get()) me->OnAnimationEvent(e);
    });
}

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

void Player::OnHit() {
    Tower* tower = Tower::instance();
    SlotObject* opponent = enemyObj.get();
    if (!tower || !opponent) return;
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
        switch (CombatRules::StickStrike(weapon, weaponId)) {
        case CombatRules::Strike::FireBall:
            tower->FireBallStrike(opponent);
            break;
        case CombatRules::Strike::Lightning:
            tower->LightningStrike(opponent);
            break;
        case CombatRules::Strike::Poison:
            tower->PoisonStrike(opponent);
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
            tower->Lost();
            Die();
        }
        return;
    }
    CombatFeedback::PlayKillEffect(opponent->node()->WorldPosition());
    if (!opponent->fightBack) return;
    if (opponent->damage >= 1) {
        const engine::TextMesh* from = opponent->damageText.get();
        if (DamageFlyText* flyText = CombatFeedback::Find<DamageFlyText>(tower->damageFlyText)) {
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
        const CombatRules::WinningBlow blow =
            CombatRules::HeroBlow(NumbersOf(*this), opponent->damage, opponent->bonusRatio);
        if (blow.kind == CombatRules::WinningBlow::Kind::Lost) {
            tower->Lost();
        } else {
            AddDamage(blow.amount);
            if (engine::SkeletonAnimation* body = skeleton.get(); body && !getHit.empty())
                body->SetAnimation(kHitTrack, getHit, false);
            Eyes(kEyesShut);
            Mouth(kAngry);
        }
    }
    CheckShieldWound(std::abs(opponent->damage));
    if (Slot* at = opponent->currentSlot.get()) at->Destroy();
}

// ---- small helpers
// ------------------------------------------------------------------------------------------

void Player::Eyes(std::string_view attachment) {
    if (engine::SkeletonAnimation* body = skeleton.get()) body->SetAttachment(kEyesSlot, attachment);
}

void Player::Mouth(std::string_view attachment) {
    if (engine::SkeletonAnimation* body = skeleton.get()) body->SetAttachment(kMouthSlot, attachment);
}

void Player::PlayBody(std::string_view animation, bool loop) {
    engine::SkeletonAnimation* body = skeleton.get();
    if (body && !animation.empty()) body->SetAnimation(kBodyTrack, animation, loop);
}
