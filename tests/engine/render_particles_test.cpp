// Particle bursts: a burst of `count` sparks that fly, fall, fade and die after their lifetime.
#include "engine/render/Camera.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Sparks {
    spire_test::TestWorld world;
    RenderSystem rs{world};
    ParticleBurst* burst;
    Sparks() {
        world.CreateNode("camera")->AddComponent<Camera>(); // 100 pixels per unit, origin at (540, 960)
        Node* n = world.CreateNode("sparks");
        n->SetLocalPosition({1, 0, 0});
        burst = n->AddComponent<ParticleBurst>();
        burst->count = 8;
        burst->lifetime = 1;
        burst->spreadDegrees = 0; // straight up
        burst->speedMin = burst->speedMax = 5;
        burst->gravity = 10;
        burst->startSize = burst->endSize = 0.1f;
    }
    // Pixel height and alpha of the first drawn spark.
    bool First(float& y, int& alpha) {
        DrawList list;
        rs.Collect(list, false);
        for (std::uint32_t i : list.order) {
            const DrawItem& item = list.items[i];
            if (item.node != burst->node() || item.vertexCount == 0) continue;
            y = (item.corners[1] + item.corners[5]) / 2;
            alpha = list.vertices[item.firstVertex].color.a;
            return true;
        }
        return false;
    }
};

TEST(RenderParticles, ABurstRisesFallsFadesAndEnds) {
    Sparks s;
    s.world.Step();
    EXPECT_FALSE(s.burst->IsPlaying());
    s.burst->Play();
    EXPECT_EQ(s.burst->AliveCount(), 8);
    float y0 = 0, y1 = 0, y2 = 0;
    int a0 = 0, a1 = 0, a2 = 0;
    ASSERT_TRUE(s.First(y0, a0));
    EXPECT_NEAR(y0, 960, 0.5f) << "starts at the emitter";
    s.world.RunFor(0.5f); // at the top of its flight: 5 units/s against 10 units/s²
    ASSERT_TRUE(s.First(y1, a1));
    s.world.RunFor(0.3f);
    ASSERT_TRUE(s.First(y2, a2));
    EXPECT_LT(y1, y0 - 100) << "rose more than a unit";
    EXPECT_GT(y2, y1) << "then falls";
    EXPECT_GT(a0, a1);
    EXPECT_GT(a1, a2) << "fades with age";
    s.world.RunFor(0.3f);
    EXPECT_FALSE(s.burst->IsPlaying()) << "gone after its lifetime";
    float y;
    int a;
    EXPECT_FALSE(s.First(y, a));
}

TEST(RenderParticles, StopClearsAndTheGameClockDrivesThem) {
    Sparks s;
    s.burst->Play();
    s.world.clock().SetTimeScale(0);
    s.world.RunFor(2);
    EXPECT_EQ(s.burst->AliveCount(), 8) << "paused with the game";
    s.burst->unscaledTime = true; // an effect of a panel shown over the paused game
    s.world.RunFor(1.1f);
    EXPECT_FALSE(s.burst->IsPlaying());

    s.burst->Play();
    s.burst->Play(); // a second burst adds to the first
    EXPECT_EQ(s.burst->AliveCount(), 16);
    s.burst->Stop();
    EXPECT_FALSE(s.burst->IsPlaying());
}

} // namespace
} // namespace engine
