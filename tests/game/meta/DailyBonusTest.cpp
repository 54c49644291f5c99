// The daily bonus panel on the home screen across days (the calendar set as `--now` sets it), through the
// pointer: the dot, the three findings the panel logs, coin days paid as a shower to the home counter, the
// outfit of the seventh day owned and worn at once, the seventh coin day of the next week, a missed day.
// After each day the save file, read back by the save tool, agrees with the record and the screen.
#include "game/meta/DailyBonus.h"
#include "game/meta/HomeGame.h"
#include "game/meta/ShopCatalogue.h"

#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <string>

using spire_test::HomeGame;

namespace {

bool Shown(engine::Node* node) {
    return node && node->ActiveInHierarchy();
}

enum class Press { Nothing, ClaimButton, TodaysDay };

struct Day {
    int date;          // day of March 2026
    const char* found; // the panel's log line as it opens
    Press press;
    const char* received; // the days shown received afterwards, "1234567" / "O" for the outfit day
    bool outfitInSeventhPlace;
};

std::string Received(HomeGame& game, bool outfitDay) {
    std::string out;
    for (int d = 1; d <= 7; ++d) {
        engine::Node* day = game.Find(d == 7 && outfitDay ? "OutfitDay" : "Day" + std::to_string(d));
        if (Shown(day) && Shown(day->FindChild("Received"))) out += d == 7 && outfitDay ? 'O' : char('0' + d);
    }
    return out;
}

} // namespace

TEST(DailyBonus, AWeekOfVisitsPaysItsDaysTheOutfitOnceAndAMissedDayStartsAgain) {
    const ShopCatalogue shop = *ShopCatalogue::Load();
    const Day days[] = {
        {1, "reset streak", Press::ClaimButton, "1", true},
        {1, "today checked", Press::Nothing, "1", true}, // the same day again
        {2, "today bonus avaiable", Press::TodaysDay, "12", true},
        {3, "today bonus avaiable", Press::ClaimButton, "123", true},
        {4, "today bonus avaiable", Press::ClaimButton, "1234", true},
        {5, "today bonus avaiable", Press::ClaimButton, "12345", true},
        {6, "today bonus avaiable", Press::ClaimButton, "123456", true},
        {7, "today bonus avaiable", Press::ClaimButton, "123456O", true}, // the outfit
        {8, "today bonus avaiable", Press::ClaimButton, "1", false},      // a new week; day 7 pays coins now
        {10, "reset streak", Press::ClaimButton, "1", false},             // the 9th missed
    };
    HomeGame game({2026, 3, 1, 9, 0});
    std::int32_t expectedCoins = 0;
    int streak = 0;
    for (const Day& day : days) {
        SCOPED_TRACE("1 March + " + std::to_string(day.date - 1) + " days");
        game.Revisit({2026, 3, day.date, 9, 0});
        const bool claimable = day.press != Press::Nothing;
        EXPECT_EQ(Shown(game.Find("DailyBonusButton")->FindChild("Dot")), claimable) << "the dot";
        {
            engine::LogCapture log;
            game.Tap("DailyBonusButton");
            game.world.RunFor(0.5f);
            EXPECT_TRUE(log.Contains(day.found)) << log.Text();
        }
        EXPECT_EQ(Shown(game.Find("ClaimButton")), claimable);
        EXPECT_EQ(Shown(game.Find("OutfitDay")), day.outfitInSeventhPlace);
        EXPECT_EQ(Shown(game.Find("Day7")), !day.outfitInSeventhPlace);
        if (!claimable) {
            game.Tap("Day2"); // not today's: nothing happens
            game.world.RunFor(0.5f);
        }
        streak = day.date - (day.date >= 10 ? 10 : day.date >= 8 ? 8 : 1); // days already claimed this week
        const bool outfitDay = claimable && streak == 6 && day.outfitInSeventhPlace;
        const std::size_t earnedBefore = game.Events("earn_virtual_currency").size();
        if (day.press == Press::ClaimButton) game.Tap("ClaimButton");
        if (day.press == Press::TodaysDay) game.Tap("Day" + std::to_string(streak + 1));
        game.world.RunFor(1.7f); // the shower lands and the dots are looked at again
        if (claimable && !outfitDay) expectedCoins += shop.bonusCoins[static_cast<std::size_t>(streak)];
        EXPECT_EQ(game.record().Coin(), expectedCoins);
        const auto earned = game.Events("earn_virtual_currency");
        EXPECT_EQ(earned.size(), earnedBefore + (claimable && !outfitDay ? 1 : 0));
        if (claimable && !outfitDay) {
            EXPECT_EQ(earned.back()[1]["value"], shop.bonusCoins[static_cast<std::size_t>(streak)]);
            EXPECT_EQ(earned.back()[2]["value"], "dailybonus");
        }
        EXPECT_FALSE(Shown(game.Find("DailyBonusButton")->FindChild("Dot"))) << "nothing waits after a claim";
        if (outfitDay) {
            EXPECT_EQ(game.Find("DailyBonusPanel"), nullptr) << "the outfit closes the panel";
            EXPECT_EQ(game.record().CurrentSkin(), shop.bonusOutfit);
            EXPECT_TRUE(game.record().WasItBought(EDecor::PLAYER, shop.bonusOutfit));
            EXPECT_EQ(Home::instance()->playerDecor->skeleton->skeleton()->GetSkin()->Name(),
                      shop.skins[static_cast<std::size_t>(shop.bonusOutfit)]);
            game.Tap("DailyBonusButton");
            game.world.RunFor(0.5f);
        }
        EXPECT_EQ(Received(game, day.outfitInSeventhPlace), day.received);
        EXPECT_FALSE(Shown(game.Find("ClaimButton"))) << "no second claim today";
        game.Tap("DailyBonusPanelClose");
        game.world.RunFor(0.5f);
        EXPECT_EQ(game.SavedByTheSaveTool(), game.RecordAsJson());
    }
    EXPECT_EQ(game.world.prefs().GetInt(DailyBonus::StreakKey), 1);
}
