// Component hooks: their order in a scene load, on activation, instantiation during a frame,
// enabling, destruction at the end of the frame; the frame's step order; FindFirst.
#include "core_probe.h"
#include "support/TestWorld.h"

#include "engine/io/Log.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

#include <stdexcept>

using engine::Node;
using spire_test::EventLog;
using spire_test::Probe;
using spire_test::TestWorld;

TEST(Lifecycle, SceneLoadWakesEveryObjectBeforeSceneLoadedAndStartsThemInTheFirstFrame) {
    EventLog log;
    TestWorld w;
    w.scenes().RegisterBuilder(3, [&](engine::World& world) {
        Node* a = world.CreateNode("a");
        a->AddComponent<Probe>(&log, "a");
        Node* b = world.CreateNode("b", a);
        b->AddComponent<Probe>(&log, "b");
        Node* hidden = world.CreateNode("hidden");
        hidden->AddComponent<Probe>(&log, "hidden");
        // Hiding the node after its Probe is added still prevents Awake, because nodes wake only
        // when the builder has returned. That is also why "built" heads the log.
        hidden->SetActive(false);
        log.push_back("built");
    });
    w.scenes().sceneLoaded.Add([&](int index) { log.push_back("sceneLoaded " + std::to_string(index)); });
    w.scenes().LoadSceneNow(3);
    EXPECT_EQ(w.scenes().ActiveSceneIndex(), 3);
    w.Step(1);
    // Each object gets Awake and OnEnable together before the next one wakes, parents first. In
    // the frame, every Start comes before the first Update.
    EXPECT_EQ(log, (EventLog{"built", "Awake a", "OnEnable a", "Awake b", "OnEnable b", "sceneLoaded 3",
                             "Start a", "Start b", "Update a", "Update b"}));

    log.clear();
    w.FindNode("hidden")->SetActive(true);
    w.Step(1);
    // Awake was held back while the node was inactive and comes with its first activation. Its
    // Start still precedes the Updates of older objects.
    EXPECT_EQ(log, (EventLog{"Awake hidden", "OnEnable hidden", "Start hidden", "Update a", "Update b",
                             "Update hidden"}));
}

TEST(Lifecycle, ObjectMadeDuringUpdateStartsBeforeTheEndOfThatFrameAndUpdatesInTheNext) {
    EventLog log;
    TestWorld w;
    Node* templ = w.CreateTemplate("spawned");
    // The template carries the same label as its copies, so the single "Update clone" below also
    // shows that the template itself isn't updated.
    templ->AddComponent<Probe>(&log, "clone");
    auto* spawner = w.CreateNode("spawner")->AddComponent<Probe>(&log, "spawner");
    w.Step(1);
    log.clear();
    spawner->onUpdate = [&](Probe& self) {
        self.world()->Instantiate(*templ);
        // Cleared so that the second frame doesn't spawn another copy.
        self.onUpdate = nullptr;
    };
    w.Step(2);
    EXPECT_EQ(log, (EventLog{"Update spawner", "Awake clone", "OnEnable clone", "Start clone",
                             "Update spawner", "Update clone"}));
}

TEST(Lifecycle, DisablingAndReenablingCallsTheHooksAndSkipsUpdate) {
    EventLog log;
    TestWorld w;
    auto* p = w.CreateNode("p")->AddComponent<Probe>(&log, "p");
    w.Step(1);
    log.clear();
    p->SetEnabled(false);
    w.Step(1);
    p->SetEnabled(true);
    w.Step(1);
    // The disabled frame leaves no "Update p", and enabling again doesn't repeat Start.
    EXPECT_EQ(log, (EventLog{"OnDisable p", "OnEnable p", "Update p"}));
}

namespace {
// Shows or hides another tree from its own OnEnable and OnDisable, as effects and panels do.
class Switcher : public engine::ComponentOf<Switcher> {
  public:
    // Null until the test sets it. AddComponent on an active node calls OnEnable before the caller
    // can assign this, so both hooks need the null check.
    Node* other = nullptr;

  protected:
    void OnEnable() override {
        if (other) other->SetActive(true);
    }
    void OnDisable() override {
        if (other) other->SetActive(false);
    }
};
} // namespace

