/*
 * Keeps a power that is zero or below, and each frame lets the shared contact check decide whether
 * the hero is wounded.
 */
#include "game/characters/Thorn.h"

#include "game/characters/CombatRules.h"
#include "game/characters/TrapContact.h"
#include "game/presentation/SoundManager.h"

void Thorn::SetData(int d, float r, int s) {
    // Only positive numbers are negated, so 5 and -5 both end as -5.
    SlotObject::SetData(d < 0 ? d : -d, r, s);
    attacked = false;
}

void Thorn::Update() {
    if (SlotObject* hero = TrapContact(*this, player, dist, attacked)) {
        hero->Wounded(CombatRules::ThornAmount(damage, hero->damage));
        if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(attackClips);
    }
}
