// The hero's walk and turn: the path one block per step, what he does with the target at its end, and
// settling at the end of a turn.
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
    BoardFace& board = BoardFace::Current();
    if (path.empty()) {
        board.WaitEnd();
        co_return;
    }
    checkShield = false;
    target = path.back();
    board.UpdateTarget(target);

    // The arrow opening: a carried arrow is shot at an opponent before the hero sets out.
    if (SlotObject* aim = target->currentObj.get(); hasArrowDamage >= 1 && aim && aim->fightBack) {
        engine::Handle<SlotObject> opponent(aim);
        Look(RightOf(aim->node(), node()));
        enemyObj = aim;
        // The flight is planned before the bow is drawn (it only depends on where bow and target are),
        // so that an arrow released at once, without a shooting animation, flies the planned time too.
        float flight = 0;
        if (MuiTen* arrow = CombatFeedback::Arrow()) {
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
            board.UpdateTarget(nullptr);
            board.RemovePlayerNeighBor(target);
            board.WaitEnd();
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
        board.RemovePlayerNeighBor(target);
        board.WaitEnd();
        co_return;
    }
    const bool won = CombatRules::HeroWins(NumbersOf(*this), NumbersOf(*opponent));
    // Both sides of a fight are drawn in front of the blocks around them: the player must see whom the
    // hero fights and every blow. They stay there through a lost fight (the defeat shows it) and the
    // rescue (the close-up shows the two of them).
    if (opponent->fightBack) {
        board.StandInFront(this);
        board.StandInFront(opponent);
    }
    t = Attack(opponent, won);
    opponent->Attack(this, !won);
    if (!won) co_return; // the fight's own blows play the loss out
    co_await engine::Wait(t);

    bool rescued = false;
    if (SlotObject* still = target->currentObj.get()) {
        if (still->characterType == EObject::RescueTarget) {
            rescued = true;
            if (auto* she = dynamic_cast<Princess*>(still))
                she->PrincessLook(RightOf(target->node(), node()));
            Idle();
            co_await engine::Wait(0.5f);
            Propose();
            board.ActiveCauHon();
        } else if (!still->fightBack) {
            co_await pickup(target, still);
        }
    }
    if (!rescued) board.BackIntoBlocks(false);
    board.RemovePlayerNeighBor(target);
    board.WaitEnd();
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
    const BoardSpace space = BoardFace::Current().Space();
    const float scale = space.scale;
    const float standing = space.layout.offsetY;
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
                        BoardFace::Current().EnemiesLooking();
                    })
                    .OnComplete([this] { wait = false; });
}

void Player::EnterSlot(Slot* into) {
    if (Slot* from = currentSlot.get()) from->SetObject(nullptr);
    currentSlot = into;
    BoardFace::Current().UpdatePlayerSlot();
    into->SetObject(this);
}

engine::Routine Player::pickup(Slot* at, SlotObject* item) {
    const EObject kind = item->characterType;
    const int itemId = item->Id;
    item->Disable();
    waitItem_ = true;

    const CombatRules::Pickup gain =
        CombatRules::PickupOf(kind, itemId, item->damage, item->bonusRatio, item->shield, damage);
    DamageFlyText* flyText = CombatFeedback::FlyingNumber();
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
    if (LevelItemFly* fly = CombatFeedback::FlyingItem()) {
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
    BoardFace& board = BoardFace::Current();
    if (!last) {
        board.WaitEnd();
        co_return;
    }
    if (withPrincess) {
        if (auto* she = dynamic_cast<Princess*>(last->currentObj.get())) she->BeHappy();
        co_await engine::Wait(0.1f);
        board.WaitEnd();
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
    board.WaitEnd();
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