TEST(Lifecycle, HooksThatShowOrHideAnotherTreeLeaveTheTreeBeingChangedWhole) {
    // Trees a (a1, a2) and b (b1, b2); a1 switches b along with itself, whether a is shown, hidden or
    // moved under a hidden parent.
    EventLog log;
    TestWorld w;
    Node* a = w.CreateNode("a");
    Node* a1 = w.CreateNode("a1", a);
    Node* a2 = w.CreateNode("a2", a);
    Node* b = w.CreateNode("b");
    Node* hidden = w.CreateNode("hidden");
    hidden->SetActive(false);
    // Probes are added before the Switcher, so a1 logs its own hook before its Switcher touches b.
    // The nodes b1 and b2 are made while this list is evaluated.
    for (Node* n : {a, a1, a2, b, w.CreateNode("b1", b), w.CreateNode("b2", b)})
        n->AddComponent<Probe>(&log, n->Name());
    a1->AddComponent<Switcher>()->other = b;
    w.Step(1);

    log.clear();
    a->SetActive(false);
    // The walk through a is interrupted at a1 by the whole of b and then resumes with a2. No node
    // is skipped or told twice.
    EXPECT_EQ(log, (EventLog{"OnDisable a", "OnDisable a1", "OnDisable b", "OnDisable b1", "OnDisable b2",
                             "OnDisable a2"}));
    log.clear();
    a->SetActive(true);
    EXPECT_EQ(log, (EventLog{"OnEnable a", "OnEnable a1", "OnEnable b", "OnEnable b1", "OnEnable b2",
                             "OnEnable a2"}));
    log.clear();
    a->SetParent(hidden, true);
    EXPECT_EQ(log, (EventLog{"OnDisable a", "OnDisable a1", "OnDisable b", "OnDisable b1", "OnDisable b2",
                             "OnDisable a2"}));
    // The node a2 is inactive only through its ancestors, whereas b was switched off itself by the
    // Switcher.
    EXPECT_FALSE(a2->ActiveInHierarchy());
    EXPECT_FALSE(b->ActiveSelf());
}

TEST(Lifecycle, ComponentDisabledBeforeItsFirstFrameStartsOnlyOnceEnabled) {
    EventLog log;
    TestWorld w;
    auto* p = w.CreateNode("p")->AddComponent<Probe>(&log, "p");
    // Awake and OnEnable have already run inside AddComponent, so disabling adds only OnDisable.
    // The pending Start isn't lost over the two frames; it comes in the first frame after
    // enabling.
    p->SetEnabled(false);
    w.Step(2);
    EXPECT_EQ(log, (EventLog{"Awake p", "OnEnable p", "OnDisable p"}));
    p->SetEnabled(true);
    w.Step(1);
    EXPECT_EQ(log, (EventLog{"Awake p", "OnEnable p", "OnDisable p", "OnEnable p", "Start p", "Update p"}));
}

