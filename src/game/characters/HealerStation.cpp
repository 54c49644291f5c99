#include "game/characters/HealerStation.h"

#include "engine/scene/Node.h"
#include "game/board/Tower.h"
#include "game/characters/CombatRules.h"
#include "game/characters/Player.h"
#include "game/presentation/SoundManager.h"

void HealerStation::SetData(int d, float r, int s) {
    SlotObject::SetData(d, r, s);
    heal = false;
}

void HealerStation::Update() {
    const Tower* tower = Tower::instance();
    if (!tower) return;
    if (!player) player = static_cast<SlotObject*>(tower->player.get());
    SlotObject* hero = player.get();
    if (!hero || !tower->locked || tower->finished) return;
    const engine::Vec3 offset = hero->node()->WorldPosition() - node()->WorldPosition();
    dist = engine::Vec2{offset.x, offset.y}.Length();
    switch (CombatRules::TrapCheck(heal, dist, tower->scaleRatio)) {
    case CombatRules::TrapAction::Rearm:
        heal = false;
        break;
    case CombatRules::TrapAction::Act:
        heal = true;
        healAmount = CombatRules::HealAmount(damage, bonusRatio, hero->damage);
        hero->AddDamage(healAmount);
        if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(healClips);
        if (auto* him = dynamic_cast<Player*>(hero)) him->GetHealing();
        break;
    case CombatRules::TrapAction::Nothing:
        break;
    }
}
