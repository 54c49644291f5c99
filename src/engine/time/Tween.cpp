/*
 * Animates node transforms, colours, alphas and plain floats from their current value to an end
 * value. A Tween is a weak handle whose calls do nothing once its record has been retired or
 * reused, or its target is gone. Advance passes each playing record to Step, which waits out the
 * delay, captures the start value, turns elapsed time into a fraction and writes the blended value
 * through Apply. Retired records keep their place in the list until Compact recycles them, so
 * callbacks can start and kill tweens during a pass.
 */
#include "engine/time/Tween.h"

#include "engine/io/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

#include <cmath>
#include <exception>

namespace engine {

using detail::TweenProperty;
using detail::TweenRecord;

// ---- handle -----------------------------------------------------------------------------------------------

TweenRecord* Tween::Live() const {
    // A different generation means that the record now serves another tween.
    if (!record_ || record_->generation != generation_ || !record_->alive) return nullptr;
    // A tween whose target is gone is dead at once, even before the manager notices it.
    if (record_->bound && !record_->target) return nullptr;
    return record_;
}

bool Tween::IsActive() const {
    return Live() != nullptr;
}
bool Tween::IsPlaying() const {
    TweenRecord* r = Live();
    return r && r->playing;
}
bool Tween::HasStarted() const {
    TweenRecord* r = Live();
    return r && r->started;
}
float Tween::Duration() const {
    TweenRecord* r = Live();
    return r ? r->duration : 0.0f;
}
float Tween::Elapsed() const {
    TweenRecord* r = Live();
    return r ? r->elapsed : 0.0f;
}

Tween& Tween::SetDelay(float seconds) {
    // Has no effect once the tween has started. Negative and NaN delays become 0.
    if (TweenRecord* r = Live(); r && !r->started) r->delay = seconds > 0 ? seconds : 0;
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (TweenRecord* r = Live()) {
        r->ease = ease;
        // Drops a curve set earlier, so the last SetEase call wins.
        r->curve.reset();
    }
    return *this;
}
Tween& Tween::SetEase(Ease ease, float overshoot) {
    if (TweenRecord* r = Live()) {
        SetEase(ease);
        r->overshoot = overshoot;
    }
    return *this;
}
Tween& Tween::SetEase(Ease ease, float amplitude, float period) {
    if (TweenRecord* r = Live()) {
        SetEase(ease);
        // Amplitude travels in the overshoot field, which EaseFraction receives as a single
        // argument for both uses.
        r->overshoot = amplitude;
        r->period = period;
    }
    return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (TweenRecord* r = Live()) {
        r->ease = Ease::Custom;
        // The tween keeps its own copy, so the caller's curve may change or go away afterwards.
        r->curve = std::make_shared<const AnimationCurve>(curve);
    }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (TweenRecord* r = Live()) r->unscaled = unscaledTime;
    return *this;
}
Tween& Tween::OnStart(std::function<void()> callback) {
    if (TweenRecord* r = Live()) r->onStart = std::move(callback);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenRecord* r = Live()) r->onUpdate = std::move(callback);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenRecord* r = Live()) r->onComplete = std::move(callback);
    return *this;
}
void Tween::Pause() {
    // A paused tween stays alive and keeps its elapsed time; Advance skips it, so its delay stands
    // still as well.
    if (TweenRecord* r = Live()) r->playing = false;
}
void Tween::Play() {
    if (TweenRecord* r = Live()) r->playing = true;
}
void Tween::Kill(bool complete) {
    if (TweenRecord* r = Live()) r->manager->Kill(r, complete);
}

// ---- manager ----------------------------------------------------------------------------------------------

namespace {
// Contains whatever a callback throws, so one failing tween does not keep the rest of the pass
// from advancing.
void Run(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error(std::string("a tween's ") + what + " callback failed: " + e.what());
    } catch (...) {
        Log::Error(std::string("a tween's ") + what + " callback failed with an unknown exception");
    }
}
} // namespace

