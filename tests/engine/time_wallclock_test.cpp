// The calendar clock: the local dates `--now` accepts, and a set clock running on with the world's time.
#include "engine/time/WallClock.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(WallClock, AcceptsOnlyRealLocalDatesToTheMinute) {
    // The pairs sit on either side of a rule: 2000 is a leap year because 400 divides it, 1900 is
    // not. A lower-case t is accepted as separator but a space is not, and fields must have their
    // full width, with no sign and no seconds.
    const struct {
        const char* text;
        std::optional<LocalDateTime> want;
    } cases[] = {
        {"2026-12-24T09:30", LocalDateTime{2026, 12, 24, 9, 30}},
        {"2024-02-29T00:00", LocalDateTime{2024, 2, 29, 0, 0}},
        {"2000-02-29t23:59", LocalDateTime{2000, 2, 29, 23, 59}},
        {"2026-02-29T10:00", std::nullopt},
        {"1900-02-29T10:00", std::nullopt},
        {"2026-04-31T10:00", std::nullopt},
        {"2026-13-01T10:00", std::nullopt},
        {"2026-00-10T10:00", std::nullopt},
        {"2026-01-10T24:00", std::nullopt},
        {"2026-01-10T10:60", std::nullopt},
        {"2026-01-10 10:00", std::nullopt},
        {"2026-1-10T10:00", std::nullopt},
        {"2026-01-10T10:00:00", std::nullopt},
        {"+026-01-10T10:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseLocalDateTime(c.text), c.want);
    }
    // A null text is refused like a malformed one, without being read.
    EXPECT_EQ(ParseLocalDateTime(nullptr), std::nullopt);
}

TEST(WallClock, ASetClockRunsOnWithTheWorldsRealTime) {
    spire_test::TestWorld world;
    // One minute before midnight on a fixed date, so the result does not depend on the day the
    // test runs.
    const auto start = ToTimePoint({2026, 3, 1, 23, 59});
    world.wallClock().StartAt(start);
    EXPECT_TRUE(world.wallClock().IsSet());
    // Exact equality holds because a set clock moves with the world's steps, and none has been
    // taken yet.
    EXPECT_EQ(world.wallClock().Now(), start);
    world.clock().SetTimeScale(0); // a paused game still lives through the day
    world.Step(120);
    const auto passed =
        std::chrono::duration_cast<std::chrono::milliseconds>(world.wallClock().Now() - start);
    // 120 default steps make 2 s, so a step is 1/60 s; the tolerance of 1 ms absorbs rounding in
    // the summed frame times.
    EXPECT_NEAR(static_cast<double>(passed.count()), 2000.0, 1.0);
    world.wallClock().UseSystemClock();
    EXPECT_FALSE(world.wallClock().IsSet());
}

} // namespace
} // namespace engine
