#pragma once
// Tweens: animate one property from its value when the tween starts (after its delay) to an end value
// over a duration, with an ease or a keyframed curve, on game time or (SetUpdate(true)) unscaled time.
//
//     engine::TweenLocalPosition(*node, {0, 2, 0}, 0.9f)
//         .SetDelay(0.15f).SetEase(engine::Ease::OutBack)
//         .OnStart([] { ... }).OnUpdate([] { ... }).OnComplete([] { ... });
//
// Timing: tweens advance in step 6 of World::Frame, in creation order; a tween created before step 6
// advances in that same frame. Per advance: the delay is counted first (time beyond it carries into the
// tween); the first advance past the delay captures the start value and calls OnStart; then the value
// is set, OnUpdate runs, and when the elapsed time reaches the duration the end value is set, OnUpdate
// and then OnComplete run, and the tween dies. A zero-duration tween completes at its first advance.
// Kill() never completes (no end value, no OnComplete); Kill(true) completes first. A tween whose target
// was destroyed dies silently: no callback runs after its target is gone.
// Handles are weak: keeping one after the tween died is safe (it reads inactive). Handles must not be
// used after their World was destroyed.
#include "engine/scene/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Tweenable.h"
#include "engine/time/AnimationCurve.h"
#include "engine/time/Ease.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace engine {

class Node;
class Component;
class TweenManager;

enum class Axis : std::uint8_t { X = 0, Y = 1, Z = 2 };

namespace detail {
enum class TweenProperty : std::uint8_t {
    LocalPosition,
    WorldPosition,
    LocalAxis,
    WorldAxis,
    LocalScale,
    LocalRotation,
    WorldRotation,
    Color,
    ColorAlpha,
    GroupAlpha,
    Float,
};

struct TweenRecord {
    TweenManager* manager = nullptr;
    Handle<Object> target; // the tween dies with it (when bound)
    Node* node = nullptr;
    IHasColor* color = nullptr;
    IHasAlpha* alpha = nullptr;
    std::function<float()> getter;
    std::function<void(float)> setter;
    std::function<void()> onStart, onUpdate, onComplete;
    std::shared_ptr<const AnimationCurve> curve;
    float from[4] = {0, 0, 0, 0};
    float to[4] = {0, 0, 0, 0};
    float duration = 0;
    float delay = 0;
    float delayElapsed = 0;
    float elapsed = 0;
    float overshoot = kDefaultOvershoot;
    float period = 0;
    std::uint32_t generation = 0;
    Ease ease = kDefaultEase;
    TweenProperty property = TweenProperty::Float;
    std::uint8_t axis = 0;
    bool bound = false; // has a target whose destruction kills the tween
    bool alive = false;
    bool playing = true;
    bool started = false;
    bool unscaled = false;
};
} // namespace detail

/// Weak handle to a tween; the setters return the handle for chaining. All calls on a dead tween do nothing.
class Tween {
  public:
    Tween() = default;

    /// Alive: not yet completed or killed (paused tweens are active).
    bool IsActive() const;
    /// Active and not paused (also while its delay runs).
    bool IsPlaying() const;
    /// Started (its delay is over and it captured its start value).
    bool HasStarted() const;
    float Duration() const;
    float Elapsed() const;

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    Tween& SetEase(Ease ease, float overshoot);
    Tween& SetEase(Ease ease, float amplitude, float period);
    /// The curve gives the fraction: curve.Evaluate(t × curve.LastKeyTime()), t = elapsed / duration.
    Tween& SetEase(const AnimationCurve& curve);
    /// true: runs on unscaled time (plays on while the time scale is 0).
    Tween& SetUpdate(bool unscaledTime);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);

    void Pause();
    /// Resumes a paused tween.
    void Play();
    /// Ends the tween. With `complete`, first sets the end value and runs OnComplete (unless its target
    /// is gone).
    void Kill(bool complete = false);
    /// Same as Kill(true).
    void Complete() { Kill(true); }

    bool operator==(const Tween&) const = default;

  private:
    friend class TweenManager;
    Tween(detail::TweenRecord* r, std::uint32_t g) : record_(r), generation_(g) {}
    detail::TweenRecord* Live() const;
    detail::TweenRecord* record_ = nullptr;
    std::uint32_t generation_ = 0;
};

