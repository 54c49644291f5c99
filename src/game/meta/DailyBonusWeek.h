#pragma once
// The seven-day bonus week as plain functions of the stored streak and the day number: which day may be
// claimed today, what each of the seven day buttons shows, and what a claim pays and stores. The panel
// (DailyBonus) keeps the three values in the preferences store and only presents these answers.
#include <array>
#include <cstdint>
#include <optional>

namespace daily_bonus {

/// The three stored values of the week.
struct Week {
    std::int32_t streak = 0;       ///< days claimed in the current week, 0 to 7
    std::int64_t lastDayCheck = 0; ///< day number of the last claim (0: never)
    std::int64_t skinDayTake = 0;  ///< day number the outfit day was claimed on (0: never)
    friend bool operator==(const Week&, const Week&) = default;
};

/// What the panel's refresh found, with the line it logs.
enum class Finding {
    Available, ///< the day after the last claim: "today bonus avaiable"
    Checked,   ///< already claimed today: "today checked"
    Reset,     ///< a day was missed, the first visit or a clock set back: "reset streak"
};
const char* LogLine(Finding finding);

/// One of the week's seven buttons.
struct DayButton {
    bool outfit = false;    ///< the outfit day (seventh place, while it is offered)
    bool taken = false;     ///< received
    bool claimable = false; ///< today's, and may be claimed now
    friend bool operator==(const DayButton&, const DayButton&) = default;
};

/// The panel as it opens (and after each claim): the week with any reset applied, whether today's reward
/// may be claimed, and the seven buttons.
struct View {
    Week week;
    Finding finding = Finding::Reset;
    bool canGetBonus = false;
    bool outfitOffered = false;
    std::array<DayButton, 7> days{};
};
View Refresh(Week week, std::int64_t today);

/// The home screen's check that lights the dot: the week with any reset applied, and whether a claim is
/// possible today.
struct Notice {
    Week week;
    bool canGetBonus = false;
};
Notice CheckNotifi(Week week, std::int64_t today);

/// The outfit day stands in seventh place until it was claimed, and still on the day it was claimed.
bool OutfitOffered(const Week& week, std::int64_t today);

/// A claim: the day paid (0 for day 1 .. 6 for day 7), whether it is the outfit day, and the week stored
/// after it.
struct Claim {
    int day = 0;
    bool outfit = false;
    Week week;
};
/// Today's claim, or nothing when none may be made (already claimed today, or the week is complete).
std::optional<Claim> ClaimToday(Week week, std::int64_t today, bool canGetBonus);

} // namespace daily_bonus