// Takes a record from the free list or grows the pool, and appends it to the update order. Nothing
// is read from or written to the target yet: that happens in the first step, so the setters
// chained onto the returned handle still apply in time.
TweenRecord* TweenManager::Create(TweenProperty property, const Object* target, float duration) {
    TweenRecord* r;
    if (!free_.empty()) {
        r = free_.back();
        free_.pop_back();
    } else {
        pool_.push_back(std::make_unique<TweenRecord>());
        r = pool_.back().get();
    }
    // Saved across the reset below; starting again from 0 could make an old handle match the new
    // tween.
    std::uint32_t generation = r->generation;
    *r = TweenRecord{};
    r->generation = generation;
    r->manager = this;
    r->property = property;
    // Tells a tween that never had a target, and so runs freely, from one whose target has since
    // been destroyed. Both have a null target pointer.
    r->bound = target != nullptr;
    r->target = const_cast<Object*>(target);
    // Zero, negative, NaN and infinite durations all become 0, which makes the first step after
    // any delay jump to the end value.
    r->duration = duration > 0 && std::isfinite(duration) ? duration : 0;
    r->alive = true;
    order_.push_back(r);
    ++aliveCount_;
    return r;
}

Tween TweenManager::HandleOf(TweenRecord* r) {
    return Tween(r, r->generation);
}

// Stores only the end value; CaptureStart fills in the start later.
Tween TweenManager::NodeVector(TweenProperty property, Node& node, Vec3 to, float duration) {
    TweenRecord* r = Create(property, &node, duration);
    r->node = &node;
    r->to[0] = to.x, r->to[1] = to.y, r->to[2] = to.z;
    return HandleOf(r);
}
Tween TweenManager::NodeAxis(TweenProperty property, Node& node, Axis axis, float to, float duration) {
    TweenRecord* r = Create(property, &node, duration);
    r->node = &node;
    r->axis = static_cast<std::uint8_t>(axis);
    r->to[0] = to;
    return HandleOf(r);
}

Tween TweenManager::LocalPosition(Node& node, Vec3 to, float duration) {
    return NodeVector(TweenProperty::LocalPosition, node, to, duration);
}
Tween TweenManager::WorldPosition(Node& node, Vec3 to, float duration) {
    return NodeVector(TweenProperty::WorldPosition, node, to, duration);
}
Tween TweenManager::LocalAxis(Node& node, Axis axis, float to, float duration) {
    return NodeAxis(TweenProperty::LocalAxis, node, axis, to, duration);
}
Tween TweenManager::WorldAxis(Node& node, Axis axis, float to, float duration) {
    return NodeAxis(TweenProperty::WorldAxis, node, axis, to, duration);
}
Tween TweenManager::LocalScale(Node& node, Vec3 to, float duration) {
    return NodeVector(TweenProperty::LocalScale, node, to, duration);
}
Tween TweenManager::LocalRotation(Node& node, Vec3 eulerTo, float duration) {
    return NodeVector(TweenProperty::LocalRotation, node, eulerTo, duration);
}
Tween TweenManager::WorldRotation(Node& node, Vec3 eulerTo, float duration) {
    return NodeVector(TweenProperty::WorldRotation, node, eulerTo, duration);
}
// The tween's life follows owner while the values go through target, so target must stay valid for
// as long as owner does.
Tween TweenManager::ColorOf(Component& owner, IHasColor& target, Color to, float duration) {
    TweenRecord* r = Create(TweenProperty::Color, &owner, duration);
    r->color = &target;
    r->to[0] = to.r, r->to[1] = to.g, r->to[2] = to.b, r->to[3] = to.a;
    return HandleOf(r);
}
Tween TweenManager::ColorAlphaOf(Component& owner, IHasColor& target, float alpha, float duration) {
    TweenRecord* r = Create(TweenProperty::ColorAlpha, &owner, duration);
    r->color = &target;
    r->to[0] = alpha;
    return HandleOf(r);
}
Tween TweenManager::GroupAlphaOf(Component& owner, IHasAlpha& target, float alpha, float duration) {
    TweenRecord* r = Create(TweenProperty::GroupAlpha, &owner, duration);
    r->alpha = &target;
    r->to[0] = alpha;
    return HandleOf(r);
}
// Without an owner the tween is unbound and runs until it completes or is killed. An empty getter
// makes it start from 0, and an empty setter leaves it only counting time and running callbacks.
Tween TweenManager::Float(Object* owner, std::function<float()> getter, std::function<void(float)> setter,
                          float to, float duration) {
    TweenRecord* r = Create(TweenProperty::Float, owner, duration);
    r->getter = std::move(getter);
    r->setter = std::move(setter);
    r->to[0] = to;
    return HandleOf(r);
}

