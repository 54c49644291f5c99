/*
 * Connects the stored week to the panel and the home screen's dot. Both CheckNotifi and
 * refreshPanel read the week, let the daily_bonus rules judge it against today's number, store
 * what changed and keep the answer in canGetBonus. A claim relies on that flag, pays through the
 * day's button, stores the new week and then refreshes the panel from the store.
 */
#include "game/meta/DailyBonus.h"

#include "engine/io/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/presentation/ClosePanel.h"

#include <charconv>
#include <chrono>
#include <string>

namespace {

// A stored day that is not a number (a hand-edited or damaged store) counts as never: the week starts
// again rather than stopping the home screen.
std::int64_t ReadDay(engine::Preferences& prefs, const char* key) {
    const std::string text = prefs.GetString(key, "");
    std::int64_t day = 0;
    if (text.empty()) return 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), day);
    // Parsing stops at the first character that is no digit, so "12x" would yield 12 without an
    // error; the end check turns such text away as well.
    if (fault != std::errc() || end != text.data() + text.size()) {
        engine::Log::Warning(std::string("daily bonus: the stored \"") + key + "\" is not a day number ('" +
                             text + "'); read as never");
        return 0;
    }
    return day;
}

} // namespace

// Whatever the store holds, the streak handed on lies in 0 to 7. The correction is made in memory
// only: Store writes the streak when the rules change it from this value.
daily_bonus::Week DailyBonus::StoredWeek() {
    engine::Preferences& prefs = world()->prefs();
    daily_bonus::Week week;
    week.streak = prefs.GetInt(StreakKey, 0);
    if (week.streak < 0 || week.streak > 7) {
        engine::Log::Warning("daily bonus: the stored \"bonusStreak\" " + std::to_string(week.streak) +
                             " is outside 0..7; the week starts again");
        week.streak = 0;
    }
    week.lastDayCheck = ReadDay(prefs, LastDayKey);
    week.skinDayTake = ReadDay(prefs, SkinDayKey);
    return week;
}

std::int64_t DailyBonus::Today() const {
    const GameManager* manager = GameManager::instance();
    // Whole days only: a span of 49 hours gives day 2. Without a game manager the day is 0.
    return manager ? std::chrono::duration_cast<std::chrono::days>(manager->span()).count() : 0;
}

// `before` must be the week as read from the store, because a value equal to its counterpart there
// is not written.
void DailyBonus::Store(const daily_bonus::Week& week, const daily_bonus::Week& before) {
    engine::Preferences& prefs = world()->prefs();
    if (week.streak != before.streak) prefs.SetInt(StreakKey, week.streak);
    if (week.lastDayCheck != before.lastDayCheck)
        prefs.SetString(LastDayKey, std::to_string(week.lastDayCheck));
    if (week.skinDayTake != before.skinDayTake) prefs.SetString(SkinDayKey, std::to_string(week.skinDayTake));
}

void DailyBonus::CheckNotifi() {
    const daily_bonus::Week before = StoredWeek();
    const daily_bonus::Notice notice = daily_bonus::CheckNotifi(before, Today());
    Store(notice.week, before);
    canGetBonus = notice.canGetBonus;
    if (engine::Node* dot = notifiObj.get()) dot->SetActive(canGetBonus);
}

void DailyBonus::OnEnable() {
    refreshPanel();
}

DailyBonusBtn* DailyBonus::DayButton(int index, bool outfitOffered) {
    // Index 6 has two buttons sharing one place, and refreshPanel shows one of them at a time; the
    // others are plain coin days.
    if (index == 6 && outfitOffered) return skinDay.get();
    return coinDays[static_cast<std::size_t>(index)].get();
}

void DailyBonus::refreshPanel() {
    const daily_bonus::Week before = StoredWeek();
    const daily_bonus::View view = daily_bonus::Refresh(before, Today());
    Store(view.week, before);
    engine::Log::Info(daily_bonus::LogLine(view.finding));
    canGetBonus = view.canGetBonus;
    // The home screen's dot says the same as the panel at once: after the outfit day (whose payout asks
    // the dots nothing) as after a coin day.
    if (engine::Node* dot = notifiObj.get()) dot->SetActive(canGetBonus);
    if (engine::Button* claim = claimBtn.get()) claim->node()->SetActive(canGetBonus);
    if (DailyBonusBtn* outfit = skinDay.get()) outfit->node()->SetActive(view.outfitOffered);
    if (DailyBonusBtn* seventh = coinDays[6].get()) seventh->node()->SetActive(!view.outfitOffered);
    for (int i = 0; i < 7; ++i) {
        const daily_bonus::DayButton& day = view.days[static_cast<std::size_t>(i)];
        if (DailyBonusBtn* button = DayButton(i, view.outfitOffered))
            button->SetData(day.taken, day.claimable);
    }
}

void DailyBonus::_getBonusToday() {
    const daily_bonus::Week before = StoredWeek();
    const std::int64_t today = Today();
    // canGetBonus comes from the last refresh or dot check, and the claim is refused while it is
    // false.
    const auto claim = daily_bonus::ClaimToday(before, today, canGetBonus);
    if (!claim) return;
    DailyBonusBtn* paid = DayButton(claim->day, claim->outfit);
    // Stored before the payout: the outfit day's payout closes the panel, and the day is taken either way.
    if (claim->outfit) world()->prefs().SetString(SkinDayKey, std::to_string(today));
    if (paid) paid->GetBonus();
    // Still compared with the week read at the start, so a claim on day 101 with streak 2 writes
    // streak 3 and last day 101.
    Store(claim->week, before);
    canGetBonus = false;
    if (engine::Button* button = claimBtn.get()) button->node()->SetActive(false);
    // Reads the claimed week back: its last day is now today, so the paid day shows as received
    // and no button is claimable.
    refreshPanel();
}

void DailyBonus::Hide() {
    if (ClosePanel* closer = node()->GetComponent<ClosePanel>()) {
        closer->_close();
    } else {
        node()->SetActive(false);
    }
}
