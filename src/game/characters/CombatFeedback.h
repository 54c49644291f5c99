#pragma once
// Small helpers the fighters share to reach the board's feedback objects (the flying number, the wounded
// number, the flying item picture and the kill effect), which the board keeps as nodes.
#include "engine/scene/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"

namespace CombatFeedback {

/// The component of kind T on `holder`, or null when the board has no such object.
template <class T> T* Find(const engine::Handle<engine::Node>& holder) {
    engine::Node* n = holder.get();
    return n ? n->GetComponent<T>() : nullptr;
}

/// The board's kill effect over `position` (world), one tower scale higher: shown, and its "animation"
/// played once on track 1. Nothing without a board or an effect.
void PlayKillEffect(engine::Vec3 position);

} // namespace CombatFeedback
