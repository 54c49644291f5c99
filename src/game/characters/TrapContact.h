#pragma once
// What spikes and healers lying in a block share: they act on the hero once when he comes within reach
// during a turn, and again only after he has gone well away and come back.
#include "engine/scene/Object.h"

class SlotObject;

/// One frame of such a trap: finds the hero once the board has one (kept in `player`) and, while a turn
/// plays, measures his distance (`dist`, world units in the x-y plane). `acted` is set when the trap acts
/// and cleared when he has gone far enough to re-arm it. Returns the hero when the trap acts this frame,
/// else none.
SlotObject* TrapContact(SlotObject& trap, engine::Handle<SlotObject>& player, float& dist, bool& acted);
