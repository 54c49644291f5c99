// Timed routines: when waits end, what stops a routine, nesting, errors, resumption order.
#include "core_probe.h"
#include "support/TestWorld.h"

#include "engine/io/Log.h"
#include "engine/time/Routine.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using engine::Node;
using engine::Routine;
using spire_test::EventLog;
using spire_test::Probe;
using spire_test::TestWorld;

namespace {

// Sets a flag when the routine's frame is destroyed (normally or by stopping).
struct FrameGuard {
    // Points to a flag outside the routine, because the guard itself is gone by the time the test
    // looks.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// Writes down the frame in which the wait ended. The callers start the number at 0, and the first
// stepped frame is 1, so 0 means the wait never ended.
Routine WaitThenMark(engine::World& w, float seconds, std::uint64_t* resumedAt) {
    co_await engine::Wait(seconds);
    *resumedAt = w.clock().FrameCount();
}

Routine RealtimeThenMark(engine::World& w, float seconds, std::uint64_t* resumedAt) {
    co_await engine::WaitRealtime(seconds);
    *resumedAt = w.clock().FrameCount();
}

// The name is taken by value, so the routine's frame keeps its own copy. A reference to a caller's
// temporary would dangle after the first suspension. It waits before each entry, so starting it
// logs nothing.
Routine Ticker(EventLog* log, std::string name, int count) {
    for (int i = 0; i < count; ++i) {
        co_await engine::NextFrame();
        log->push_back(name);
    }
}

// The loop has no exit, so the guard's flag can be set only when the frame is destroyed from
// outside.
Routine Guarded(bool* destroyed, int* steps) {
    FrameGuard guard{destroyed};
    for (;;) {
        co_await engine::NextFrame();
        ++*steps;
    }
}

} // namespace

// Frames are exactly 1/8 s here, so every remainder is exact.
TEST(Routine, WaitEndsAtTheFirstFrameWhoseRemainderIsNotAboveZero) {
    // A wait of 0.2 has 0.075 left after frame 1 and -0.05 after frame 2, so it ends in frame 2.
    // Waits of zero or less still last until the first frame.
    struct Case {
        float seconds;
        std::uint64_t frame;
    } cases[] = {{0.0f, 1}, {0.125f, 1}, {0.2f, 2}, {0.25f, 2}, {0.3f, 3}, {1.0f, 8}, {-1.0f, 1}};
    for (const Case& c : cases) {
        TestWorld w(1, 0.125f);
        std::uint64_t resumedAt = 0;
        w.StartRoutine(WaitThenMark(w, c.seconds, &resumedAt));
        w.Step(10);
        EXPECT_EQ(resumedAt, c.frame) << "Wait(" << c.seconds << ")";
    }
}

TEST(Routine, WaitBegunDuringAFrameCountsFromTheNextFrame) {
    EventLog log;
    TestWorld w(1, 0.125f);
    std::uint64_t resumedAt = 0;
    Node* n = w.CreateNode("n");
    auto* p = n->AddComponent<Probe>(&log, "n");
    // In the table above a wait of 0.125 ends in the first frame after it begins. Starting one
    // from inside Update shows that the frame already under way is not that frame.
    p->onUpdate = [&](Probe& self) {
        if (w.clock().FrameCount() == 2) self.StartRoutine(WaitThenMark(w, 0.125f, &resumedAt));
    };
    w.Step(5);
    // Started in frame 2's Update: frame 2's resumption step does not count it down.
    EXPECT_EQ(resumedAt, 3u);
}

TEST(Routine, TimeScaleScalesGameWaitsAndNotRealtimeWaits) {
    // At scale 0.5 each frame takes 0.0625 off a game wait, so 0.25 needs four frames. At scale 0
    // nothing is taken off and the number stays 0. The real-time wait needs two frames at every
    // scale.
    struct Case {
        float timeScale;
        std::uint64_t gameFrame;     // Wait(0.25)
        std::uint64_t realtimeFrame; // WaitRealtime(0.25)
    } cases[] = {{1.0f, 2, 2}, {0.5f, 4, 2}, {0.0f, 0, 2}, {2.0f, 1, 2}};
    for (const Case& c : cases) {
        TestWorld w(1, 0.125f);
        w.clock().SetTimeScale(c.timeScale);
        std::uint64_t game = 0, real = 0;
        w.StartRoutine(WaitThenMark(w, 0.25f, &game));
        w.StartRoutine(RealtimeThenMark(w, 0.25f, &real));
        w.Step(100);
        EXPECT_EQ(game, c.gameFrame) << "time scale " << c.timeScale;
        EXPECT_EQ(real, c.realtimeFrame) << "time scale " << c.timeScale;
    }
}

TEST(Routine, UntilAndWhileSeeWhatUpdateDidInTheSameFrame) {
    TestWorld w;
    bool flag = false;
    std::uint64_t untilAt = 0, whileAt = 0;
    Node* n = w.CreateNode("n");
    auto* p = n->AddComponent<Probe>();
    // The flag turns true during frame 3's Update. Both waits have to notice it in that same
    // frame, so their conditions are checked after Update.
    p->onUpdate = [&](Probe&) {
        if (w.clock().FrameCount() == 3) flag = true;
    };
    // The lambda is handed over without being called. Its captures live in the closure and not in
    // the routine's frame, so the closure has to live as long as the routine can resume.
    w.StartRoutine([&]() -> Routine {
        co_await engine::WaitUntil([&] { return flag; });
        untilAt = w.clock().FrameCount();
    });
    w.StartRoutine([&]() -> Routine {
        co_await engine::WaitWhile([&] { return !flag; });
        whileAt = w.clock().FrameCount();
    });
    w.Step(5);
    EXPECT_EQ(untilAt, 3u);
    EXPECT_EQ(whileAt, 3u);
}

TEST(Routine, UntilAlreadyTrueStillWaitsForTheNextFrame) {
    TestWorld w;
    // 99 is a frame number this test does not reach, so it shows that the routine has not resumed
    // yet.
    std::uint64_t at = 99;
    w.Step(2);
    w.StartRoutine([&]() -> Routine {
        co_await engine::WaitUntil([] { return true; });
        at = w.clock().FrameCount();
    });
    EXPECT_EQ(at, 99u);
    w.Step(1);
    EXPECT_EQ(at, 3u);
}

// The names are out of alphabetical order, so sorting could not produce the expected log. Each
// round keeps the order of starting.
TEST(Routine, RoutinesResumeInTheOrderTheyWereStarted) {
    EventLog log;
    TestWorld w;
    w.StartRoutine(Ticker(&log, "a", 2));
    w.StartRoutine(Ticker(&log, "c", 2));
    w.StartRoutine(Ticker(&log, "b", 2));
    w.Step(3);
    EXPECT_EQ(log, (EventLog{"a", "c", "b", "a", "c", "b"}));
}

TEST(Routine, StartedFromStartRunsItsFirstPartAtOnce) {
    EventLog log;
    TestWorld w;
    Node* n = w.CreateNode("n");
    auto* p = n->AddComponent<Probe>(&log, "n");
    p->logUpdates = false;
    // StartRoutine runs the body up to its first co_await before it returns. That is why "first
    // part" comes before "after StartRoutine" in the log.
    p->onStart = [&](Probe& self) {
        self.StartRoutine([&]() -> Routine {
            log.push_back("first part");
            co_await engine::NextFrame();
            log.push_back("second part");
        });
        log.push_back("after StartRoutine");
    };
    w.Step(1);
    // The routine began waiting during this very frame, and the frame's own resumption step must
    // not wake it. The second part belongs to the next step.
    EXPECT_EQ(log, (EventLog{"Awake n", "OnEnable n", "Start n", "first part", "after StartRoutine"}));
    w.Step(1);
    EXPECT_EQ(log.back(), "second part");
}

TEST(Routine, StopDeactivationAndDestructionEndTheRoutineAndFreeItsFrame) {
    enum class How { Handle, StopAll, DeactivateParent, DestroyNode };
    for (How how : {How::Handle, How::StopAll, How::DeactivateParent, How::DestroyNode}) {
        TestWorld w;
        Node* parent = w.CreateNode("parent");
        Node* n = w.CreateNode("n", parent);
        auto* p = n->AddComponent<Probe>();
        bool destroyed = false;
        int steps = 0;
        engine::RoutineHandle h = p->StartRoutine(Guarded(&destroyed, &steps));
        w.Step(2);
        // Makes sure the routine really was running, so that the checks after the switch cannot
        // pass on one that never started.
        ASSERT_EQ(steps, 2);
        ASSERT_TRUE(h.IsRunning());
        switch (how) {
        case How::Handle:
            h.Stop();
            break;
        case How::StopAll:
            p->StopAllRoutines();
            break;
        case How::DeactivateParent:
            parent->SetActive(false);
            break;
        case How::DestroyNode:
            n->Destroy();
            break;
        }
        // The first three ways free the frame within the call itself. Destroying a node does not
        // promise that, so its flag is checked only after the next step.
        if (how != How::DestroyNode) {
            EXPECT_TRUE(destroyed) << static_cast<int>(how);
        }
        w.Step(3);
        EXPECT_TRUE(destroyed) << static_cast<int>(how);
        EXPECT_FALSE(h.IsRunning());
        // A destroyed node's routine still resumes in the frame of the Destroy call, never after.
        EXPECT_EQ(steps, how == How::DestroyNode ? 3 : 2) << static_cast<int>(how);
        // Ended routines must also leave the scheduler's list, or it would grow with each one.
        EXPECT_EQ(w.routines().Count(), 0u);
    }
}

TEST(Routine, DisablingTheComponentDoesNotStopItsRoutines) {
    TestWorld w;
    auto* p = w.CreateNode("n")->AddComponent<Probe>();
    bool destroyed = false;
    int steps = 0;
    p->StartRoutine(Guarded(&destroyed, &steps));
    // Turning off the component alone leaves its routines running, unlike turning off its node or
    // a parent of it.
    p->SetEnabled(false);
    w.Step(3);
    EXPECT_EQ(steps, 3);
}

TEST(Routine, StartingOnAnInactiveNodeIsRefused) {
    TestWorld w;
    Node* n = w.CreateNode("sleeper");
    auto* p = n->AddComponent<Probe>();
    n->SetActive(false);
    bool ran = false;
    engine::LogCapture capture;
    auto h = p->StartRoutine([&]() -> Routine {
        // This must stay false: a refused routine does not even run the part before its first
        // suspension. The co_return below is what makes the lambda a coroutine.
        ran = true;
        co_return;
    });
    EXPECT_FALSE(ran);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(capture.Contains("sleeper"));
}

TEST(Routine, AStopRequestedFromInsideTakesEffectAtTheNextSuspension) {
    EventLog log;
    TestWorld w;
    auto* p = w.CreateNode("n")->AddComponent<Probe>();
    p->StartRoutine([&, p]() -> Routine {
        co_await engine::NextFrame();
        // A coroutine may be destroyed only while it is suspended. The request therefore waits
        // until the next co_await, and the lines up to there still run.
        p->StopAllRoutines();
        log.push_back("still running until it suspends");
        co_await engine::NextFrame();
        log.push_back("never");
    });
    w.Step(3);
    EXPECT_EQ(log, (EventLog{"still running until it suspends"}));
    EXPECT_EQ(w.routines().Count(), 0u);
}

namespace {
// The error is thrown after a suspension, so it has to travel through a resumption and not just
// through the call that started the child.
Routine Child(EventLog* log, bool fail) {
    log->push_back("child begins");
    co_await engine::NextFrame();
    if (fail) throw std::runtime_error("child broke");
    log->push_back("child ends");
}
// An error from the child comes out of the co_await expression, where an ordinary try block
// catches it. The parent then carries on.
Routine Parent(EventLog* log, bool fail) {
    log->push_back("parent begins");
    try {
        co_await Child(log, fail);
    } catch (const std::runtime_error& e) {
        log->push_back(std::string("caught ") + e.what());
    }
    log->push_back("parent ends");
}
} // namespace

TEST(Routine, NestedRoutineRunsInsideAndPassesItsErrorToTheCaller) {
    for (bool fail : {false, true}) {
        EventLog log;
        TestWorld w;
        w.StartRoutine(Parent(&log, fail));
        // Starting the parent also runs the child up to its first wait, both inside StartRoutine.
        EXPECT_EQ(log, (EventLog{"parent begins", "child begins"}));
        w.Step(1);
        // The child's end and the rest of the parent fall in the same frame. Returning from a
        // nested routine costs no extra frame.
        EventLog expected{"parent begins", "child begins", fail ? "caught child broke" : "child ends",
                          "parent ends"};
        EXPECT_EQ(log, expected);
    }
}

TEST(Routine, AnUncaughtErrorIsLoggedWithTheOwnerAndOtherRoutinesGoOn) {
    EventLog log;
    TestWorld w;
    auto* p = w.CreateNode("Hero")->AddComponent<Probe>();
    engine::LogCapture capture;
    auto failing = p->StartRoutine([]() -> Routine {
        co_await engine::NextFrame();
        throw std::runtime_error("walk target vanished");
    });
    // Started after the failing routine, so it is resumed after it in the same frame. Its two
    // entries show that the error did not cut the round short.
    w.StartRoutine(Ticker(&log, "other", 2));
    w.Step(2);
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_EQ(log, (EventLog{"other", "other"}));
    // The message carries the name of the node that owns the routine as well as the error's text.
    EXPECT_TRUE(capture.Contains("Hero"));
    EXPECT_TRUE(capture.Contains("walk target vanished"));
}

TEST(Routine, StoppingDestroysTheFramesOfNestedRoutinesToo) {
    TestWorld w;
    bool innerDestroyed = false, outerDestroyed = false;
    int steps = 0;
    // Kept in a named variable because it is called directly below. The routine uses the closure's
    // captures, so the closure has to outlive it.
    auto outer = [&]() -> Routine {
        FrameGuard guard{&outerDestroyed};
        co_await Guarded(&innerDestroyed, &steps);
    };
    auto h = w.StartRoutine(outer());
    w.Step(2);
    // Only the outer routine has a handle, and it is suspended inside the inner one. Stopping it
    // must destroy both frames and run both guards.
    h.Stop();
    EXPECT_TRUE(innerDestroyed);
    EXPECT_TRUE(outerDestroyed);
}
