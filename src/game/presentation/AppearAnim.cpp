/*
 * Puts a node at a channel's start and builds the tweens that bring it to rest and back again. The
 * caller reads RestingPosition first, then calls PlaceAtStart, then StartAppear with the position
 * it read; StartClose runs the other way. The tweens are returned and not stored in the channel,
 * so the caller must keep them to be able to stop them. Both run on unscaled time.
 */
#include "game/presentation/AppearAnim.h"

#include "engine/render/RectTransform.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace appear {

namespace {

// An unset ease plays the channel's curve; a channel left without keys plays linearly rather than
// standing still at its start.
void ApplyEase(engine::Tween& tween, engine::Ease ease, const engine::AnimationCurve& curve) {
    if (ease != engine::Ease::Unset)
        tween.SetEase(ease);
    else if (!curve.Empty())
        tween.SetEase(curve);
    else
        tween.SetEase(engine::Ease::Linear);
}

engine::Tween MoveTo(engine::Node& node, engine::Vec3 to, float duration) {
    engine::World* world = node.world();
    if (!world) return {};
    if (!node.GetComponent<engine::RectTransform>()) return world->tweens().LocalPosition(node, to, duration);
    // Interface elements move relative to their anchor: the layout shifts local positions when the
    // screen changes, and an element shown for the first time is laid out a frame after it appears.
    const engine::Vec3 from = RestingPosition(node);
    // The tween may outlive the node; the handle then yields null and the step is skipped.
    engine::Handle<engine::Node> target(&node);
    return world->tweens().Float(
        &node, [] { return 0.0f; },
        [target, from, to](float f) {
            if (engine::Node* n = target.get()) SetPosition(*n, engine::LerpUnclamped(from, to, f));
        },
        1.0f, duration);
}

// A node without a world gets an empty tween, on which the callers still set ease and update mode.
engine::Tween Start(engine::Node& node, const AppearAnim& anim, engine::Vec3 to, float duration) {
    engine::World* world = node.world();
    if (!world) return {};
    engine::TweenManager& tweens = world->tweens();
    switch (anim.appearType) {
    case EAppearType::scale:
        return tweens.LocalScale(node, to, duration);
    case EAppearType::rotate:
        return tweens.LocalRotation(node, to, duration);
    case EAppearType::move:
        return MoveTo(node, to, duration);
    }
    return {};
}

} // namespace

// The anchored position has only x and y, so z comes from the local position.
engine::Vec3 RestingPosition(const engine::Node& node) {
    if (const auto* rect = node.GetComponent<engine::RectTransform>()) {
        const engine::Vec2 p = rect->AnchoredPosition();
        return {p.x, p.y, node.LocalPosition().z};
    }
    return node.LocalPosition();
}

void SetPosition(engine::Node& node, engine::Vec3 position) {
    if (auto* rect = node.GetComponent<engine::RectTransform>()) {
        rect->SetAnchoredPosition({position.x, position.y});
        // Read after the anchored position is set, so that its x and y are written back unchanged
        // and only z is new.
        const engine::Vec3 p = node.LocalPosition();
        node.SetLocalPosition({p.x, p.y, position.z});
        return;
    }
    node.SetLocalPosition(position);
}

// Scale and rotation are set outright, but a move adds its offset each time: with rest at 0 and an
// offset of -300, a second call without a return to rest ends at -600.
void PlaceAtStart(engine::Node& node, const AppearAnim& anim) {
    switch (anim.appearType) {
    case EAppearType::scale:
        node.SetLocalScale(anim.startValue);
        break;
    case EAppearType::rotate:
        node.SetLocalEulerAngles(anim.startValue);
        break;
    case EAppearType::move:
        SetPosition(node, RestingPosition(node) + anim.startValue);
        break;
    }
}

// Scale and rotation are put at their start again here, while a move sets off from where the node
// stands. Rest is scale 1 and rotation 0, whatever the node had before; only a move uses
// `originPos`.
engine::Tween StartAppear(engine::Node& node, const AppearAnim& anim, engine::Vec3 originPos,
                          float duration) {
    engine::Vec3 to{};
    switch (anim.appearType) {
    case EAppearType::scale:
        node.SetLocalScale(anim.startValue);
        to = {1, 1, 1};
        break;
    case EAppearType::rotate:
        node.SetLocalEulerAngles(anim.startValue);
        break;
    case EAppearType::move:
        to = originPos;
        break;
    }
    engine::Tween tween = Start(node, anim, to, duration);
    ApplyEase(tween, anim.ease, anim.appearAC);
    tween.SetUpdate(true);
    return tween;
}

// Sets off from the node's present state, so it can cut into a running appear once that tween is
// stopped. A move resting at 0 with offset -300 ends at -300, however far it had come.
engine::Tween StartClose(engine::Node& node, const AppearAnim& anim, engine::Vec3 originPos, float duration) {
    const engine::Vec3 to =
        anim.appearType == EAppearType::move ? originPos + anim.startValue : anim.startValue;
    engine::Tween tween = Start(node, anim, to, duration);
    tween.SetEase(anim.closeEase);
    tween.SetUpdate(true);
    return tween;
}

} // namespace appear
