#pragma once
// The board's feedback objects that the fighters share: the flying number, the wounded number, the flying
// item picture, the kill effect and the hero's arrow. The scene builder makes them with the board and
// registers them here once; the fighters find them here. The registration holds them weakly: once their
// scene is gone every lookup answers none.
#include "engine/scene/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/Object.h"

class DamageFlyText;
class LevelItemFly;
class MuiTen;
class WoundedText;

namespace CombatFeedback {

/// The nodes that carry the feedback; any may be empty.
struct Carriers {
    engine::Handle<engine::Node> flyingNumber;  ///< holds a DamageFlyText
    engine::Handle<engine::Node> woundedNumber; ///< holds a WoundedText
    engine::Handle<engine::Node> flyingItem;    ///< holds a LevelItemFly
    engine::Handle<engine::Node> killEffect;    ///< a skeleton with an "animation"
    engine::Handle<engine::Node> arrow;         ///< holds a MuiTen
};

/// Replaces the registered carriers (a scene that builds a board registers its own).
void Register(const Carriers& carriers);
const Carriers& Registered();

/// The component of kind T on `holder`, or null when the board has no such object.
template <class T> T* Find(const engine::Handle<engine::Node>& holder) {
    engine::Node* n = holder.get();
    return n ? n->GetComponent<T>() : nullptr;
}

DamageFlyText* FlyingNumber();
WoundedText* WoundedNumber();
LevelItemFly* FlyingItem();
MuiTen* Arrow();

/// The kill effect over `position` (world), one board scale higher: shown, and its "animation" played once
/// on track 1. Nothing without a registered effect.
void PlayKillEffect(engine::Vec3 position);

} // namespace CombatFeedback