TEST(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndHandlesThenReadEmpty) {
    EventLog log;
    TestWorld w;
    Node* parent = w.CreateNode("parent");
    parent->AddComponent<Probe>(&log, "parent");
    Node* child = w.CreateNode("child", parent);
    auto* childProbe = child->AddComponent<Probe>(&log, "child");
    Node* other = w.CreateNode("other");
    auto* otherProbe = other->AddComponent<Probe>(&log, "other");
    // Handles are taken for the child as well, to show that destroying the parent empties those of
    // its subtree and their components.
    engine::Handle<Node> parentHandle(parent), childHandle(child);
    engine::Handle<Probe> childProbeHandle(childProbe);
    w.Step(1);
    log.clear();

    otherProbe->onUpdate = [&](Probe&) {
        // Called from the last node's Update, after parent and child have had theirs. Destroy only
        // marks the tree, so handles and pointers still work here.
        parent->Destroy();
        // Still there for the rest of the frame.
        EXPECT_TRUE(parentHandle);
        EXPECT_EQ(childHandle->Name(), "child");
        otherProbe->onUpdate = nullptr;
    };
    w.Step(1);
    EXPECT_FALSE(parentHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_EQ(childProbeHandle.get(), nullptr);
    EXPECT_TRUE(childProbeHandle == nullptr);
    // The whole subtree gets OnDisable before the first OnDestroy, parents first in both passes.
    EXPECT_EQ(log, (EventLog{"Update parent", "Update child", "Update other", "OnDisable parent",
                             "OnDisable child", "OnDestroy parent", "OnDestroy child"}));
    EXPECT_EQ(w.Roots().size(), 1u);
}

TEST(Lifecycle, DestroyingAComponentLeavesTheNode) {
    EventLog log;
    TestWorld w;
    Node* n = w.CreateNode("n");
    auto* p = n->AddComponent<Probe>(&log, "p");
    engine::Handle<Probe> h(p);
    w.Step(1);
    p->Destroy();
    // The component can still be found until the frame ends; the next Step removes it.
    EXPECT_EQ(n->GetComponent<Probe>(), p);
    w.Step(1);
    EXPECT_FALSE(h);
    EXPECT_EQ(n->GetComponent<Probe>(), nullptr);
    EXPECT_TRUE(engine::Handle<Node>(n));
    EXPECT_EQ(log.back(), "OnDestroy p");
}

TEST(Lifecycle, AnInactiveObjectThatNeverWokeGetsNoOnDestroy) {
    EventLog log;
    TestWorld w;
    Node* n = w.CreateNode("n");
    // Hidden before the Probe is added, so Awake never runs, and without Awake there is no
    // OnDisable or OnDestroy to answer it.
    n->SetActive(false);
    n->AddComponent<Probe>(&log, "p");
    n->Destroy();
    w.Step(1);
    EXPECT_TRUE(log.empty());
}

TEST(Lifecycle, FrameRunsItsStepsInOrder) {
    EventLog log;
    TestWorld w;
    // The digits in the logged strings give the expected place in the frame. Registration follows
    // a different order, so the result can't simply mirror it.
    w.AddStageHook(engine::FrameStage::Input, [&] { log.push_back("1 input"); });
    w.AddStageHook(engine::FrameStage::Animation, [&] { log.push_back("6 animation"); });
    w.AddStageHook(engine::FrameStage::Render, [&] { log.push_back("8 render"); });
    Node* n = w.CreateNode("n");
    auto* p = n->AddComponent<Probe>(&log, "3/4");
    Node* doomed = w.CreateNode("doomed");
    // Without a log this probe adds no lines; only the Reporter speaks for the doomed node.
    doomed->AddComponent<Probe>(nullptr, "");
    struct Reporter : engine::ComponentOf<Reporter> {
        EventLog* log = nullptr;
        void OnDestroy() override { log->push_back("7 destroy"); }
    };
    doomed->AddComponent<Reporter>()->log = &log;
    w.mainThread().Post([&] { log.push_back("2 posted"); });
    w.StartRoutine([&]() -> engine::Routine {
        // The routine waits here, so its line is logged when the frame resumes routines, after
        // Update.
        co_await engine::NextFrame();
        log.push_back("5 routine");
    });
    // The getter and setter do nothing, as only the OnUpdate callback is needed to mark the tween
    // step.
    engine::TweenFloat(
        nullptr, [] { return 0.0f; }, [](float) {}, 1, 1)
        .OnUpdate([&] { log.push_back("6 tween"); });
    // Requested during Update but carried out at step 7, after the animations and before
    // rendering.
    p->onUpdate = [&](Probe&) { doomed->Destroy(); };
    // Drops the Awake and OnEnable lines written by AddComponent; Start is still to come in the
    // frame.
    log.clear();
    w.Step(1);
    EXPECT_EQ(log, (EventLog{"1 input", "2 posted", "Start 3/4", "Update 3/4", "5 routine", "6 tween",
                             "6 animation", "7 destroy", "8 render"}));
}

TEST(Lifecycle, AFailingHookIsLoggedAndTheFrameGoesOn) {
    EventLog log;
    TestWorld w;
    auto* bad = w.CreateNode("Broken")->AddComponent<Probe>(&log, "bad");
    w.CreateNode("good")->AddComponent<Probe>(&log, "good");
    bad->onUpdate = [](Probe&) { throw std::runtime_error("no board"); };
    engine::LogCapture capture;
    w.Step(1);
    // The good node was created later and so updates after the failing one; its line shows that
    // the exception didn't end the frame.
    EXPECT_EQ(log.back(), "Update good");
    // The log must name both the node and the exception's text, so that a failure can be traced to
    // its object.
    EXPECT_TRUE(capture.Contains("Broken"));
    EXPECT_TRUE(capture.Contains("no board"));
}

namespace {
struct Manager : engine::ComponentOf<Manager> {};
} // namespace

TEST(Lifecycle, FindFirstReturnsTheFirstLiveActiveOneAndNeverADestroyedOne) {
    TestWorld w;
    Node* first = w.CreateNode("first");
    auto* m1 = first->AddComponent<Manager>();
    Node* second = w.CreateNode("second");
    auto* m2 = second->AddComponent<Manager>();
    // A Manager on a template is never returned, as the null result at the end confirms while this
    // one still exists.
    w.CreateTemplate("template")->AddComponent<Manager>();
    EXPECT_EQ(w.FindFirst<Manager>(), m1);
    first->SetActive(false);
    EXPECT_EQ(w.FindFirst<Manager>(), m2);
    // Made active again so that the next lookup skips it for being destroyed, not for being
    // inactive.
    first->SetActive(true);
    first->Destroy();
    w.Step(1);
    EXPECT_EQ(w.FindFirst<Manager>(), m2);
    second->Destroy();
    w.Step(1);
    EXPECT_EQ(w.FindFirst<Manager>(), nullptr);
    EXPECT_EQ(w.FindFirst<Probe>(), nullptr);
}

TEST(Lifecycle, WorldShutdownDisablesAndDestroysEverything) {
    EventLog log;
    {
        TestWorld w;
        w.CreateNode("a")->AddComponent<Probe>(&log, "a");
        w.Step(1);
        log.clear();
        EXPECT_EQ(engine::World::Current(), &w);
    }
    EXPECT_EQ(log, (EventLog{"OnDisable a", "OnDestroy a"}));
    EXPECT_EQ(engine::World::Current(), nullptr);
}
