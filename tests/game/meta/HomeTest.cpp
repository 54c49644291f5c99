// The home screen through the real scene builders, headless: the retention counters across days (the
// calendar set as `--now` sets it) with their user properties, the room drawn from the player's record,
// the hero's outfit and smile, the coin counter and its showers, and the fight button through the pointer
// with and without a next level.
#include "game/meta/Home.h"
#include "game/core/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/meta/CoinFlyPool.h"
#include "game/meta/HomeRetention.h"
#include "game/scenes/Scenes.h"
#include "game/services/ServiceHub.h"

#include "engine/input/Button.h"
#include "engine/input/Input.h"
#include "engine/io/Resources.h"
#include "engine/render/RenderSystem.h"
#include "game/meta/HomeGame.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

using spire_test::HomeGame;
using spire_test::TestWorld;

namespace {

using Properties = HomeRetention::Properties;

// The rows form one chain, not separate cases: each visit starts from the counters the row before
// left, so their order matters. A HomeRetention reads {first day, furthest return, days played}.
// Day 1802 after a first day of 1800 gives a return of 2 on the second day played. The same day
// again, or an earlier one such as 1801, leaves the counters alone and reports no properties.
TEST(HomeRetention, CountsTheFirstVisitTheFurthestReturnAndTheDaysPlayed) {
    const struct {
        const char* what;
        std::int64_t today;
        HomeRetention after;
        Properties properties;
    } visits[] = {
        {"the first visit", 1800, {1800, 0, 1}, {{"retent_type", "0"}, {"days_played", "1"}}},
        {"two days later", 1802, {1800, 2, 2}, {{"retent_type", "2"}, {"days_played", "2"}}},
        {"the same day again", 1802, {1800, 2, 2}, {}},
        {"the next day", 1803, {1800, 3, 3}, {{"retent_type", "3"}, {"days_played", "3"}}},
        {"a clock set back", 1801, {1800, 3, 3}, {}},
    };
    // Default counters stand for a player who has never visited; the first row turns them into
    // {1800, 0, 1}.
    HomeRetention counters;
    for (const auto& v : visits) {
        SCOPED_TRACE(v.what);
        const auto [after, properties] = HomeRetention::Visit(counters, v.today);
        EXPECT_EQ(after, v.after);
        EXPECT_EQ(properties, v.properties);
        counters = after;
    }
}

// Only the day and the hour vary between visits. The month stays March 2026, so two dates differ
// by the difference of their day numbers.
engine::LocalDateTime At(int day, int hour = 10) {
    return {2026, 3, day, hour, 0};
}

/// The picture a holder shows, as its resource path ("room/wall_2"); empty when none.
std::string Shows(const engine::Handle<engine::SpriteRenderer>& holder) {
    const engine::SpriteRenderer* sprite = holder.get();
    if (!sprite || !sprite->sprite) return {};
    const std::string& name = sprite->sprite->Name();
    // Whatever comes before "room/" is cut off, so a name like "art/room/wall_2.png" compares as
    // "room/wall_2". A name without that part is returned whole, which lets a failed comparison
    // print what the holder really shows.
    const std::size_t at = name.find("room/");
    if (at == std::string::npos) return name;
    std::string path = name.substr(at);
    if (path.size() > 4 && path.ends_with(".png")) path.resize(path.size() - 4);
    return path;
}

// Gives the name of the attachment in the slot. The result is empty both when the slot holds
// nothing and when the skeleton has no such slot.
std::string Shown(const engine::SkeletonAnimation& figure, std::string_view slot) {
    const engine::Slot* s = figure.skeleton()->FindSlot(slot);
    return s && s->attachment ? s->attachment->name : std::string();
}

// duration_cast cuts towards zero, so the hours and minutes beyond the last whole day fall away.
std::int64_t DayOf(engine::LocalDateTime t) {
    return std::chrono::duration_cast<std::chrono::days>(
               GameManager::SpanOf(t.year, t.month, t.day, t.hour, t.minute, 0))
        .count();
}

} // namespace

