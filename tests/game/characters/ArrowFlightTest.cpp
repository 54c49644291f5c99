#include "game/characters/ArrowFlight.h"

#include <gtest/gtest.h>

namespace {

// Flies frame by frame at 60 frames per second until the arrow strikes; returns the frames flown.
int FlyUntilStrike(ArrowFlight& arrow, float targetX, float scale) {
    for (int frame = 1; frame < 10000; ++frame)
        if (arrow.Step(1.0f / 60.0f, targetX, scale)) return frame;
    return -1;
}

TEST(ArrowFlight, DurationIsATenthOfASecondPerUnit) {
    ArrowFlight arrow;
    EXPECT_FLOAT_EQ(arrow.GetDuration({0, 0}, {3, 4}), 0.6f);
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
        const float reach = std::abs(c.targetX) - 0.5f * c.scale;
        const float flown = std::abs(arrow.position.x);
        const float perFrame = std::abs(c.targetX) / arrow.duration / 60.0f;
        EXPECT_GE(flown, reach) << c.targetX;
        EXPECT_LT(flown, reach + perFrame + 1e-4f) << "strikes in the first frame past the reach " << c.targetX;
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
        arrow.position += arrow.velocity * (1.0f / 600);
        arrow.velocity.y += arrow.acceleration * (1.0f / 600);
    }
    EXPECT_NEAR(arrow.position.x, 6, 1e-3f);
    EXPECT_NEAR(arrow.position.y, 2 + 1.5f, 0.02f);
}

TEST(ArrowFlight, ShotFromTooCloseStrikesAtOnceWithoutFlyingOff) {
    for (float dx : {0.0f, 0.3f, -0.3f}) {
        ArrowFlight arrow;
        arrow.GetDuration({0, 0}, {dx, 0});
        arrow.Launch({0, 0, 0}, {dx, 0, 0}, 1);
        EXPECT_TRUE(arrow.Step(1.0f / 60.0f, dx, 1)) << dx;
        EXPECT_TRUE(std::isfinite(arrow.position.x) && std::isfinite(arrow.position.y)) << dx;
    }
}

} // namespace
