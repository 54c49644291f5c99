#include "game/characters/Thorn.h"

#include "engine/scene/Node.h"
#include "game/board/Tower.h"
#include "game/characters/CombatRules.h"
#include "game/characters/Player.h"
#include "game/presentation/SoundManager.h"

void Thorn::SetData(int d, float r, int s) {
    SlotObject::SetData(d < 0 ? d : -d, r, s);
    attacked = false;
}

void Thorn::Update() {
    const Tower* tower = Tower::instance();
    if (!tower) return;
    if (!player) player = static_cast<SlotObject*>(tower->player.get());
    SlotObject* hero = player.get();
    // Only while a turn plays: the hero passing by while blocks rise or after the level's end is safe.
    if (!hero || !tower->locked || tower->finished) return;
    const engine::Vec3 offset = hero->node()->WorldPosition() - node()->WorldPosition();
    dist = engine::Vec2{offset.x, offset.y}.Length();
    switch (CombatRules::TrapCheck(attacked, dist, tower->scaleRatio)) {
    case CombatRules::TrapAction::Rearm:
        attacked = false;
        break;
    case CombatRules::TrapAction::Act:
        attacked = true;
        hero->Wounded(CombatRules::ThornAmount(damage, hero->damage));
        if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(attackClips);
        break;
    case CombatRules::TrapAction::Nothing:
        break;
    }
}