TEST(Home, RetentionFollowsTheDaysTheHomeScreenIsOpenedOn) {
    // Building the game already runs it through to the home screen, so this counts as the first
    // visit.
    HomeGame game(At(1));
    const std::int64_t first = DayOf(At(1));
    EXPECT_EQ(game.Stored(), (HomeRetention{first, 0, 1}));
    EXPECT_EQ(game.world.prefs().GetString(Home::FirstDayKey), std::to_string(first)) << "kept as text";
    EXPECT_EQ(game.UserProperties(), (Properties{{"retent_type", "0"}, {"days_played", "1"}}));

    // The 3rd is two days after the 1st: return 2, second day played. The visit at 23:00 is on the
    // same date and adds nothing. Midnight on the 4th comes only an hour later but is a new date:
    // return 3, third day played.
    game.Revisit(At(3, 8));
    game.Revisit(At(3, 23));
    game.Revisit(At(4, 0));
    EXPECT_EQ(game.Stored(), (HomeRetention{first, 3, 3}));
    // The list is read from the whole analytics log, so it still holds the pairs of earlier
    // visits. Four visits leave three pairs, because the second one on the 3rd reports none.
    EXPECT_EQ(game.UserProperties(), (Properties{{"retent_type", "0"},
                                                 {"days_played", "1"},
                                                 {"retent_type", "2"},
                                                 {"days_played", "2"},
                                                 {"retent_type", "3"},
                                                 {"days_played", "3"}}));
}

// The four decor ids differ from one another, so a holder drawn from the wrong field of the record
// shows the wrong number.
TEST(Home, TheRoomShowsTheRecordsDecorAndTheStatueIdPicksBothStatues) {
    PlayerData::Values record;
    record.currentLevelId = 3;
    record.wall = 2;
    record.chair = 4;
    record.wallHanging = 1;
    record.statue = 3;
    record.currentSkin = 2;
    HomeGame game(At(1), record);
    Home* home = Home::instance();
    ASSERT_NE(home, nullptr);
    // The stored level id counts from zero and the label from one: id 3 reads as level 4.
    EXPECT_EQ(home->levelText->text, "关卡 4");
    EXPECT_EQ(Shows(home->wallSR), "room/wall_2");
    EXPECT_EQ(Shows(home->chairSR), "room/chair_4");
    EXPECT_EQ(Shows(home->wallHanging), "room/hanging_1");
    EXPECT_EQ(Shows(home->statue1SR), "room/statue_3_a");
    EXPECT_EQ(Shows(home->statue2SR), "room/statue_3_b");
    // Every picture a list names must exist as a file, not only the ones this record happens to
    // show.
    for (const auto* list : {&home->wallSpites, &home->chairSprites, &home->wallHangingSprites,
                             &home->statueSprite, &home->statue1Sprites}) {
        EXPECT_GE(list->size(), 5u);
        for (const std::string& picture : *list)
            EXPECT_TRUE(engine::Resources::Find("art/" + picture, ".png")) << picture;
    }

    // One statue id drives two holders, so changing 3 to 1 must change both the "_a" and the "_b"
    // picture.
    game.record().UseDecor(EDecor::STATUE, 1);
    home->RefreshDecor();
    EXPECT_EQ(Shows(home->statue1SR), "room/statue_1_a");
    EXPECT_EQ(Shows(home->statue2SR), "room/statue_1_b");

    engine::SkeletonAnimation* hero = home->playerDecor->skeleton.get();
    ASSERT_NE(hero->skeleton()->GetSkin(), nullptr);
    EXPECT_EQ(hero->skeleton()->GetSkin()->Name(), GameManager::instance()->GetCurrentSkin());
    // The line above compares two values that both come from the game; this one ties them to the
    // stored skin id 2.
    EXPECT_EQ(GameManager::instance()->GetCurrentSkin(), "skin2");
}

TEST(Home, TheHeroSmilesAMomentAfterDressing) {
    HomeGame game(At(1));
    PlayerDecor* decor = Home::instance()->playerDecor.get();
    engine::SkeletonAnimation* hero = decor->skeleton.get();
    decor->LoadSkin();
    EXPECT_EQ(Shown(*hero, PlayerDecor::MouthSlot), PlayerDecor::SmileAttachment);
    EXPECT_EQ(hero->state()->GetCurrent(0).AnimationName(), "idle");
    EXPECT_TRUE(hero->state()->GetCurrent(0).Loop());
    game.world.RunFor(0.65f);
    EXPECT_EQ(Shown(*hero, PlayerDecor::MouthSlot), PlayerDecor::SmileAttachment);
    // With the 0.65 s above this makes 1.55 s since dressing, so the smile must end somewhere
    // between those two moments.
    game.world.RunFor(0.9f);
    EXPECT_EQ(Shown(*hero, PlayerDecor::MouthSlot), "");
}