// Reads the start value when the tween first steps, not when it is created, so a delayed tween
// sets out from wherever its target is by then. Kill also calls it when it completes a tween that
// never started.
void TweenManager::CaptureStart(TweenRecord* r) {
    Node* n = r->node;
    switch (r->property) {
    case TweenProperty::LocalPosition: {
        Vec3 p = n->LocalPosition();
        r->from[0] = p.x, r->from[1] = p.y, r->from[2] = p.z;
        break;
    }
    case TweenProperty::WorldPosition: {
        Vec3 p = n->WorldPosition();
        r->from[0] = p.x, r->from[1] = p.y, r->from[2] = p.z;
        break;
    }
    case TweenProperty::LocalAxis:
        r->from[0] = n->LocalPosition()[r->axis];
        break;
    case TweenProperty::WorldAxis:
        r->from[0] = n->WorldPosition()[r->axis];
        break;
    case TweenProperty::LocalScale: {
        Vec3 s = n->LocalScale();
        r->from[0] = s.x, r->from[1] = s.y, r->from[2] = s.z;
        break;
    }
    case TweenProperty::LocalRotation:
    case TweenProperty::WorldRotation: {
        Vec3 e = r->property == TweenProperty::LocalRotation ? n->LocalEulerAngles() : n->WorldEulerAngles();
        // Turn the shortest way: the end angle is moved to within 180° of the start.
        for (int i = 0; i < 3; ++i) {
            r->from[i] = e[i];
            // For a start of 350 and an end of 10 the stored end becomes 370, so the blend covers
            // 20 degrees forward instead of 340 back. Each axis is handled separately.
            r->to[i] = e[i] + DeltaAngle(e[i], r->to[i]);
        }
        break;
    }
    case TweenProperty::Color: {
        Color c = r->color->GetColor();
        r->from[0] = c.r, r->from[1] = c.g, r->from[2] = c.b, r->from[3] = c.a;
        break;
    }
    case TweenProperty::ColorAlpha:
        r->from[0] = r->color->GetColor().a;
        break;
    case TweenProperty::GroupAlpha:
        r->from[0] = r->alpha->GetAlpha();
        break;
    case TweenProperty::Float:
        r->from[0] = r->getter ? r->getter() : 0.0f;
        break;
    }
}

float TweenManager::FractionAt(const TweenRecord* r, float elapsed) const {
    // Also keeps the division below from meeting a zero duration.
    if (r->duration <= 0) return 1;
    // The tween's duration is stretched over the curve's own key times: one second into a
    // two-second tween, a curve whose last key is at 0.5 is read at 0.25.
    if (r->ease == Ease::Custom && r->curve)
        return r->curve->Evaluate(elapsed / r->duration * r->curve->LastKeyTime());
    return EaseFraction(r->ease, elapsed, r->duration, r->overshoot, r->period);
}

void TweenManager::Apply(TweenRecord* r, float f) {
    auto at = [&](int i) { return r->from[i] + (r->to[i] - r->from[i]) * f; };
    Node* n = r->node;
    switch (r->property) {
    case TweenProperty::LocalPosition:
        n->SetLocalPosition({at(0), at(1), at(2)});
        break;
    case TweenProperty::WorldPosition:
        n->SetWorldPosition({at(0), at(1), at(2)});
        break;
    case TweenProperty::LocalAxis: {
        // Reads the current position and replaces one coordinate, so tweens on different axes of
        // the same node can run together, and other code may move the remaining axes.
        Vec3 p = n->LocalPosition();
        p[r->axis] = at(0);
        n->SetLocalPosition(p);
        break;
    }
    case TweenProperty::WorldAxis: {
        Vec3 p = n->WorldPosition();
        p[r->axis] = at(0);
        n->SetWorldPosition(p);
        break;
    }
    case TweenProperty::LocalScale:
        n->SetLocalScale({at(0), at(1), at(2)});
        break;
    case TweenProperty::LocalRotation:
        n->SetLocalEulerAngles({at(0), at(1), at(2)});
        break;
    case TweenProperty::WorldRotation:
        n->SetWorldEulerAngles({at(0), at(1), at(2)});
        break;
    case TweenProperty::Color:
        r->color->SetColor({at(0), at(1), at(2), at(3)});
        break;
    case TweenProperty::ColorAlpha: {
        // Only alpha is replaced, which leaves the colour channels free to change during the fade.
        Color c = r->color->GetColor();
        c.a = at(0);
        r->color->SetColor(c);
        break;
    }
    case TweenProperty::GroupAlpha:
        r->alpha->SetAlpha(at(0));
        break;
    case TweenProperty::Float:
        if (r->setter) r->setter(at(0));
        break;
    }
}

