/*
 * Plays an interface element's appear and close as coroutines on the unscaled clock. Enabling the
 * element or calling Appear leads to StartAppear, and Close starts the reverse; each stops the
 * running routines first, so an interrupted one does not go on to its callback. Both drive the
 * tweens kept in anims and the alpha of canvasGroup, around the resting place in originPos.
 */
#include "game/presentation/UIAppear.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/presentation/AppearWaits.h"

#include <utility>

void UIAppear::Awake() {
    originPos = appear::RestingPosition(*node());
}

void UIAppear::OnEnable() {
    StartAppear(std::exchange(pendingCallback, {}), std::exchange(pendingCallbackDelay, 0.0f));
}

void UIAppear::OnDisable() {
    StopAllRoutines();
    // The tweens are kept in anims and not in the routine, so they are stopped one by one.
    for (AppearAnim& anim : anims)
        anim.Stop();
}

void UIAppear::Appear(std::function<void()> appearedCallback, float appearedCallbackDelay) {
    if (!node()->ActiveSelf()) {
        // Showing the element starts its appear (OnEnable), with this callback.
        pendingCallback = std::move(appearedCallback);
        pendingCallbackDelay = appearedCallbackDelay;
        node()->SetActive(true);
        return;
    }
    StartAppear(std::move(appearedCallback), appearedCallbackDelay);
}

void UIAppear::StartAppear(std::function<void()> callback, float callbackDelay) {
    StopAllRoutines();
    StartRoutine(appear(std::move(callback), callbackDelay));
}

void UIAppear::Close(std::function<void()> onClosedCallback, bool disable, float delay) {
    if (!node()->ActiveInHierarchy() || !IsActiveAndEnabled()) return;
    StopAllRoutines();
    StartRoutine(close(std::move(onClosedCallback), disable, delay));
}

float UIAppear::Alpha() const {
    const engine::CanvasGroup* group = canvasGroup.get();
    // Without a group the element counts as opaque, and SetAlpha does nothing.
    return group ? group->alpha : 1.0f;
}

void UIAppear::SetAlpha(float a) {
    if (engine::CanvasGroup* group = canvasGroup.get()) group->alpha = a;
}

engine::Routine UIAppear::appear(std::function<void()> callback, float callbackDelay) {
    float a = 0;
    SetAlpha(a);
    for (const AppearAnim& anim : anims)
        appear::PlaceAtStart(*node(), anim);
    co_await appear::Realtime(appearDelay);
    onStartEvt.Invoke();
    for (AppearAnim& anim : anims)
        anim.tween = appear::StartAppear(*node(), anim, originPos, duration);
    // Without fading the alpha jumps to 1 here, after the delay, and the loop below only waits out
    // the duration before onFinishEvt.
    if (!fading) a = 1;
    SetAlpha(a);
    // A fading element is fully opaque after half the appear.
    const float rate = duration > 0 ? 2 / duration : 0;
    for (float left = duration; left > 0;) {
        co_await engine::NextFrame();
        const float dt = world()->clock().UnscaledDeltaTime();
        left -= dt;
        a = engine::MoveTowards(a, 1, rate * dt);
        SetAlpha(a);
    }
    SetAlpha(1);
    onFinishEvt.Invoke();
    co_await appear::Realtime(callbackDelay);
    if (callback) callback();
}

engine::Routine UIAppear::close(std::function<void()> callback, bool disable, float delay) {
    co_await appear::Realtime(delay);
    for (AppearAnim& anim : anims)
        anim.tween = appear::StartClose(*node(), anim, originPos, closeDuration);
    const float fadeTime = fading ? closeDuration : 0;
    // The fade starts from the present alpha, so a close that interrupts an appear goes on from
    // there: from 0.5 with a closeDuration of 0.4 s the rate is 2.5 per second and the alpha is 0
    // after 0.2 s, while the loop still lasts 0.4 s.
    float a = Alpha();
    const float rate = closeDuration > 0 ? 1 / closeDuration : 0;
    for (float left = fadeTime; left > 0;) {
        co_await engine::NextFrame();
        const float dt = world()->clock().UnscaledDeltaTime();
        left -= dt;
        a = engine::MoveTowards(a, 0, rate * dt);
        SetAlpha(a);
    }
    SetAlpha(0);
    if (disable) node()->SetActive(false);
    if (callback) callback();
}
