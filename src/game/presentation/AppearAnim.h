#pragma once
// The channels of a panel's or decoration's appear: which property moves, with which easing, from where.
// UIAppear and SpriteAppear play them; the channel keeps its running tween so that hiding the element can
// freeze it where it stands.
#include "engine/scene/Event.h"
#include "engine/scene/Math.h"
#include "engine/time/AnimationCurve.h"
#include "engine/time/Ease.h"
#include "engine/time/Tween.h"

namespace engine {
class Node;
}

enum class EAppearType : int { scale = 0, move = 1, rotate = 2 };

struct AppearAnim {
    EAppearType appearType = EAppearType::scale;
    /// Ease of the appear; Unset plays `appearAC` instead.
    engine::Ease ease = engine::Ease::Unset;
    engine::Ease closeEase = engine::Ease::Unset;
    /// Eased progress over normalised time, used when `ease` is unset.
    engine::AnimationCurve appearAC;
    /// Start scale, start Euler angles (degrees), or start offset from the resting position.
    engine::Vec3 startValue;
    engine::Tween tween;

    /// Kills the running tween where it stands (no end value, no completion).
    void Stop() { tween.Kill(); }
};

/// A list of listeners bound in the scene. A copy (a template's) starts without listeners: they belong
/// to whoever added them.
class SceneEvent : public engine::Event<> {
  public:
    SceneEvent() = default;
    // NOLINTNEXTLINE(bugprone-copy-constructor-init): a copy deliberately starts without listeners
    SceneEvent(const SceneEvent&) : engine::Event<>() {}
    SceneEvent& operator=(const SceneEvent&) { return *this; }
};

namespace appear {

/// Where an element rests: its position relative to its anchor for an interface element (which the
/// layout keeps when the screen changes), its local position for anything else.
engine::Vec3 RestingPosition(const engine::Node& node);
void SetPosition(engine::Node& node, engine::Vec3 position);

/// Step 1 of an appear: puts the element at the channel's start. A move starts from wherever the element
/// is now plus the offset, so an element that was closed starts further out.
void PlaceAtStart(engine::Node& node, const AppearAnim& anim);
/// Starts the channel's appear tween towards rest over `duration` unscaled seconds.
engine::Tween StartAppear(engine::Node& node, const AppearAnim& anim, engine::Vec3 originPos, float duration);
/// Starts the channel's close tween towards its start over `duration` unscaled seconds.
engine::Tween StartClose(engine::Node& node, const AppearAnim& anim, engine::Vec3 originPos, float duration);

} // namespace appear
