/*
 * Pulses a node's scale between `from` and `to` while it is enabled; `pulse` chains the tweens,
 * and OnDisable kills the one in flight.
 */
#include "game/presentation/LoopAnim.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

void LoopAnim::OnEnable() {
    // A pulse cut short leaves the scale anywhere in between, so each start sets it again.
    node()->SetLocalScale({from, from, from});
    StartRoutine(pulse());
}

void LoopAnim::OnDisable() {
    tween.Kill();
}

engine::Tween LoopAnim::ScaleTo(float scale, float duration, engine::Ease ease,
                                const engine::AnimationCurve& curve) {
    engine::Tween t = world()->tweens().LocalScale(*node(), {scale, scale, scale}, duration);
    if (ease != engine::Ease::Unset)
        t.SetEase(ease);
    else if (!curve.Empty())
        t.SetEase(curve);
    else
        t.SetEase(engine::Ease::Linear);
    return t;
}

engine::Routine LoopAnim::pulse() {
    // Points at the member, so each wait watches the tween assigned just before it.
    const engine::Tween* current = &tween;
    for (;;) {
        tween = ScaleTo(to, startDuration, startEase, startAC);
        co_await engine::WaitWhile([current] { return current->IsActive(); });
        tween = ScaleTo(from, endDuration, endEase, endAC);
        co_await engine::WaitWhile([current] { return current->IsActive(); });
    }
}