TEST(Home, FightLeadsToTheNextLevelOrShowsThatEveryLevelIsPlayed) {
    // Level 9000 stands for a player past the last record. Each case builds its own game, so
    // nothing carries over from one to the other.
    const struct {
        const char* what;
        int level;
        bool recordExists;
    } cases[] = {{"a level is left", 0, true}, {"every level played", 9000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerData::Values record;
        record.currentLevelId = c.level;
        HomeGame game(At(1), record);
        game.Tap("FightButton");
        game.world.RunFor(1);
        EXPECT_EQ(game.world.scenes().ActiveSceneIndex(), c.recordExists ? kGameScene : kHomeScene);
        // Find passes over inactive nodes, so a null result means the panel is absent or hidden.
        EXPECT_EQ(game.Find("AllLevelsClearPanel") != nullptr, !c.recordExists);
        if (!c.recordExists) {
            game.Tap("AllLevelsClearClose");
            game.world.RunFor(0.5f);
            EXPECT_EQ(game.Find("AllLevelsClearPanel"), nullptr);
        }
    }
}

TEST(Home, CoinsFlyToTheCounterWhichClimbsAsTheyLand) {
    PlayerData::Values record;
    record.coin = 12400;
    HomeGame game(At(1), record);
    engine::Node* counter = game.Find("CoinCounter");
    ASSERT_NE(counter, nullptr);
    CoinUI* ui = Home::instance()->coinUI.get();
    EXPECT_EQ(ui->coinText->text, "12.400");
    // The shower is aimed at the coin picture beside the number, wherever the layout has put it.
    const engine::Vec3 to = ui->coinImg->node()->WorldPosition();
    CoinFlyPool::instance()->AddCoin(100, {0, 0, 0}, to);
    std::vector<std::int32_t> seen;
    game.world.RunUntil(
        [&] {
            // The condition doubles as a sampler: it notes the coin total whenever it differs from
            // the last one noted. A payment in one lump would leave only two or so values between
            // 12400 and 12500, while a gradual climb leaves many.
            if (seen.empty() || seen.back() != game.record().Coin()) seen.push_back(game.record().Coin());
            return game.record().Coin() == 12500;
        },
        3);
    EXPECT_EQ(ui->coinText->text, "12.500");
    EXPECT_GT(seen.size(), 20u) << "the counter climbs coin by coin";
    game.world.RunFor(0.1f);
    // This reads the stored record rather than the live one, so it shows that the landed coins
    // were also saved.
    auto saved = SaveLoadSystem::Load(PlayerData::SaveKey);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Coin(), 12500);
}

TEST(Home, TheShopAndBonusButtonsOpenTheirPanelsAndTheirDotsShowWhatWaits) {
    HomeGame game(At(1)); // a first start: no coins, today's bonus waiting
    const struct {
        const char* button;
        const char* panel;
        const char* close;
        bool dot;
    } buttons[] = {{"DecorButton", "DecorPanel", "DecorPanelClose", false},
                   {"OutfitButton", "OutfitPanel", "OutfitPanelClose", false},
                   {"DailyBonusButton", "DailyBonusPanel", "DailyBonusPanelClose", true}};
    // All three rows share one game, so each panel has to be closed again before the next button
    // is tapped.
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button);
        engine::Node* button = game.Find(b.button);
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->FindChild("Dot"), nullptr);
        EXPECT_EQ(button->FindChild("Dot")->ActiveSelf(), b.dot);
        EXPECT_EQ(game.Find(b.panel), nullptr);
        game.Tap(b.button);
        game.world.RunFor(0.5f);
        EXPECT_NE(game.Find(b.panel), nullptr);
        game.Tap(b.close);
        game.world.RunFor(0.5f);
        EXPECT_EQ(game.Find(b.panel), nullptr) << "closed again";
    }
}
