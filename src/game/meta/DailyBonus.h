#pragma once
// The daily bonus panel of the home screen: seven day buttons of a week that grows by one claim a day and
// starts again after a missed day; the seventh day gives an outfit the first time and coins afterwards.
// Its three stored values live in the preferences store; the rules are daily_bonus's.
#include "engine/input/Button.h"
#include "engine/scene/Component.h"
#include "game/meta/DailyBonusBtn.h"
#include "game/meta/DailyBonusWeek.h"
#include "game/meta/HomePanel.h"

#include <array>
#include <cstdint>

class DailyBonus : public engine::ComponentOf<DailyBonus>, public HomePanel {
  public:
    /// Preference keys of the week.
    static constexpr const char* StreakKey = "bonusStreak";
    static constexpr const char* LastDayKey = "lastDayCheck";
    static constexpr const char* SkinDayKey = "skinDayTake";
    /// The home screen's dots are looked at again once a payout's coins have landed.
    static constexpr float kDotsAfterPayout = 1.6f;

    /// The seven coin days, day 1 first.
    std::array<engine::Handle<DailyBonusBtn>, 7> coinDays;
    /// The outfit day, in the seventh place until its outfit was taken.
    engine::Handle<DailyBonusBtn> skinDay;
    engine::Handle<engine::Button> claimBtn;
    /// The dot on the home screen's daily bonus button.
    engine::Handle<engine::Node> notifiObj;
    bool canGetBonus = false;

    /// Lights the home screen's dot exactly when today's reward may be claimed (applying a missed day's
    /// reset on the way).
    void CheckNotifi() override;
    /// The claim button and today's day button: pays today's day and marks it received.
    void _getBonusToday();
    /// Closes the panel (with its motion when it has one).
    void Hide();

    /// The week as stored, and today's day number.
    daily_bonus::Week StoredWeek();
    std::int64_t Today() const;

  protected:
    void OnEnable() override;

  private:
    void refreshPanel();
    void Store(const daily_bonus::Week& week, const daily_bonus::Week& before);
    DailyBonusBtn* DayButton(int index, bool outfitOffered);
};
