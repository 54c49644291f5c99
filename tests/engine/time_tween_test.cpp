// Tweens: callback order and timing, kill and complete, pause, dying with the target, time scale,
// the tweened properties, curves, stale handles, creation order.
#include "support/TestWorld.h"

#include "engine/scene/Tweenable.h"
#include "engine/time/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Ease;
using engine::Node;
using engine::Tween;
using engine::Vec3;
using spire_test::TestWorld;

namespace {

using Log = std::vector<std::string>;

// Colour and alpha live in separate fields, so a test can tell a fade of color.a from a tween of
// the component's own alpha. It also serves as the owner that a float tween dies with.
struct Picture : engine::ComponentOf<Picture>, engine::IHasColor, engine::IHasAlpha {
    engine::Color color = engine::Color::White();
    float alpha = 1;
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// Records the callbacks with the frame number and the tweened x.
Tween Traced(Tween t, TestWorld& w, Node* n, Log& log) {
    // Copied into three callbacks, the lambda keeps references to the world and the log and a bare
    // node pointer. The tests declare the log before the world, so the log is destroyed after it.
    auto stamp = [&w, n, &log](const char* what) {
        // x is logged in rounded hundredths, which keeps the expected strings exact: 0.125 gives
        // 12.5, and lround takes halves away from zero, so it reads 13.
        log.push_back(std::to_string(w.clock().FrameCount()) + " " + what + " " +
                      std::to_string(static_cast<int>(std::lround(n->LocalPosition().x * 100))));
    };
    return t.OnStart([stamp] { stamp("start"); }).OnUpdate([stamp] { stamp("update"); }).OnComplete([stamp] {
        stamp("complete");
    });
}

} // namespace

// Frames are 1/8 s: a 0.5 s tween after a 0.25 s delay.
TEST(Tween, StartsAfterItsDelayUpdatesEveryFrameAndCompletesAtItsEnd) {
    Log log;
    TestWorld w(1, 0.125f);
    Node* n = w.CreateNode("n");
    Traced(engine::TweenLocalAxis(*n, engine::Axis::X, 1, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear), w, n,
           log);
    w.Step(8);
    // The delay is used up exactly in frame 2, so the tween starts there with no time elapsed and
    // still reports an update at 0. Each later frame adds 0.125 / 0.5, a quarter, up to frame 6.
    // Frames 7 and 8 log nothing.
    EXPECT_EQ(log, (Log{"2 start 0", "2 update 0", "3 update 25", "4 update 50", "5 update 75",
                        "6 update 100", "6 complete 100"}));
}

TEST(Tween, TimePastTheDelayCarriesIntoTheTween) {
    Log log;
    TestWorld w(1, 0.125f);
    Node* n = w.CreateNode("n");
    // The delay is half a frame. The other 0.0625 s counts towards the tween in the same frame:
    // 0.0625 / 0.5 = 0.125, logged as 13.
    Traced(engine::TweenLocalAxis(*n, engine::Axis::X, 1, 0.5f).SetDelay(0.0625f).SetEase(Ease::Linear), w, n,
           log);
    w.Step(1);
    EXPECT_EQ(log, (Log{"1 start 0", "1 update 13"}));
}

TEST(Tween, StartValueIsTakenWhenTheDelayEnds) {
    TestWorld w(1, 0.125f);
    Node* n = w.CreateNode("n");
    engine::TweenLocalAxis(*n, engine::Axis::X, 10, 0.25f).SetDelay(0.25f).SetEase(Ease::Linear);
    w.Step(1);
    n->SetLocalPosition({6, 0, 0}); // moved during the delay
    w.Step(2);
    // Frame 2 ends the delay and takes 6 as the start; frame 3 is halfway through the 0.25 s, so x
    // = 6 + (10 - 6) / 2 = 8. A start value taken at creation would give 5.
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 8);
}