// Advances one tween by dt. With a delay of 0.5 of which 0.4 has passed, a dt of 0.2 ends the
// delay and leaves 0.1 for the tween itself. Callbacks run in the middle of this method and may
// pause or kill the tween or destroy its target, so the state is checked again after them.
void TweenManager::Step(TweenRecord* r, float dt) {
    if (r->delayElapsed < r->delay) {
        r->delayElapsed += dt;
        if (r->delayElapsed < r->delay) return;
        dt = r->delayElapsed - r->delay; // the time past the delay counts for the tween
        r->delayElapsed = r->delay;
    }
    std::uint32_t generation = r->generation;
    // The generation is compared too, because a record that is alive again may already belong to
    // another tween.
    auto gone = [&] { return !r->alive || r->generation != generation; };
    if (!r->started) {
        // Set before the callback, so killing the tween with completion from inside onStart does
        // not capture the start a second time.
        r->started = true;
        CaptureStart(r);
        Run(r->onStart, "start");
        // A tween paused by its own start callback drops this step's time; once played again it
        // goes on without a second onStart.
        if (gone() || !r->playing) return;
        if (r->bound && !r->target) {
            Retire(r);
            return;
        }
    }
    r->elapsed += dt;
    bool done = r->elapsed >= r->duration;
    // Clamped so that the last write uses the fraction at exactly the end, however long the frame
    // was.
    if (done) r->elapsed = r->duration;
    Apply(r, FractionAt(r, r->elapsed));
    Run(r->onUpdate, "update");
    if (gone()) return;
    if (done) {
        // The update callback may have destroyed the target; the tween then ends without its
        // complete callback.
        if (r->bound && !r->target) {
            Retire(r);
            return;
        }
        // Retired before the callback, which therefore sees the tween as inactive and can start a
        // new one on the same target or kill all of that target's tweens without meeting this one.
        Retire(r);
        Run(r->onComplete, "complete");
    }
}

void TweenManager::Advance(float deltaTime, float unscaledDeltaTime) {
    ++advancing_;
    // Tweens created by callbacks are appended beyond n and take their first step in the next
    // pass.
    std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenRecord* r = order_[i];
        if (!r->alive || !r->playing) continue;
        if (r->bound && !r->target) {
            Retire(r); // its target was destroyed: die without a callback
            continue;
        }
        Step(r, r->unscaled ? unscaledDeltaTime : deltaTime);
    }
    // Only the outermost pass compacts, since an inner one would shift entries under the loop
    // still walking them.
    if (--advancing_ == 0) Compact();
}

// With complete set, the tween jumps to its end value and runs only onComplete, not onStart or
// onUpdate. Otherwise, or when the target is gone, it stops where it is with no callback.
void TweenManager::Kill(TweenRecord* r, bool complete) {
    if (!r->alive) return;
    if (complete && !(r->bound && !r->target)) {
        if (!r->started) {
            r->started = true;
            // The blend needs a start value even at the end, because a custom curve need not
            // finish at exactly 1, and rotations get their adjusted end angle here.
            CaptureStart(r);
        }
        r->elapsed = r->duration;
        Apply(r, FractionAt(r, r->duration));
        Retire(r);
        Run(r->onComplete, "complete");
        return;
    }
    Retire(r);
}

// Only marks the record: the raised generation cuts off its handles, while its callbacks and list
// entry stay until Compact.
void TweenManager::Retire(TweenRecord* r) {
    if (!r->alive) return;
    r->alive = false;
    ++r->generation;
    --aliveCount_;
}

