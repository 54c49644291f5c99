/*
 * Hands out copies without reserving them: until a returned copy turns live, a second call can
 * return the same one.
 */
#include "game/characters/SlotObjectPool.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

SlotObject* SlotObjectPool::GetSlotObj() {
    for (const auto& copy : pool)
        if (SlotObject* o = copy.get(); o && !o->IsLive()) return o;
    const SlotObject* origin = originSlotObj.get();
    if (!origin) return nullptr;
    SlotObject* copy = world()->Instantiate(*origin, origin->node()->Parent());
    pool.emplace_back(copy);
    return copy;
}
