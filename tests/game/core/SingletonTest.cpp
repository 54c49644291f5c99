// Singleton lookup: found on first use, never created, and found again after the cached one was destroyed.
#include "game/core/Singleton.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace {
class Manager : public engine::ComponentOf<Manager>, public Singleton<Manager> {
  public:
    int scene = -1;
};
} // namespace

TEST(Singleton, FindsTheLiveInstanceAndNeverADestroyedOne) {
    spire_test::TestWorld world;
    EXPECT_EQ(Manager::instance(), nullptr) << "nothing is created on demand";
    EXPECT_TRUE(world.FindAll<Manager>(true).empty());
    for (int index : {0, 1}) {
        world.scenes().RegisterBuilder(index, [index](engine::World& w) {
            w.CreateNode("Other");
            w.CreateNode("Manager")->AddComponent<Manager>()->scene = index;
        });
    }
    world.scenes().LoadSceneNow(0);
    Manager* first = Manager::instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->scene, 0);
    EXPECT_EQ(Manager::instance(), first);

    world.scenes().LoadScene(1);
    world.Step(1);
    Manager* second = Manager::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->scene, 1) << "the unloaded scene's manager is never returned";

    // A deactivated (not destroyed) cached instance is still the instance; an inactive one is never found.
    second->node()->SetActive(false);
    EXPECT_EQ(Manager::instance(), second);
    world.Destroy(second->node());
    world.Step(1);
    EXPECT_EQ(Manager::instance(), nullptr);
}
