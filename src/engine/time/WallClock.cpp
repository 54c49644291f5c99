/*
 * Turns date text into a calendar time and keeps a clock that can be moved to it. Text is split
 * into fields and range-checked, then mktime turns the fields into a time point in the machine's
 * zone. Once StartAt has stored a start and the realtime reading of that moment, Now adds the real
 * time passed since; until then it returns the system clock.
 */
#include "engine/time/WallClock.h"

#include "engine/time/Clock.h"

#include <cstring>
#include <ctime>

namespace engine {

namespace {

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

/// `count` digits at `text`, or -1.
int Digits(const char* text, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::optional<LocalDateTime> ParseLocalDateTime(const char* text) {
    // YYYY-MM-DDTHH:MM, exactly.
    if (!text || std::strlen(text) != 16) return std::nullopt;
    if (text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') || text[13] != ':')
        return std::nullopt;
    // A field holding a non-digit becomes -1, which the range checks below reject.
    LocalDateTime t{Digits(text, 4), Digits(text + 5, 2), Digits(text + 8, 2), Digits(text + 11, 2),
                    Digits(text + 14, 2)};
    if (t.year < 1970 || t.month < 1 || t.month > 12 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59)
        return std::nullopt;
    // The month must already be known to be 1 to 12, because DaysIn indexes its table with it.
    // 2023-02-29 fails here, 2024-02-29 passes.
    if (t.day < 1 || t.day > DaysIn(t.year, t.month)) return std::nullopt;
    return t;
}

std::chrono::system_clock::time_point ToTimePoint(const LocalDateTime& local) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so December 2026 is stored as 126 and 11.
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_isdst = -1; // whatever daylight saving the zone has on that date
    return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

WallClock::TimePoint WallClock::Now() const {
    if (!start_) return std::chrono::system_clock::now();
    // Set to 09:30 at realtime 12 s and read at 72 s, this gives 60 s, so 09:31.
    const double passed = clock_.RealtimeSinceStartup() - startRealtime_;
    return *start_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                         std::chrono::duration<double>(passed));
}

void WallClock::StartAt(TimePoint at) {
    start_ = at;
    startRealtime_ = clock_.RealtimeSinceStartup();
}

} // namespace engine