/// Owns and advances every tween of a world (World::tweens()).
class TweenManager {
  public:
    TweenManager() = default;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    Tween LocalPosition(Node& node, Vec3 to, float duration);
    Tween WorldPosition(Node& node, Vec3 to, float duration);
    Tween LocalAxis(Node& node, Axis axis, float to, float duration);
    Tween WorldAxis(Node& node, Axis axis, float to, float duration);
    Tween LocalScale(Node& node, Vec3 to, float duration);
    /// Euler angles in degrees, each axis turning the shortest way.
    Tween LocalRotation(Node& node, Vec3 eulerTo, float duration);
    Tween WorldRotation(Node& node, Vec3 eulerTo, float duration);
    /// `owner` is the component that implements IHasColor / IHasAlpha (the tween dies with it).
    Tween ColorOf(Component& owner, IHasColor& target, Color to, float duration);
    /// Only the alpha of the colour.
    Tween ColorAlphaOf(Component& owner, IHasColor& target, float alpha, float duration);
    Tween GroupAlphaOf(Component& owner, IHasAlpha& target, float alpha, float duration);
    /// Any float through a getter and a setter. With an `owner` the tween dies with it.
    Tween Float(Object* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                float duration);

    /// Step 6: advances every playing tween by the frame's game or unscaled time.
    void Advance(float deltaTime, float unscaledDeltaTime);
    /// Kills every tween bound to `target` (a node or component). Returns how many.
    int KillTweensOf(const Object& target, bool complete = false);
    void KillAll();
    /// Tweens alive (playing or paused).
    std::size_t Count() const { return aliveCount_; }

  private:
    friend class Tween;
    detail::TweenRecord* Create(detail::TweenProperty property, const Object* target, float duration);
    Tween HandleOf(detail::TweenRecord* r);
    /// A tween of one of the node's vectors (position, scale, rotation) or of one axis of them.
    Tween NodeVector(detail::TweenProperty property, Node& node, Vec3 to, float duration);
    Tween NodeAxis(detail::TweenProperty property, Node& node, Axis axis, float to, float duration);
    void Step(detail::TweenRecord* r, float dt);
    void CaptureStart(detail::TweenRecord* r);
    void Apply(detail::TweenRecord* r, float fraction);
    float FractionAt(const detail::TweenRecord* r, float elapsed) const;
    void Kill(detail::TweenRecord* r, bool complete);
    void Retire(detail::TweenRecord* r);
    void Compact();

    std::vector<detail::TweenRecord*> order_; // creation order
    std::vector<detail::TweenRecord*> free_;
    std::vector<std::unique_ptr<detail::TweenRecord>> pool_;
    std::size_t aliveCount_ = 0;
    int advancing_ = 0;
};

// ---- shorthands on the target's world -------------------------------------------------------------------

Tween TweenLocalPosition(Node& node, Vec3 to, float duration);
Tween TweenPosition(Node& node, Vec3 to, float duration);
Tween TweenLocalAxis(Node& node, Axis axis, float to, float duration);
Tween TweenAxis(Node& node, Axis axis, float to, float duration);
Tween TweenScale(Node& node, Vec3 to, float duration);
Tween TweenScale(Node& node, float uniformScale, float duration);
Tween TweenLocalRotation(Node& node, Vec3 eulerTo, float duration);
Tween TweenRotation(Node& node, Vec3 eulerTo, float duration);
/// Any float: dies with `owner` when one is given (pass the component whose field it animates).
Tween TweenFloat(Object* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration);
TweenManager* TweenManagerOf(const Component& c);

template <class C>
requires std::is_base_of_v<Component, C> && std::is_base_of_v<IHasColor, C>
    Tween TweenColor(C& target, Color to, float duration) {
    TweenManager* m = TweenManagerOf(target);
    return m ? m->ColorOf(target, target, to, duration) : Tween{};
}
/// Fades the alpha of a coloured component.
template <class C>
requires std::is_base_of_v<Component, C> && std::is_base_of_v<IHasColor, C>
    Tween TweenFade(C& target, float alpha, float duration) {
    TweenManager* m = TweenManagerOf(target);
    return m ? m->ColorAlphaOf(target, target, alpha, duration) : Tween{};
}
/// Fades a group alpha.
template <class C>
requires std::is_base_of_v<Component, C> && std::is_base_of_v<IHasAlpha, C>
    Tween TweenAlpha(C& target, float alpha, float duration) {
    TweenManager* m = TweenManagerOf(target);
    return m ? m->GroupAlphaOf(target, target, alpha, duration) : Tween{};
}

} // namespace engine
