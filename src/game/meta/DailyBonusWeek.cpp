/*
 * Decides the week from three numbers and today's day, touching no storage: each function takes
 * the week by value or const reference and returns its answer, which the caller must store.
 * Refresh and CheckNotifi apply the same resets, so either may run first.
 */
#include "game/meta/DailyBonusWeek.h"

namespace daily_bonus {

const char* LogLine(Finding finding) {
    switch (finding) {
    case Finding::Available:
        return "today bonus avaiable";
    case Finding::Checked:
        return "today checked";
    case Finding::Reset:
        break;
    }
    return "reset streak";
}

bool OutfitOffered(const Week& week, std::int64_t today) {
    return week.skinDayTake == 0 || week.skinDayTake == today;
}

View Refresh(Week week, std::int64_t today) {
    View view;
    // Last claim on day 100: day 101 gives 1 and continues the week, day 100 gives 0, and day 103
    // or day 99 resets it.
    const std::int64_t d = today - week.lastDayCheck;
    if (d == 1) {
        if (week.streak == 7) week.streak = 0; // the day after a complete week starts a new one
        view.finding = Finding::Available;
        view.canGetBonus = true;
    } else if (d == 0) {
        view.finding = Finding::Checked;
        view.canGetBonus = false;
    } else {
        week.streak = 0;
        view.finding = Finding::Reset;
        view.canGetBonus = true;
    }
    view.week = week;
    view.outfitOffered = OutfitOffered(week, today);
    for (int i = 0; i < 7; ++i) {
        DayButton& button = view.days[static_cast<std::size_t>(i)];
        button.outfit = i == 6 && view.outfitOffered;
        button.taken = i < week.streak;
        // The streak doubles as the index of the next day: at 2, buttons 0 and 1 are taken and
        // button 2 is claimable.
        button.claimable = i == week.streak && view.canGetBonus;
    }
    return view;
}

Notice CheckNotifi(Week week, std::int64_t today) {
    if (week.lastDayCheck == today) return Notice{week, false};
    if (today - week.lastDayCheck != 1 || week.streak == 7) week.streak = 0;
    return Notice{week, true};
}

std::optional<Claim> ClaimToday(Week week, std::int64_t today, bool canGetBonus) {
    // A streak of 7 has no button left; Refresh or CheckNotifi brings it to 0 the next day.
    if (!canGetBonus || week.streak < 0 || week.streak > 6) return std::nullopt;
    Claim claim;
    claim.day = week.streak;
    claim.outfit = week.streak == 6 && OutfitOffered(week, today);
    if (claim.outfit) week.skinDayTake = today;
    week.streak += 1;
    week.lastDayCheck = today;
    claim.week = week;
    return claim;
}

} // namespace daily_bonus
