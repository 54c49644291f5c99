#pragma once
// Reusable copies of one occupant template, so a level can be laid out, replayed and replaced by the next
// without making new objects each time. A copy returns to the pool simply by turning dormant.
#include "engine/scene/Component.h"
#include "game/characters/SlotObject.h"

#include <vector>

class SlotObjectPool : public engine::ComponentOf<SlotObjectPool> {
  public:
    /// The template (set in the scene). Never handed out itself; its kind and variant name the pool.
    engine::Handle<SlotObject> originSlotObj;
    /// Every copy made so far, in the order made. Never shrinks.
    std::vector<engine::Handle<SlotObject>> pool;

    /// The first dormant copy; a new copy of the template (beside it) when every copy is live.
    SlotObject* GetSlotObj();
    /// Copies made since the pool was created (for checks that a replay makes none).
    std::size_t Made() const { return pool.size(); }
};
