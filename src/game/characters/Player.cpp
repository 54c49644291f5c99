#include "game/characters/Player.h"

#include "engine/scene/Node.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/characters/Princess.h"

#include <cstdlib>

namespace {

FighterNumbers NumbersOf(const SlotObject& o) { return {o.damage, o.shield, o.fightBack}; }

/// Seconds the hero pauses at a target while its fight or pickup plays out.
constexpr float kActionSeconds = 0.3f;

} // namespace

void Player::Move(const std::vector<Slot*>& path) {
    Stop();
    StartRoutine([this, walk = path]() -> engine::Routine { return moving(walk); });
}

void Player::AfterFloorClear(Slot* target, bool cauHon) {
    Stop();
    StartRoutine(afterfloorClear(target, cauHon));
}

void Player::Look(bool right) {
    if (engine::Node* picture = art.get()) picture->SetLocalScale({right ? 1.0f : -1.0f, 1, 1});
}

void Player::Stop() {
    SlotObject::Stop();
    StopAllRoutines();
    stepTween_.Kill();
    stepping_ = false;
}

void Player::Disable() {}

engine::Routine Player::moving(std::vector<Slot*> walk) {
    Tower* tower = Tower::instance();
    if (!tower) co_return;
    if (walk.empty()) {
        tower->WaitEnd();
        co_return;
    }
    checkShield = false;
    Slot* target = walk.back();
    tower->UpdateTarget(target);
    const int n = static_cast<int>(walk.size());
    for (int i = 0; i + 1 < n; ++i) {
        co_await StepInto(walk[static_cast<std::size_t>(i)], CombatRules::StepFor(i, n));
        if (!StepOnTrap(walk[static_cast<std::size_t>(i)])) co_return;
    }

    SlotObject* opponent = target->currentObj.get();
    if (!opponent) {
        tower->RemovePlayerNeighBor(target);
        tower->WaitEnd();
        co_return;
    }
    Look(opponent->node()->WorldPosition().x > node()->WorldPosition().x);
    if (!CombatRules::HeroWins(NumbersOf(*this), NumbersOf(*opponent))) {
        tower->Lost();
        co_return;
    }
    if (opponent->fightBack) {
        const auto wear = CombatRules::WearShield(checkShield, shield, opponent->damage);
        checkShield = wear.checkShield;
        const auto blow = CombatRules::HeroBlow(NumbersOf(*this), opponent->damage, opponent->bonusRatio);
        if (blow.kind == CombatRules::WinningBlow::Kind::Lost) {
            tower->Lost();
            co_return;
        }
        AddDamage(blow.amount);
        if (wear.applied) AddShield(wear.change);
        if (opponent->characterType == EObject::RescueTarget) {
            target->Destroy();
            tower->ActiveCauHon();
        } else {
            TakeOut(target);
        }
    } else {
        const auto pickup = CombatRules::PickupOf(opponent->characterType, opponent->Id, opponent->damage,
                                                  opponent->bonusRatio, opponent->shield, damage);
        if (pickup.gives == CombatRules::Pickup::Gives::Shield) AddShield(pickup.amount);
        if (pickup.gives == CombatRules::Pickup::Gives::Damage) AddDamage(pickup.amount);
        if (pickup.arrow) hasArrowDamage = *pickup.arrow;
        TakeOut(target);
    }
    co_await engine::Wait(kActionSeconds);
    tower->RemovePlayerNeighBor(target);
    tower->WaitEnd();
}

void Player::TakeOut(Slot* target) {
    SlotObject* taken = target->currentObj.get();
    if (!taken) return;
    target->Destroy();
    // Kinds whose own GetKill empties the block have done so already.
    if (target->currentObj.get() == taken) target->SetObject(nullptr);
    taken->currentSlot = nullptr;
    taken->SlotObject::Disable();
}

bool Player::StepOnTrap(Slot* into) {
    SlotObject* t = into->trap.get();
    Tower* tower = Tower::instance();
    if (!t || !tower) return true;
    if (t->characterType == EObject::Trap) {
        Wounded(CombatRules::ThornAmount(-std::abs(t->damage), damage));
        if (damage <= 0) {
            tower->Lost();
            return false;
        }
    } else if (t->characterType == EObject::Healer) {
        AddDamage(CombatRules::HealAmount(t->damage, t->bonusRatio, damage));
    }
    return true;
}

engine::Routine Player::StepInto(Slot* into, CombatRules::StepTiming timing) {
    Tower* tower = Tower::instance();
    Slot* from = currentSlot.get();
    Look(into->node()->WorldPosition().x > node()->WorldPosition().x);
    // Under the block he walks into, so he is drawn with it while he steps.
    node()->SetParent(into->node(), true);
    const float standing = tower ? tower->offsetY : BoardLayout{}.offsetY;
    stepping_ = true;
    stepTween_ = engine::TweenLocalPosition(*node(), {0, -standing, 0}, timing.seconds)
                     .SetEase(timing.ease)
                     .OnUpdate([] {
                         if (Tower* board = Tower::instance()) board->EnemiesLooking();
                     })
                     .OnComplete([this] { stepping_ = false; });
    co_await engine::WaitWhile([this] { return stepping_; });
    if (from) from->SetObject(nullptr);
    currentSlot = into;
    if (tower) tower->UpdatePlayerSlot();
    into->SetObject(this);
}

engine::Routine Player::afterfloorClear(Slot* target, bool withPrincess) {
    Tower* tower = Tower::instance();
    if (!tower) co_return;
    if (!target) {
        tower->WaitEnd();
        co_return;
    }
    if (withPrincess) {
        if (auto* princess = dynamic_cast<Princess*>(target->currentObj.get())) princess->BeHappy();
        co_await engine::Wait(0.1f);
        tower->WaitEnd();
        co_return;
    }
    co_await engine::Wait(0.4f);
    // The block he went for is normally empty now; an occupant still standing there keeps him out.
    if (!target->currentObj || target->currentObj.get() == this) co_await StepInto(target, CombatRules::kFinalStep);
    Idle();
    tower->WaitEnd();
}
