/*
 * Runs an enemy's side of a fight from its skeleton's animation events. Attack only stores who
 * wins and starts a clip; the clip's "hit" event later reaches Blow, which deals with the hero.
 * When a clip completes, OnAnimation returns the enemy to idle or, after the die clip, hides it.
 * GetKill sets the dead flag, which holds back that return to idle until SetData clears it.
 */
#include "game/characters/Enemy.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/board/BoardFace.h"
#include "game/board/Slot.h"
#include "game/characters/CombatFeedback.h"
#include "game/characters/DamageFlyText.h"
#include "game/characters/Player.h"
#include "game/characters/WoundedText.h"
#include "game/presentation/SoundManager.h"

#include <cstdlib>

namespace {

void PlayRandom(const std::vector<SlotObject::Clip>& clips) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(clips);
}

} // namespace

void Enemy::Start() {
    engine::SkeletonAnimation* body = skeleton.get();
    if (!body) return;
    // Monsters of one level must not move in step.
    body->timeScale = world()->random().Range(0.85f, 1.0f);
    // The listener holds a weak handle, so an event that arrives after the enemy is gone does
    // nothing.
    engine::Handle<Enemy> self(this);
    body->AddListener([self](const engine::AnimationStateEvent& e) {
        if (Enemy* me = self.get()) me->OnAnimation(e);
    });
}

// If a parent is switched off during the die clip, its completion may not arrive, so the dead
// enemy hides itself here and does not reappear with the parent.
void Enemy::OnDisable() {
    if (dead && node()->ActiveSelf()) node()->SetActive(false);
}

void Enemy::SetData(int newDamage, float newBonusRatio, int newShield) {
    dead = false;
    SlotObject::SetData(newDamage, newBonusRatio, newShield);
    Idle();
}

void Enemy::Look(bool right) {
    if (engine::SkeletonAnimation* body = skeleton.get())
        if (engine::Node* flip = body->node()->Parent()) flip->SetLocalScale({right ? 1.0f : -1.0f, 1, 1});
}

void Enemy::Idle() {
    if (engine::SkeletonAnimation* body = skeleton.get(); body && !idle.empty())
        body->SetAnimation(0, idle, true);
}

float Enemy::Attack(SlotObject*, bool win) {
    if (!player) player = BoardFace::Current().Hero();
    // Blow needs the outcome at the hit event, so it is stored before the clip starts. Without a
    // clip the method returns 0 and no hit follows from this call.
    winPlayer = win;
    engine::SkeletonAnimation* body = skeleton.get();
    if (atks.empty() || !body) return 0;
    attack = atks[static_cast<std::size_t>(world()->random().Range(0, static_cast<int>(atks.size())))];
    return body->SetAnimation(0, attack, false).Duration();
}

int Enemy::Wounded(int amount) {
    const int applied = SlotObject::Wounded(amount);
    const float s = BoardFace::Current().Space().scale;
    if (const engine::TextMesh* label = damageText.get())
        if (WoundedText* wound = CombatFeedback::WoundedNumber())
            wound->View(label->node()->WorldPosition() + engine::Vec3{0, 0.4f * s, 0}, applied);
    // Tested after the base class has taken the wound; a power of exactly 0 already kills.
    if (damage <= 0) {
        CombatFeedback::PlayKillEffect(node()->WorldPosition());
        if (Slot* slot = currentSlot.get()) slot->Destroy();
    }
    return applied;
}

void Enemy::GetKill() {
    SlotObject::GetKill();
    dead = true;
    // Cleared only while the slot still holds this enemy, so a newer occupant stays.
    if (Slot* slot = currentSlot.get(); slot && slot->currentObj.get() == this) slot->SetObject(nullptr);
    currentSlot = nullptr;
    if (engine::TextMesh* label = damageText.get()) label->node()->SetActive(false);
    // With a die clip the node stays active until OnAnimation sees it complete; without one no
    // such event would hide it, so it goes at once.
    engine::SkeletonAnimation* body = skeleton.get();
    if (body && !die.empty() && body->HasAnimation(die))
        body->SetAnimation(0, die, false);
    else
        node()->SetActive(false);
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(BoardFace::Current().KillEffectClip());
    PlayRandom(dieClips);
}

void Enemy::Stop() {
    SlotObject::Stop();
    if (!dead) Idle();
}

void Enemy::OnAnimation(const engine::AnimationStateEvent& e) {
    if (e.type == engine::AnimationEventType::Event) {
        if (e.EventName() == "hit") Blow();
        return;
    }
    if (e.type != engine::AnimationEventType::Complete) return;
    const std::string_view name = e.entry.AnimationName();
    // The empty checks keep an unset clip name from matching.
    if (!die.empty() && name == die) {
        node()->SetActive(false);
    } else if (!attack.empty() && name == attack && !dead) {
        Idle();
    }
}

void Enemy::Blow() {
    Player* hero = player.get();
    BoardFace& board = BoardFace::Current();
    // The hero is looked up in Attack, so a hit event before that may find none and does nothing.
    if (!hero) return;
    if (winPlayer) {
        // The hero's whole power flies over and is counted when it lands.
        const engine::TextMesh* from = hero->damageText.get();
        const engine::TextMesh* to = damageText.get();
        if (DamageFlyText* fly = CombatFeedback::FlyingNumber(); fly && from && to) {
            engine::Handle<Enemy> self(this);
            engine::Handle<Player> loser(hero);
            // The text shows the hero's power at launch, but the landing reads it again and adds
            // that. If either fighter is gone by then, nothing is added.
            fly->Fly(from->node()->WorldPosition(), to->node()->WorldPosition(), std::to_string(hero->damage),
                     from->color, static_cast<float>(from->fontSize), [self, loser] {
                         Enemy* me = self.get();
                         const Player* him = loser.get();
                         if (me && him) me->AddDamage(him->damage);
                     });
        }
        board.Lost();
        hero->Die();
    } else if (damage < 0) {
        hero->GetHit();
    }
    // Runs whether the hero wins or loses. Power still in flight has not landed, so it is not part
    // of this magnitude.
    hero->CheckShieldWound(std::abs(damage));
    if (engine::ParticleBurst* burst = atkPS.get()) {
        burst->node()->SetWorldPosition(hero->node()->WorldPosition() +
                                        engine::Vec3{0, board.Space().scale, 0});
        burst->Play();
    }
    if (atkEvent) atkEvent->Invoke();
    PlayRandom(attackClips);
}
