// Scene loading: replacement at the end of the frame, survivors, templates, the loaded event.
#include "core_probe.h"
#include "support/TestWorld.h"

#include "engine/io/Log.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

using engine::Node;
using spire_test::EventLog;
using spire_test::Probe;
using spire_test::TestWorld;

namespace {
// The builders keep a reference to log, so it must outlive the world. The tests declare it before
// TestWorld, which is then destroyed first.
void RegisterScenes(TestWorld& w, EventLog& log) {
    w.scenes().RegisterBuilder(0, [&](engine::World& world) {
        Node* keeper = world.CreateNode("keeper");
        keeper->AddComponent<Probe>(&log, "keeper");
        world.CreateNode("keeperChild", keeper)->AddComponent<Probe>(&log, "keeperChild");
        // Marking the root is enough: keeperChild survives along with it.
        keeper->DontDestroyOnLoad();
        world.CreateNode("boot")->AddComponent<Probe>(&log, "boot");
        world.CreateTemplate("bootTemplate");
    });
    w.scenes().RegisterBuilder(
        1, [&](engine::World& world) { world.CreateNode("home")->AddComponent<Probe>(&log, "home"); });
}
} // namespace

TEST(SceneManager, LoadingReplacesEverythingButTheSurvivorsAtTheEndOfTheFrame) {
    EventLog log;
    TestWorld w;
    RegisterScenes(w, log);
    w.scenes().sceneLoaded.Add([&](int i) { log.push_back("loaded " + std::to_string(i)); });
    w.scenes().LoadSceneNow(0);
    // Lets the first scene's objects start, so that after the clear only their Updates are logged.
    w.Step(1);
    log.clear();

    auto* boot = w.FindNode("boot")->GetComponent<Probe>();
    boot->onUpdate = [&](Probe& self) {
        // LoadScene only records the request, while LoadSceneNow replaces the scene before it
        // returns.
        self.world()->scenes().LoadScene(1);
        // Nothing changes before the end of the frame.
        EXPECT_NE(self.world()->FindNode("boot"), nullptr);
        EXPECT_EQ(self.world()->scenes().ActiveSceneIndex(), 0);
        self.onUpdate = nullptr;
    };
    w.Step(1);
    EXPECT_EQ(w.scenes().ActiveSceneIndex(), 1);
    // The old scene is fully gone before the new one wakes. Start of home waits for the next
    // frame, as the load comes after this frame's Updates.
    EXPECT_EQ(log, (EventLog{"Update keeper", "Update keeperChild", "Update boot", "OnDisable boot",
                             "OnDestroy boot", "Awake home", "OnEnable home", "loaded 1"}));
    // The two roots are keeper, which stays in front, and home.
    ASSERT_EQ(w.Roots().size(), 2u);
    EXPECT_EQ(w.Roots()[0]->Name(), "keeper");
    EXPECT_NE(w.FindNode("keeper/keeperChild"), nullptr);
    EXPECT_EQ(w.FindNode("boot"), nullptr);

    log.clear();
    w.Step(1);
    EXPECT_EQ(log, (EventLog{"Start home", "Update keeper", "Update keeperChild", "Update home"}));
}

TEST(SceneManager, TemplatesBelongToTheirScene) {
    EventLog log;
    TestWorld w;
    RegisterScenes(w, log);
    w.scenes().LoadSceneNow(0);
    Node* keptTemplate = w.CreateTemplate("kept");
    keptTemplate->DontDestroyOnLoad();
    engine::Handle<Node> kept(keptTemplate);
    // The scene's own template was made before "kept" and so comes first. The assertion guards the
    // handle taken from front() below.
    ASSERT_EQ(w.Templates().front()->Name(), "bootTemplate");
    engine::Handle<Node> bootTemplate(w.Templates().front());
    w.scenes().LoadSceneNow(1);
    EXPECT_FALSE(bootTemplate);
    EXPECT_TRUE(kept);
    // Another round trip shows that the mark lasts beyond a single load.
    w.scenes().LoadSceneNow(0);
    w.scenes().LoadSceneNow(1);
    EXPECT_TRUE(kept);
}

TEST(SceneManager, UnknownIndexIsLoggedAndChangesNothing) {
    EventLog log;
    TestWorld w;
    RegisterScenes(w, log);
    w.scenes().LoadSceneNow(1);
    engine::LogCapture capture;
    w.scenes().LoadScene(7);
    // A valid request would take effect at the end of this frame, so the step is needed to show
    // that index 7 really changes nothing.
    w.Step(1);
    EXPECT_EQ(w.scenes().ActiveSceneIndex(), 1);
    EXPECT_NE(w.FindNode("home"), nullptr);
    EXPECT_TRUE(capture.Contains("7"));
}

TEST(SceneManager, DontDestroyOnLoadIsOnlyForRoots) {
    TestWorld w;
    // An empty builder is enough to make index 0 known; an unregistered index would be refused and
    // nothing would be destroyed.
    w.scenes().RegisterBuilder(0, [](engine::World&) {});
    Node* root = w.CreateNode("root");
    Node* child = w.CreateNode("child", root);
    engine::LogCapture capture;
    child->DontDestroyOnLoad();
    EXPECT_FALSE(child->IsDontDestroyOnLoad());
    EXPECT_TRUE(capture.Contains("child"));
    engine::Handle<Node> h(child);
    w.scenes().LoadSceneNow(0);
    // As the mark was refused, the child goes with its unmarked root when the scene loads.
    EXPECT_FALSE(h);
}

TEST(SceneManager, ObjectDestroyedDuringTheLoadNeverStarts) {
    // A duplicate manager removes itself while it wakes: it is gone before the first frame of the scene.
    EventLog log;
    TestWorld w;
    w.scenes().RegisterBuilder(0, [&](engine::World& world) {
        auto* p = world.CreateNode("dup")->AddComponent<Probe>(&log, "dup");
        p->onStart = [](Probe&) {};
    });
    // The listener runs after Awake and OnEnable but ahead of the first frame. The object
    // therefore never gets Start or Update, yet OnDisable and OnDestroy still follow, because it
    // had been awake.
    w.scenes().sceneLoaded.Add([&](int) { w.FindNode("dup")->Destroy(); });
    w.scenes().LoadSceneNow(0);
    w.Step(1);
    EXPECT_EQ(log, (EventLog{"Awake dup", "OnEnable dup", "OnDisable dup", "OnDestroy dup"}));
}