TEST(Tween, KillNeverCompletesAndKillWithCompleteDoes) {
    for (bool complete : {false, true}) {
        Log log;
        TestWorld w(1, 0.125f);
        Node* n = w.CreateNode("n");
        Tween t = Traced(engine::TweenLocalAxis(*n, engine::Axis::X, 1, 1).SetEase(Ease::Linear), w, n, log);
        w.Step(2);
        // Runs between frames, so a completion it causes is stamped with frame 2, the last one
        // stepped, and not with frame 3.
        t.Kill(complete);
        EXPECT_FALSE(t.IsActive());
        w.Step(3);
        Log expected{"1 start 0", "1 update 13", "2 update 25"};
        // Completing by Kill moves x to its end value before the callback, hence 100, and logs no
        // extra update. The plain kill leaves x at the 0.25 reached in frame 2.
        if (complete) expected.push_back("2 complete 100");
        EXPECT_EQ(log, expected) << complete;
        EXPECT_FLOAT_EQ(n->LocalPosition().x, complete ? 1.0f : 0.25f);
    }
}

TEST(Tween, PauseFreezesAndPlayResumes) {
    TestWorld w(1, 0.125f);
    Node* n = w.CreateNode("n");
    Tween t = engine::TweenLocalAxis(*n, engine::Axis::X, 1, 1).SetEase(Ease::Linear);
    w.Step(2);
    t.Pause();
    // A paused tween is still active: its handle stays valid, and Play can pick it up again.
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    w.Step(3);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 0.25f);
    t.Play();
    w.Step(1);
    // Three played frames of 0.125 make 0.375. The three paused frames are not caught up, which
    // would have given 0.75.
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 0.375f);
}

TEST(Tween, PausingFromItsOwnUpdateHoldsIt) {
    TestWorld w(1, 0.125f);
    Node* n = w.CreateNode("n");
    bool locked = true;
    // Declared apart from its assignment because the callback uses the handle by reference. The
    // handle is filled in before the first Step can run that callback.
    Tween t;
    t = engine::TweenLocalAxis(*n, engine::Axis::X, 1, 1).SetEase(Ease::Linear).OnUpdate([&] {
        if (locked) t.Pause();
    });
    w.Step(3);
    // Frame 1 writes 0.125 before OnUpdate pauses the tween, so that value stays while frames 2
    // and 3 pass.
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 0.125f);
    // Cleared before Play, or the next update would pause the tween again.
    locked = false;
    t.Play();
    w.Step(1);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 0.25f);
}

TEST(Tween, DiesSilentlyWithItsTarget) {
    Log log;
    TestWorld w(1, 0.125f);
    Node* n = w.CreateNode("n");
    Tween t = Traced(engine::TweenLocalAxis(*n, engine::Axis::X, 1, 1), w, n, log);
    auto* owner = w.CreateNode("owner")->AddComponent<Picture>();
    float value = 0;
    int floatUpdates = 0;
    // A float tween has no node of its own to follow, so its life is tied to the component passed
    // as owner. The getter and setter work on a local variable.
    Tween f = engine::TweenFloat(
                  owner, [&] { return value; }, [&](float v) { value = v; }, 1, 1)
                  .OnUpdate([&] { ++floatUpdates; });
    w.Step(1);
    n->Destroy();
    owner->node()->Destroy();
    w.Step(1); // both destroyed at the end of this frame, after they advanced once more
    EXPECT_FALSE(t.IsActive());
    t.Kill(true); // completing is no longer possible either
    std::size_t seen = log.size();
    w.Step(3);
    EXPECT_EQ(log.size(), seen);
    // One update from the frame before Destroy and one from the frame that ends with the
    // destruction; the three frames after add none.
    EXPECT_EQ(floatUpdates, 2);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(f.IsActive());
    // Dead tweens must also leave the world's tween list, not just stop calling back.
    EXPECT_EQ(w.tweens().Count(), 0u);
}

TEST(Tween, ZeroDurationCompletesAtItsFirstUpdate) {
    TestWorld w;
    Node* n = w.CreateNode("n");
    int completed = 0;
    // With no duration, a single step has to write the end value and call OnComplete, once.
    engine::TweenLocalPosition(*n, {3, 4, 0}, 0).OnComplete([&] { ++completed; });
    w.Step(1);
    EXPECT_EQ(n->LocalPosition(), (Vec3{3, 4, 0}));
    EXPECT_EQ(completed, 1);
}

