/*
 * Checks an arrow's flight, first as bare arithmetic and then on the component that moves a board
 * node with it. In both, the planned time is asked for before the launch, since it sets the
 * flight's speed. Stepping then carries the arrow until it is within half a scale of the target's
 * x. On the board, the strike also wounds the target and switches the arrow's node off.
 */
#include "game/characters/ArrowFlight.h"

#include "engine/scene/Node.h"
#include "game/characters/MuiTen.h"
#include "game/characters/SlotObject.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Flies frame by frame at 60 frames per second until the arrow strikes; returns the frames flown.
int FlyUntilStrike(ArrowFlight& arrow, float targetX, float scale) {
    // The cap, nearly three minutes of flight, turns an arrow that never strikes into a -1 for the
    // caller to check instead of an endless loop.
    for (int frame = 1; frame < 10000; ++frame)
        if (arrow.Step(1.0f / 60.0f, targetX, scale)) return frame;
    return -1;
}

TEST(ArrowFlight, DurationIsATenthOfASecondPerUnit) {
    ArrowFlight arrow;
    EXPECT_FLOAT_EQ(arrow.GetDuration({0, 0}, {3, 4}), 0.6f);
    // The distance is 5, so the stored flight time is 0.5 s, while the returned value is 0.1 s
    // longer.
    EXPECT_FLOAT_EQ(arrow.duration, 0.5f);
}

TEST(ArrowFlight, StrikesHalfAScaleBeforeTheTargetFromEitherSide) {
    struct Case {
        float targetX, scale;
    };
    for (auto c : {Case{5, 1}, Case{-5, 1}, Case{4, 1.5f}, Case{-3, 0.5f}}) {
        ArrowFlight arrow;
        arrow.GetDuration({0, 0}, {c.targetX, 0});
        arrow.Launch({0, 0, 0}, {c.targetX, 0, 0}, c.scale);
        EXPECT_EQ(arrow.moveDir, c.targetX > 0 ? 1.0f : -1.0f);
        const int frames = FlyUntilStrike(arrow, c.targetX, c.scale);
        ASSERT_GT(frames, 0) << c.targetX;
        // With the target at 5 and scale 1 the reach is 4.5. Five units in 0.5 s is about 0.167 a
        // frame, so the arrow must stop between 4.5 and 4.667.
        const float reach = std::abs(c.targetX) - 0.5f * c.scale;
        const float flown = std::abs(arrow.position.x);
        const float perFrame = std::abs(c.targetX) / arrow.duration / 60.0f;
        EXPECT_GE(flown, reach) << c.targetX;
        EXPECT_LT(flown, reach + perFrame + 1e-4f)
            << "strikes in the first frame past the reach " << c.targetX;
    }
}

TEST(ArrowFlight, ArcEndsOneScaleAboveTheTarget) {
    ArrowFlight arrow;
    const engine::Vec3 from{0, 1, 0}, target{6, 2, 0};
    arrow.GetDuration(from.XY(), target.XY());
    arrow.Launch(from, target, 1.5f);
    // Without the strike test: after the planned time under the arrow's own gravity.
    const int frames = static_cast<int>(std::round(arrow.duration * 600));
    for (int i = 0; i < frames; ++i) {
        // Position moves on the old velocity before gravity changes it, so the height drifts
        // slightly from the exact parabola; the 0.02 allowed on y covers that.
        arrow.position += arrow.velocity * (1.0f / 600);
        arrow.velocity.y += arrow.acceleration * (1.0f / 600);
    }
    EXPECT_NEAR(arrow.position.x, 6, 1e-3f);
    EXPECT_NEAR(arrow.position.y, 2 + 1.5f, 0.02f);
}

TEST(ArrowFlight, ShotFromTooCloseStrikesAtOnceWithoutFlyingOff) {
    // Each offset is inside the half-scale reach of 0.5, so the first step must strike. At 0 there
    // is no distance to derive a speed from, yet the position must stay finite.
    for (float dx : {0.0f, 0.3f, -0.3f}) {
        ArrowFlight arrow;
        arrow.GetDuration({0, 0}, {dx, 0});
        arrow.Launch({0, 0, 0}, {dx, 0, 0}, 1);
        EXPECT_TRUE(arrow.Step(1.0f / 60.0f, dx, 1)) << dx;
        EXPECT_TRUE(std::isfinite(arrow.position.x) && std::isfinite(arrow.position.y)) << dx;
    }
}

} // namespace

namespace {

// The arrow as the board uses it, aimed at a plain occupant of power 10 five units to either side.
TEST(MuiTen, FliesUprightAlongItsArcAndWoundsByTheCarriedPowersMagnitude) {
    struct Case {
        float targetX;
        int carried;
    };
    for (const Case c : {Case{5, 4}, Case{-5, -4}}) {
        spire_test::TestWorld world;
        engine::Node* arrowNode = world.CreateNode("Arrow");
        auto* arrow = arrowNode->AddComponent<MuiTen>();
        arrowNode->SetActive(false);
        engine::Node* targetNode = world.CreateNode("Monster");
        targetNode->SetWorldPosition({c.targetX, 0, 0});
        auto* monster = targetNode->AddComponent<SlotObject>();
        monster->damage = 10;

        arrow->getDuration({0, 0}, {c.targetX, 0});
        arrow->SetData({0, 0, 0}, monster, c.carried);
        const std::string what = "at " + std::to_string(c.targetX);
        // Carried powers of 4 and -4 both become -4, which takes the monster from 10 to 6 in
        // either case.
        EXPECT_EQ(arrow->damage, -4) << what;
        int frames = 0;
        while (arrowNode->ActiveSelf() && frames < 600) {
            // The picture's x axis points along the flight and its top stays up, whichever way it flies.
            const engine::Mat4 m = arrowNode->LocalToWorld();
            const engine::Vec3 along = m.TransformVector({1, 0, 0});
            const engine::Vec3 top = m.TransformVector({0, 1, 0});
            const engine::Vec3 v = arrow->flight.velocity;
            EXPECT_NEAR(std::atan2(along.y, along.x), std::atan2(v.y, v.x), 0.2f)
                << what << " frame " << frames;
            // A leftward arrow turned by half a circle would point the right way but hang upside
            // down, and this check rules that out.
            EXPECT_GT(top.y, 0) << what << " frame " << frames;
            world.Step();
            ++frames;
        }
        EXPECT_FALSE(arrowNode->ActiveSelf()) << what << ": it struck and turned dormant";
        EXPECT_EQ(monster->damage, 6) << what;
    }
}

} // namespace
