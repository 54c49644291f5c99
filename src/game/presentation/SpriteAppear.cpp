/*
 * Plays a world sprite's appear as one coroutine: hide, place the anims at their start, wait,
 * start the tweens, raise the alpha, then report. Enabling the node and calling Appear both end in
 * StartAppear, which stops the running routine first, so one appear plays at a time. A callback
 * given while the node is off waits in the pending fields until OnEnable takes it.
 */
#include "game/presentation/SpriteAppear.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/presentation/AppearWaits.h"

#include <utility>

void SpriteAppear::Awake() {
    if (!spriteRenderer) spriteRenderer = node()->GetComponent<engine::SpriteRenderer>();
    originPos = appear::RestingPosition(*node());
    color = engine::Color::White();
}

void SpriteAppear::OnEnable() {
    // Taking the pending values empties them, so a later plain enable does not call the same
    // callback again.
    StartAppear(std::exchange(pendingCallback, {}), std::exchange(pendingCallbackDelay, 0.0f));
}

void SpriteAppear::OnDisable() {
    StopAllRoutines();
    for (AppearAnim& anim : anims)
        anim.Stop();
}

void SpriteAppear::Appear(std::function<void()> appearedCallback, float appearedCallbackDelay) {
    if (!node()->ActiveSelf()) {
        // Stored before SetActive, because that call leads to OnEnable, which reads them.
        pendingCallback = std::move(appearedCallback);
        pendingCallbackDelay = appearedCallbackDelay;
        node()->SetActive(true);
        return;
    }
    StartAppear(std::move(appearedCallback), appearedCallbackDelay);
}

void SpriteAppear::StartAppear(std::function<void()> callback, float callbackDelay) {
    StopAllRoutines();
    StartRoutine(appear(std::move(callback), callbackDelay));
}

void SpriteAppear::SetAlpha(float a) {
    if (engine::SpriteRenderer* sprite = spriteRenderer.get()) sprite->color = {color.r, color.g, color.b, a};
}

engine::Routine SpriteAppear::appear(std::function<void()> callback, float callbackDelay) {
    float a = 0;
    SetAlpha(a);
    for (const AppearAnim& anim : anims)
        appear::PlaceAtStart(*node(), anim);
    co_await appear::Realtime(appearDelay);
    onStartEvt.Invoke();
    for (AppearAnim& anim : anims)
        anim.tween = appear::StartAppear(*node(), anim, originPos, duration);
    if (!fading) a = 1;
    SetAlpha(a);
    // At the default 0.5 s the rate is 4 per second, so a fading sprite is opaque after 0.25 s.
    const float rate = duration > 0 ? 2 / duration : 0;
    for (float left = duration; left > 0;) {
        co_await engine::NextFrame();
        const float dt = world()->clock().UnscaledDeltaTime();
        left -= dt;
        a = engine::MoveTowards(a, 1, rate * dt);
        SetAlpha(a);
    }
    // Not forced to 1: a is 1 whenever the appear lasted.
    SetAlpha(a);
    onFinishEvt.Invoke();
    co_await appear::Realtime(callbackDelay);
    if (callback) callback();
}