TEST(Tween, TimeScaleZeroFreezesGameTimeTweensButNotUnscaledOnes) {
    TestWorld w(1, 0.125f);
    Node* a = w.CreateNode("a");
    Node* b = w.CreateNode("b");
    engine::TweenLocalAxis(*a, engine::Axis::X, 1, 1).SetEase(Ease::Linear);
    // SetUpdate(true) puts this tween on unscaled time, so four frames take it to 4 × 0.125 = 0.5
    // while the other one stays at 0.
    engine::TweenLocalAxis(*b, engine::Axis::X, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
    w.clock().SetTimeScale(0);
    w.Step(4);
    EXPECT_FLOAT_EQ(a->LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(b->LocalPosition().x, 0.5f);
}

TEST(Tween, RotationTurnsTheShortestWay) {
    // Halfway is from plus half the shortest turn, and the angle is not wrapped: 350 to 10 is +20,
    // giving 360 and not 0; -170 to 170 is -20, giving -180; 0 to 540 comes down to a half turn,
    // giving 90.
    struct Case {
        float from, to, halfway;
    } cases[] = {{350, 10, 360}, {10, 350, 0}, {0, 90, 45}, {90, 0, 45}, {-170, 170, -180}, {0, 540, 90}};
    for (const Case& c : cases) {
        TestWorld w(1, 0.125f);
        Node* n = w.CreateNode("n");
        n->SetLocalEulerAngles({0, 0, c.from});
        engine::TweenLocalRotation(*n, {0, 0, c.to}, 1).SetEase(Ease::Linear);
        w.Step(4);
        EXPECT_NEAR(n->LocalEulerAngles().z, c.halfway, 1e-3f) << c.from << " -> " << c.to;
    }
}

TEST(Tween, WorldPropertiesGoThroughTheParents) {
    TestWorld w(1, 0.125f);
    Node* parent = w.CreateNode("parent");
    parent->SetLocalPosition({10, 0, 0});
    parent->SetLocalScale({2, 2, 1});
    Node* n = w.CreateNode("n", parent);
    Node* m = w.CreateNode("m", parent);
    n->SetLocalPosition({0, 1, 0}); // world (10, 2)
    m->SetLocalPosition({1, 1, 0}); // world (12, 2)
    engine::TweenPosition(*n, {20, 2, 0}, 1).SetEase(Ease::Linear);
    engine::TweenAxis(*m, engine::Axis::Y, 6, 1).SetEase(Ease::Linear);
    w.Step(8);
    EXPECT_NEAR(n->WorldPosition().x, 20, 1e-4f);
    // The target is a world position, so the local x must end at (20 - 10) / 2 = 5 under the
    // parent's offset and scale.
    EXPECT_NEAR(n->LocalPosition().x, 5, 1e-4f);
    EXPECT_NEAR(m->WorldPosition().y, 6, 1e-4f);
    // Tweening the world y alone must leave the world x where it was.
    EXPECT_NEAR(m->WorldPosition().x, 12, 1e-4f);
}

TEST(Tween, ColourFadeGroupAlphaAndScale) {
    TestWorld w(1, 0.125f);
    Node* n = w.CreateNode("n");
    auto* pic = n->AddComponent<Picture>();
    pic->color = {1, 0, 0, 1};
    engine::TweenColor(*pic, {0, 0, 1, 0}, 1).SetEase(Ease::Linear);
    engine::TweenAlpha(*pic, 0, 1).SetEase(Ease::Linear);
    engine::TweenScale(*n, 3, 1).SetEase(Ease::Linear);
    w.Step(4);
    EXPECT_NEAR(pic->color.r, 0.5f, 1e-5f);
    EXPECT_NEAR(pic->color.b, 0.5f, 1e-5f);
    EXPECT_NEAR(pic->color.a, 0.5f, 1e-5f);
    EXPECT_NEAR(pic->alpha, 0.5f, 1e-5f);
    // Scale starts at 1, so halfway to 3 is 2.
    EXPECT_NEAR(n->LocalScale().x, 2, 1e-5f);
    // Created after the colour tween, it also advances after it. In frame 5 the colour tween
    // writes an alpha of 0.375, then the fade overwrites it with 1; in the other order the alpha
    // check would fail.
    engine::TweenFade(*pic, 1, 0);
    w.Step(1);
    EXPECT_NEAR(pic->color.a, 1, 1e-5f);
    EXPECT_NEAR(pic->color.r, 0.375f, 1e-5f); // the colour tween went on; the fade only set alpha
}

TEST(Tween, OvershootingEaseAndCurveAsFraction) {
    TestWorld w(1, 0.125f);
    Node* a = w.CreateNode("a");
    Node* b = w.CreateNode("b");
    engine::TweenLocalAxis(*a, engine::Axis::X, 1, 1).SetEase(Ease::OutBack);
    // The curve spans 0..2 and is used as curve(t × 2); its value is the fraction, overshoot included.
    engine::AnimationCurve curve({{0, 0, 0, 0}, {1, 1.5f, 0, 0}, {2, 1, 0, 0}});
    engine::TweenLocalAxis(*b, engine::Axis::X, 10, 1).SetEase(curve);
    w.Step(4);
    // x runs from 0 to 1, so it equals the ease fraction itself and can be compared with
    // EaseFraction at 0.5 s of 1 s.
    EXPECT_NEAR(a->LocalPosition().x, engine::EaseFraction(Ease::OutBack, 0.5f, 1), 1e-5f);
    // Halfway the curve is read at 0.5 × 2 = 1, where its key holds 1.5, so x = 10 × 1.5 = 15,
    // beyond the target. At the end curve(2) = 1 brings it back to 10.
    EXPECT_NEAR(b->LocalPosition().x, 15, 1e-4f);
    w.Step(4);
    EXPECT_NEAR(b->LocalPosition().x, 10, 1e-4f);
}

TEST(Tween, TweensAdvanceInCreationOrder) {
    TestWorld w;
    Node* n = w.CreateNode("n");
    engine::TweenLocalAxis(*n, engine::Axis::X, 10, 0);
    // Both tweens write x in the same frame, so the one that advances last decides the result: 20
    // shows that it is the later one.
    engine::TweenLocalAxis(*n, engine::Axis::X, 20, 0);
    w.Step(1);
    EXPECT_EQ(n->LocalPosition().x, 20);
}

TEST(Tween, AStaleHandleNeverControlsANewerTween) {
    TestWorld w;
    Node* n = w.CreateNode("n");
    Tween old = engine::TweenLocalAxis(*n, engine::Axis::X, 1, 0);
    w.Step(2); // completes; its record is free for reuse
    Tween fresh = engine::TweenLocalAxis(*n, engine::Axis::Y, 1, 1);
    old.Kill();
    old.Pause();
    // Had this reached the newer tween, its y would still be 0 after the next step.
    old.SetDelay(5);
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    w.Step(1);
    EXPECT_GT(n->LocalPosition().y, 0);
}

TEST(Tween, CallbacksMayStartKillAndCompleteOtherTweens) {
    TestWorld w(1, 0.125f);
    Node* n = w.CreateNode("n");
    Tween second;
    int secondCompleted = 0;
    engine::TweenLocalAxis(*n, engine::Axis::X, 1, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
        // Created while the tweens are being advanced, and taking its start from the x of 1 that
        // the first tween has just reached. It needs two frames of its own, so it completes in
        // frame 4.
        second = engine::TweenLocalAxis(*n, engine::Axis::X, 0, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
            ++secondCompleted;
        });
    });
    w.Step(2);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 1); // the new tween starts in the next frame
    EXPECT_TRUE(second.IsActive());
    w.Step(2);
    EXPECT_FLOAT_EQ(n->LocalPosition().x, 0);
    EXPECT_EQ(secondCompleted, 1);
}
