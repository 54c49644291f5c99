#pragma once
// What the hero's files share: the tracks and attachment slots of his skeleton, and small helpers for his
// sounds, bursts and the places numbers fly from. Only the hero's own files include it.
#include "engine/render/ParticleBurst.h"
#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "game/characters/CombatRules.h"
#include "game/characters/SlotObject.h"
#include "game/presentation/SoundManager.h"

#include <string_view>
#include <vector>

namespace hero {

inline constexpr int kBodyTrack = 1;
inline constexpr int kHitTrack = 0;

inline constexpr std::string_view kEyesSlot = "mat";
inline constexpr std::string_view kEyesOpen = "nvc/matmo";
inline constexpr std::string_view kEyesShut = "nvc/matnham";
inline constexpr std::string_view kMouthSlot = "nvc/s10/miengcuoi";
inline constexpr std::string_view kSmile = "nvc/s1/miengcuoi";
inline constexpr std::string_view kAngry = "nvc/s1/miengtuc";
inline constexpr std::string_view kHandSlot = "sword/Layer 1";
inline constexpr std::string_view kGloveSlot = "update1/item/Layer 67";

/// How far in front of the towers the carrier holds the hero while he steps, per unit of board scale.
inline constexpr float kCarrierDepth = 0.96f;

inline FighterNumbers NumbersOf(const SlotObject& o) {
    return {o.damage, o.shield, o.fightBack};
}

inline void PlayClip(const SlotObject::Clip& clip) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlaySfx(clip);
}

inline void PlayRandomClip(const std::vector<SlotObject::Clip>& clips) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(clips);
}

inline void PlayBurst(const engine::Handle<engine::ParticleBurst>& burst) {
    if (engine::ParticleBurst* effect = burst.get()) effect->Play();
}

inline engine::Vec3 PositionOf(const engine::Handle<engine::TextMesh>& label, const SlotObject& owner) {
    const engine::TextMesh* text = label.get();
    return text ? text->node()->WorldPosition() : owner.node()->WorldPosition();
}

inline bool RightOf(const engine::Node* thing, const engine::Node* of) {
    return thing->WorldPosition().x > of->WorldPosition().x;
}

} // namespace hero
