#pragma once
// The calendar clock the game reads for dates (its day counters). It is the system clock unless a run
// sets it to a chosen local date and time, from which it then advances with the world's real time, so a
// tester can open the game on any day.
#include <chrono>
#include <optional>

namespace engine {

class Clock;

/// A local calendar date and time to the minute, as `--now YYYY-MM-DDTHH:MM` gives it.
struct LocalDateTime {
    int year = 2022;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    bool operator==(const LocalDateTime&) const = default;
};

/// Parses "2026-12-24T09:30": a real calendar date from year 1970 to 9999, hours 00-23, minutes 00-59.
std::optional<LocalDateTime> ParseLocalDateTime(const char* text);
/// The moment of a local date and time in this machine's time zone.
std::chrono::system_clock::time_point ToTimePoint(const LocalDateTime& local);

class WallClock {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    explicit WallClock(const Clock& clock) : clock_(clock) {}

    /// Now: the system clock, or the set start plus the real time that has passed since it was set.
    TimePoint Now() const;
    /// From now on the clock reads `at`, advancing with the world's real time.
    void StartAt(TimePoint at);
    void UseSystemClock() { start_.reset(); }
    bool IsSet() const { return start_.has_value(); }

  private:
    const Clock& clock_;
    std::optional<TimePoint> start_;
    double startRealtime_ = 0;
};

} // namespace engine
