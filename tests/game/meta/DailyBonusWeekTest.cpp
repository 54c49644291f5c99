// The bonus week as a table of days, over the plain rules: consecutive claims, a missed day, the seventh
// claim, the outfit day taken once and the seventh coin day of later weeks, a clock set back, and the dot's
// check, which applies the same resets.
#include "game/meta/DailyBonusWeek.h"

#include <gtest/gtest.h>

#include <string>

using namespace daily_bonus;

namespace {

constexpr std::int64_t kDay = 1800; // a day number well past 1 January 2022

/// The buttons as text, one letter a day: T taken, C claimable, . neither; an outfit day in capitals
/// becomes lower case (o: the outfit day waiting, x: the outfit day taken, c: the outfit day claimable).
std::string Marks(const View& view) {
    std::string out;
    for (const DayButton& d : view.days)
        out += d.taken       ? (d.outfit ? 'x' : 'T')
               : d.claimable ? (d.outfit ? 'c' : 'C')
                             : (d.outfit ? 'o' : '.');
    return out;
}

struct Step {
    const char* what;
    std::int64_t day; // days after kDay
    Finding finding;
    const char* marks; // as the panel opens that day
    bool claims;       // the player claims
    const char* after; // the marks after the claim (or the same when none)
    bool outfitPaid = false;
};

void Play(const char* scenario, Week week, std::initializer_list<Step> steps) {
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(scenario) + ": " + s.what);
        const std::int64_t today = kDay + s.day;
        const View open = Refresh(week, today);
        EXPECT_EQ(open.finding, s.finding);
        EXPECT_EQ(Marks(open), s.marks);
        EXPECT_EQ(CheckNotifi(week, today).canGetBonus, open.canGetBonus) << "the dot is lit exactly then";
        EXPECT_EQ(CheckNotifi(week, today).week, open.week) << "the dot's check applies the same reset";
        week = open.week;
        const auto claim = ClaimToday(week, today, open.canGetBonus);
        ASSERT_EQ(claim.has_value(), s.claims) << "only a claimable day pays";
        if (claim) {
            EXPECT_EQ(claim->day, week.streak);
            EXPECT_EQ(claim->outfit, s.outfitPaid);
            week = claim->week;
            EXPECT_EQ(week.lastDayCheck, today);
        }
        const View after = Refresh(week, today);
        EXPECT_EQ(Marks(after), s.after);
        EXPECT_FALSE(after.canGetBonus) << "no second claim the same day";
        EXPECT_FALSE(ClaimToday(after.week, today, after.canGetBonus).has_value());
    }
}

} // namespace

TEST(DailyBonusWeek, FiveDaysInARowThenAMissedDayStartsTheWeekAgain) {
    Play("a first visit", Week{},
         {
             {"first day", 0, Finding::Reset, "C.....o", true, "T.....o"},
             {"the same day, later", 0, Finding::Checked, "T.....o", false, "T.....o"},
             {"day 2", 1, Finding::Available, "TC....o", true, "TT....o"},
             {"day 3", 2, Finding::Available, "TTC...o", true, "TTT...o"},
             {"day 4", 3, Finding::Available, "TTTC..o", true, "TTTT..o"},
             {"day 5", 4, Finding::Available, "TTTTC.o", true, "TTTTT.o"},
             {"day 6 missed, back on day 7", 6, Finding::Reset, "C.....o", true, "T.....o"},
         });
}

TEST(DailyBonusWeek, TheSeventhClaimGivesTheOutfitOnceAndCoinsInLaterWeeks) {
    Play("a full week", Week{5, kDay - 1, 0},
         {
             {"day 6", 0, Finding::Available, "TTTTTCo", true, "TTTTTTo"},
             {"day 7: the outfit", 1, Finding::Available, "TTTTTTc", true, "TTTTTTx", true},
             {"the same day: all seven received", 1, Finding::Checked, "TTTTTTx", false, "TTTTTTx"},
             {"the next day a new week, the seventh a coin day", 2, Finding::Available, "C......", true,
              "T......"},
         });
    Play("a later week", Week{6, kDay - 1, kDay - 30},
         {
             {"day 7 pays coins", 0, Finding::Available, "TTTTTTC", true, "TTTTTTT", false},
             {"the day after", 1, Finding::Available, "C......", true, "T......"},
         });
}

TEST(DailyBonusWeek, AClockSetBackOrAStoredWeekOutOfRangeStartsAgain) {
    Play("a clock set back", Week{3, kDay + 5, 0},
         {
             {"three days before the last claim", 2, Finding::Reset, "C.....o", true, "T.....o"},
         });
    // A complete week stored for yesterday: today is a new week.
    Play("a complete week", Week{7, kDay - 1, kDay - 1},
         {
             {"the day after", 0, Finding::Available, "C......", true, "T......"},
         });
    EXPECT_FALSE(ClaimToday(Week{7, kDay - 1, 0}, kDay, true).has_value())
        << "a complete week pays no eighth";
}
