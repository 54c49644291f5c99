/*
 * Hands its own state to TrapContact each frame and, when that returns the hero, raises his power
 * through his own AddDamage.
 */
#include "game/characters/HealerStation.h"

#include "game/characters/CombatRules.h"
#include "game/characters/Player.h"
#include "game/characters/TrapContact.h"
#include "game/presentation/SoundManager.h"

void HealerStation::SetData(int d, float r, int s) {
    SlotObject::SetData(d, r, s);
    heal = false;
}

void HealerStation::Update() {
    if (SlotObject* hero = TrapContact(*this, player, dist, heal)) {
        // Worked out before AddDamage, so a percentage is of his power before the gain.
        healAmount = CombatRules::HealAmount(damage, bonusRatio, hero->damage);
        hero->AddDamage(healAmount);
        if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(healClips);
        if (auto* him = dynamic_cast<Player*>(hero)) him->GetHealing();
    }
}