// Moves live records forward in place, keeping creation order, so of two tweens on the same
// property the later one still writes last.
void TweenManager::Compact() {
    if (aliveCount_ == order_.size()) return;
    std::size_t w = 0;
    for (TweenRecord* r : order_) {
        if (r->alive) {
            order_[w++] = r;
        } else {
            // Let go of the callbacks' captures and the target now; the record waits for reuse.
            r->onStart = nullptr;
            r->onUpdate = nullptr;
            r->onComplete = nullptr;
            r->getter = nullptr;
            r->setter = nullptr;
            r->curve.reset();
            r->target = nullptr;
            free_.push_back(r);
        }
    }
    order_.resize(w);
}

int TweenManager::KillTweensOf(const Object& target, bool complete) {
    int count = 0;
    // Fixed up front, so tweens that a complete callback starts on the same target are not killed
    // by this call.
    std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        TweenRecord* r = order_[i];
        // Unbound tweens never match; they have to be stopped through their handle or KillAll.
        if (r->alive && r->bound && r->target.get() == &target) {
            Kill(r, complete);
            ++count;
        }
    }
    return count;
}

// Ends all tweens where they stand, without callbacks. During a pass the cleanup is left to the
// end of Advance.
void TweenManager::KillAll() {
    for (TweenRecord* r : order_)
        Retire(r);
    if (advancing_ == 0) Compact();
}

// ---- shorthands -------------------------------------------------------------------------------------------

namespace {
// A node outside any world is logged and gives null; the shorthands then return an empty Tween, on
// which chained setters do nothing.
TweenManager* ManagerOf(const Node& node) {
    World* w = node.world();
    if (!w) Log::Error("cannot tween node '" + node.Name() + "': it belongs to no world");
    return w ? &w->tweens() : nullptr;
}
} // namespace

TweenManager* TweenManagerOf(const Component& c) {
    World* w = c.world();
    if (!w) Log::Error("cannot tween a component that is not attached to a node");
    return w ? &w->tweens() : nullptr;
}

Tween TweenLocalPosition(Node& node, Vec3 to, float duration) {
    TweenManager* m = ManagerOf(node);
    return m ? m->LocalPosition(node, to, duration) : Tween{};
}
Tween TweenPosition(Node& node, Vec3 to, float duration) {
    TweenManager* m = ManagerOf(node);
    return m ? m->WorldPosition(node, to, duration) : Tween{};
}
Tween TweenLocalAxis(Node& node, Axis axis, float to, float duration) {
    TweenManager* m = ManagerOf(node);
    return m ? m->LocalAxis(node, axis, to, duration) : Tween{};
}
Tween TweenAxis(Node& node, Axis axis, float to, float duration) {
    TweenManager* m = ManagerOf(node);
    return m ? m->WorldAxis(node, axis, to, duration) : Tween{};
}
Tween TweenScale(Node& node, Vec3 to, float duration) {
    TweenManager* m = ManagerOf(node);
    return m ? m->LocalScale(node, to, duration) : Tween{};
}
Tween TweenScale(Node& node, float uniformScale, float duration) {
    return TweenScale(node, Vec3{uniformScale, uniformScale, uniformScale}, duration);
}
Tween TweenLocalRotation(Node& node, Vec3 eulerTo, float duration) {
    TweenManager* m = ManagerOf(node);
    return m ? m->LocalRotation(node, eulerTo, duration) : Tween{};
}
Tween TweenRotation(Node& node, Vec3 eulerTo, float duration) {
    TweenManager* m = ManagerOf(node);
    return m ? m->WorldRotation(node, eulerTo, duration) : Tween{};
}
Tween TweenFloat(Object* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration) {
    // The current world serves only when the owner is null or neither a node nor a component. A
    // node or component replaces it with its own world, even if that is null, and the tween is
    // then refused.
    World* w = World::Current();
    if (auto* n = dynamic_cast<Node*>(owner)) w = n->world();
    if (auto* c = dynamic_cast<Component*>(owner)) w = c->world();
    if (!w) {
        Log::Error("cannot start a float tween: there is no world");
        return {};
    }
    return w->tweens().Float(owner, std::move(getter), std::move(setter), to, duration);
}

} // namespace engine
