// How a level ends on the board, played through the pointer in the game scene: a victory raises and
// saves the level, frames the hero, opens the victory panel and reports in order; a defeat opens the
// defeat panel and reports its fail count; the replay waits for the hero; the skip needs a watched
// advertisement and refuses to go past the last level; the fifth victory of a visit sends the player home.
#include "game/board/Tutorial.h"
#include "game/meta/OutcomeScene.h"

#include <gtest/gtest.h>

namespace {

using outcome_test::Json;
using outcome_test::kLoseRecord;
using outcome_test::kWinRecord;
using outcome_test::OutcomeScene;
using Scene = OutcomeScene;

engine::Vec3 WorldOf(const Slot* s) {
    return s->node()->WorldPosition();
}

/// Within a hundredth of a world unit: the blocks may still settle after the frame that ended the level.
void ExpectNear(engine::Vec3 actual, engine::Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f);
    EXPECT_NEAR(actual.y, expected.y, 0.01f);
    EXPECT_NEAR(actual.z, expected.z, 0.01f);
}

TEST(LevelOutcome, AWonLevelIsSavedFramedPaidAndReportedInOrder) {
    OutcomeScene game(0, kWinRecord);
    Tower* tower = game.tower();
    const int coins = game.record().Coin();
    ASSERT_TRUE(game.PlayTheMove());
    ASSERT_TRUE(tower->checkWin());
    // The frame in which the level was won has just run: the clock still reads its time.
    const double played = game.world().clock().Time() - static_cast<double>(tower->timePlayed);
    const int heroPower = tower->player->damage;

    EXPECT_EQ(tower->currentLevelId, board_test::kTestLevel) << "the board keeps the number of the level won";
    EXPECT_EQ(game.record().CurrentLevelId(), board_test::kTestLevel + 1);
    EXPECT_EQ(outcome_test::Saved().currentLevelId, board_test::kTestLevel + 1);
    EXPECT_FALSE(tower->wait);

    engine::Camera* framing = tower->playerCamera.get();
    ASSERT_NE(framing, nullptr);
    EXPECT_TRUE(framing->node()->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(framing->orthographicSize, 2 * tower->scaleRatio);
    ExpectNear(framing->node()->WorldPosition(),
               tower->player->node()->WorldPosition() + engine::Vec3{0, 1.5f, -10});

    ASSERT_TRUE(tower->victoryUI->node()->ActiveSelf()) << "no princess: the panel opens at once";
    EXPECT_EQ(tower->levelStreak, 1);
    EXPECT_EQ(game.record().Coin(), coins + 100);
    EXPECT_EQ(outcome_test::Saved().coin, coins + 100);

    const std::vector<Json> events{
        Scene::Event("checkpoint_090"), // level 900 is the ninetieth tenth
        Scene::Event("earn_virtual_currency", {Scene::Text("virtual_currency_name", "coin"),
                                               Scene::Int("value", 100), Scene::Text("source", "levelpass")}),
        Scene::Event("level_complete", {Scene::Text("level", "900"), Scene::Double("timeplayed", played)}),
    };
    EXPECT_EQ(game.OutcomeEvents(), events);
    const auto properties = game.Analytics("user_property");
    ASSERT_FALSE(properties.empty());
    EXPECT_EQ(properties.back(), (Json{{"type", "user_property"}, {"name", "level"}, {"value", "901"}}));
    const std::vector<Json> attribution{
        Json{{"type", "event"},
             {"name", "af_level_achieved"},
             {"params", {{"af_level", "900"}, {"af_score", std::to_string(heroPower)}}}},
    };
    EXPECT_EQ(game.OutcomeAttribution(), attribution) << "level 900 reports no tutorial completion";

    // The board stays won: no drag is taken and nothing else is laid out.
    game.world().RunFor(3);
    EXPECT_TRUE(tower->finished);
    EXPECT_EQ(tower->currentLevelId, board_test::kTestLevel);
}

TEST(LevelOutcome, AFreedPrincessIsFramedAndThePanelWaitsForHerScene) {
    OutcomeScene game(3); // the hero, a monster of 3 and the princess, each a row higher
    Tower* tower = game.tower();
    game.DragBlock(0, 0.9f);
    ASSERT_TRUE(game.world().RunUntil([&] { return !tower->locked || tower->finished; }, 20));
    ASSERT_FALSE(tower->finished);
    game.DragBlock(1, 0.9f);
    ASSERT_TRUE(game.world().RunUntil([&] { return tower->finished; }, 20));
    ASSERT_TRUE(tower->checkWin());
    ASSERT_TRUE(tower->cauHon);
    EXPECT_EQ(game.record().CurrentLevelId(), 4);
    ExpectNear(tower->playerCamera->node()->WorldPosition(),
               (WorldOf(tower->playerSlot) + WorldOf(tower->playerTarget)) * 0.5f +
                   engine::Vec3{0, 0.25f, -10});
    EXPECT_FALSE(game.victory()->node()->ActiveSelf());
    game.world().RunFor(0.8f);
    EXPECT_FALSE(game.victory()->node()->ActiveSelf());
    game.world().RunFor(0.2f);
    EXPECT_TRUE(game.victory()->node()->ActiveSelf());
}

TEST(LevelOutcome, CheckpointsAndTutorialCompletionFollowTheLevelNumber) {
    const struct {
        int level;
        const char* checkpoint; // empty: none
        bool tutorial;
    } cases[] = {
        {1, "", true}, // a guided level: its monster's block is the one that moves
        {3, "", false}, {10, "checkpoint_001", false}, {20, "checkpoint_002", false}, {15, "", false},
    };
    OutcomeScene game(0, kWinRecord);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        game.PlayRecordAs(c.level, kWinRecord);
        const std::size_t before = game.OutcomeEvents().size();
        const std::size_t reportsBefore = game.OutcomeAttribution().size();
        ASSERT_TRUE(game.PlayTheMove());

        std::vector<std::string> names;
        const auto events = game.OutcomeEvents();
        for (std::size_t i = before; i < events.size(); ++i)
            names.push_back(events[i].value("name", ""));
        std::vector<std::string> expected;
        if (*c.checkpoint) expected.emplace_back(c.checkpoint);
        expected.insert(expected.end(), {"earn_virtual_currency", "level_complete"});
        EXPECT_EQ(names, expected);
        for (std::size_t i = before; i < events.size(); ++i)
            if (*c.checkpoint && events[i]["name"] == c.checkpoint) {
                EXPECT_TRUE(events[i]["params"].empty());
            }

        const auto reports = game.OutcomeAttribution();
        std::vector<Json> expectedReports;
        if (c.tutorial)
            expectedReports.push_back(
                Json{{"type", "event"},
                     {"name", "af_tutorial_completion"},
                     {"params", {{"af_success", "true"}, {"af_tutorial_id", std::to_string(c.level)}}}});
        expectedReports.push_back(Json{{"type", "event"},
                                       {"name", "af_level_achieved"},
                                       {"params",
                                        {{"af_level", std::to_string(c.level)},
                                         {"af_score", std::to_string(game.tower()->player->damage)}}}});
        EXPECT_EQ(
            std::vector<Json>(reports.begin() + static_cast<std::ptrdiff_t>(reportsBefore), reports.end()),
            expectedReports);
        EXPECT_EQ(game.Analytics("user_property").back()["value"], std::to_string(c.level + 1));
    }
}

TEST(LevelOutcome, ALostFightOpensTheDefeatPanelAndCountsReplays) {
    OutcomeScene game(0, kLoseRecord);
    Tower* tower = game.tower();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(game.PlayTheMove());
        EXPECT_FALSE(tower->checkWin());
        EXPECT_TRUE(game.lost()->node()->ActiveSelf());
        EXPECT_FALSE(game.victory()->node()->ActiveSelf());
        EXPECT_FALSE(tower->wait);
        EXPECT_EQ(game.record().CurrentLevelId(), board_test::kTestLevel) << "a defeat keeps the level";
        ASSERT_NE(tower->playerTarget, nullptr);
        engine::Camera* framing = tower->playerCamera.get();
        EXPECT_TRUE(framing->node()->ActiveInHierarchy());
        EXPECT_FLOAT_EQ(framing->orthographicSize, 2 * tower->scaleRatio);
        ExpectNear(framing->node()->WorldPosition(),
                   (WorldOf(tower->playerSlot) + WorldOf(tower->playerTarget)) * 0.5f +
                       engine::Vec3{0, 0.25f, -10});
        const auto events = game.OutcomeEvents();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), Scene::Event("level_fail", {Scene::Text("level", "900"),
                                                             Scene::Int("failcount", attempt)}));

        // Replay from the defeat panel: the same level again, laid out anew.
        game.Tap(std::string(outcome_test::kLostWindow) + "LostReplayButton");
        EXPECT_FALSE(game.lost()->node()->ActiveSelf());
        EXPECT_EQ(tower->failCount, attempt + 1);
        ASSERT_TRUE(game.scene.RunUntilReady(10));
        EXPECT_FALSE(framing->node()->ActiveInHierarchy()) << "the board's own camera shows the new layout";
        EXPECT_EQ(tower->player->damage, 1) << "the hero's block was renewed";
    }
    int fails = 0;
    for (const auto& e : game.OutcomeEvents())
        fails += e["name"] == "level_fail";
    EXPECT_EQ(fails, 2);
}

TEST(LevelOutcome, ReplayIsRefusedWhileTheHeroActs) {
    OutcomeScene game(2);
    Tower* tower = game.tower();
    game.DragBlock(0, 0.9f); // the hero's block up: both monsters touch it
    ASSERT_TRUE(game.world().RunUntil([&] { return tower->wait; }, 5)) << "the hero starts his walk";
    tower->_Replay();
    EXPECT_EQ(tower->failCount, 0);
    EXPECT_TRUE(game.world().RunUntil([&] { return tower->finished; }, 20));
    EXPECT_TRUE(tower->checkWin()) << "the turn went on to its end";
    EXPECT_EQ(game.record().CurrentLevelId(), 3);
}

TEST(LevelOutcome, SkippingNeedsAWatchedAdvertisement) {
    const struct {
        const char* what;
        sdk::AdBehaviour ads;
        bool skips;
    } cases[] = {
        {"watched", sdk::AdBehaviour::Complete, true},
        {"closed early", sdk::AdBehaviour::CloseEarly, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutcomeScene game(0, kWinRecord, c.ads);
        game.AddRecord(board_test::kTestLevel + 1, kLoseRecord);
        ASSERT_TRUE(game.world().RunUntil([&] { return game.RewardedReady(); }, 5));
        game.Tap("GameCanvas/SkipButton");
        EXPECT_EQ(game.AttributionCount("af_rewarded_ad_eligible"), 1);
        EXPECT_EQ(game.record().CurrentLevelId(), board_test::kTestLevel)
            << "nothing before the advertisement ends";
        game.world().RunFor(3);
        const int level = board_test::kTestLevel + (c.skips ? 1 : 0);
        EXPECT_EQ(game.record().CurrentLevelId(), level);
        EXPECT_EQ(game.tower()->currentLevelId, level);
        if (c.skips) {
            EXPECT_EQ(outcome_test::Saved().currentLevelId, level);
            EXPECT_EQ(game.tower()->player->damage, 1) << "the next level is on the board";
        }
    }
}

// Once a level is won the player's level has moved on while the board still shows it: during the
// princess scene the skip button is still on screen, and an advertisement asked for during the turn may end
// after the victory. Neither passes over the next level unseen.
TEST(LevelOutcome, AWonLevelIsNotSkipped) {
    // A hero of 10 below the princess of 2: raising his block frees her.
    constexpr char kPrincessRecord[] = R"({"rowDatas": [
        {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10}]},
        {"slotDatas": [{"X": 1, "characterType": 8, "damage": 2}]}]})";
    const struct {
        const char* what;
        bool tapDuringTurn;
    } cases[] = {{"tapped in the princess scene", false}, {"tapped as the hero proposes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutcomeScene game(0, kPrincessRecord);
        game.AddRecord(board_test::kTestLevel + 1, kLoseRecord);
        game.AddRecord(board_test::kTestLevel + 2, kLoseRecord);
        Tower* tower = game.tower();
        ASSERT_TRUE(game.world().RunUntil([&] { return game.RewardedReady(); }, 5));
        game.DragBlock(0, 0.9f);
        if (c.tapDuringTurn) {
            // Late in the turn, as the hero proposes: the advertisement ends after the victory.
            ASSERT_TRUE(game.world().RunUntil([&] { return tower->cauHon; }, 10));
            game.Tap("GameCanvas/SkipButton");
            EXPECT_EQ(game.AttributionCount("af_rewarded_ad_eligible"), 1)
                << "a skip during the turn is taken";
        }
        ASSERT_TRUE(game.world().RunUntil([&] { return tower->finished; }, 20));
        ASSERT_TRUE(tower->checkWin());
        ASSERT_TRUE(tower->cauHon);
        if (!c.tapDuringTurn) {
            ASSERT_FALSE(game.victory()->node()->ActiveSelf()) << "her scene plays before the panel";
            game.Tap("GameCanvas/SkipButton");
            EXPECT_EQ(game.AttributionCount("af_rewarded_ad_eligible"), 0) << "no advertisement is offered";
        }
        game.world().RunFor(4);
        EXPECT_EQ(game.record().CurrentLevelId(), board_test::kTestLevel + 1) << "only the victory counted";
        EXPECT_EQ(outcome_test::Saved().currentLevelId, board_test::kTestLevel + 1);
        EXPECT_EQ(tower->currentLevelId, board_test::kTestLevel)
            << "the won board stays until next is pressed";
        EXPECT_TRUE(tower->finished);
        EXPECT_TRUE(game.victory()->node()->ActiveSelf());
    }
}

// The way home waits while the princess scene plays: leaving before the victory panel opened would leave
// the level's coins unpaid, though the level counts as won. The panel's own way home then leaves.
TEST(LevelOutcome, HomeWaitsForTheVictoryPanel) {
    constexpr char kPrincessRecord[] = R"({"rowDatas": [
        {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10}]},
        {"slotDatas": [{"X": 1, "characterType": 8, "damage": 2}]}]})";
    OutcomeScene game(0, kPrincessRecord);
    Tower* tower = game.tower();
    const int coins = game.record().Coin();
    game.DragBlock(0, 0.9f);
    ASSERT_TRUE(game.world().RunUntil([&] { return tower->finished; }, 20));
    ASSERT_TRUE(tower->cauHon);
    ASSERT_FALSE(game.victory()->node()->ActiveSelf()) << "her scene plays before the panel";
    game.Tap("GameCanvas/HomeButton");
    const auto panelOpen = [&] {
        const Tower* board = game.tower(); // none once the scene has gone
        return board && board->victoryUI && board->victoryUI->node()->ActiveSelf();
    };
    ASSERT_TRUE(game.world().RunUntil(panelOpen, 3)) << "the panel opens all the same";
    game.world().RunFor(3);
    EXPECT_EQ(game.record().Coin(), coins + 100) << "the level's coins are paid";
    EXPECT_EQ(game.world().scenes().ActiveSceneIndex(), kGameScene);

    game.Tap(std::string(outcome_test::kVictoryWindow) + "VictoryHomeButton");
    EXPECT_TRUE(
        game.world().RunUntil([&] { return game.world().scenes().ActiveSceneIndex() == kHomeScene; }, 3));
}

// While the first level's explanation has stopped the game clock, the skip waits: a next level laid out then
// would stand frozen half-risen under the old explanation until its OK button is found.
TEST(LevelOutcome, NoSkipDuringTheFirstLevelsExplanation) {
    OutcomeScene game(0);
    Tower* tower = game.tower();
    const Tutorial* guide = tower->tutorial.get();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(game.world().RunUntil([&] { return game.RewardedReady(); }, 5));
    game.DragBlock(0, 0.9f);
    ASSERT_TRUE(game.world().RunUntil([&] { return guide->playing == 2; }, 2));
    ASSERT_EQ(game.world().clock().TimeScale(), 0);
    game.Tap("GameCanvas/SkipButton");
    game.world().RunFor(4);
    EXPECT_EQ(game.AttributionCount("af_rewarded_ad_eligible"), 0) << "no advertisement is offered";
    EXPECT_EQ(game.record().CurrentLevelId(), 0);
    EXPECT_EQ(tower->currentLevelId, 0);

    ASSERT_TRUE(game.world().RunUntil([&] { return guide->okBtn->node()->ActiveInHierarchy(); }, 6));
    game.scene.Tap(game.scene.CentreOf(guide->okBtn->node()));
    ASSERT_TRUE(game.world().RunUntil([&] { return tower->finished; }, 20)) << "the move plays on after OK";
    EXPECT_TRUE(tower->checkWin());
}

TEST(LevelOutcome, SkippingFromTheLastLevelShowsTheAllClearedPanelAndNoAdvertisement) {
    int last = 0; // the last shipped level: the next one has no record
    while (LevelRecordExists(last + 1))
        ++last;
    OutcomeScene game(last);
    ASSERT_TRUE(game.world().RunUntil([&] { return game.RewardedReady(); }, 5));
    game.Tap("GameCanvas/SkipButton");
    game.world().RunFor(3);
    EXPECT_TRUE(game.tower()->allLevelsClearPanel->ActiveSelf());
    EXPECT_EQ(game.AttributionCount("af_rewarded_ad_eligible"), 0);
    EXPECT_FALSE(game.hub->Local().ads.Screen().onScreen);
    EXPECT_EQ(game.record().CurrentLevelId(), last);
    game.Tap("PanelCanvas/AllLevelsClearPanel/AllLevelsClearPanelWindow/AllLevelsClearClose");
    EXPECT_TRUE(game.tower()->allLevelsClearPanel->ActiveSelf()) << "the panel plays its close first";
    game.world().RunFor(0.5f);
    EXPECT_FALSE(game.tower()->allLevelsClearPanel->ActiveSelf());
}

// The strike effects the hero's blows and arrows call: each plays at the target, the arrow's and the
// poison's raised by the board's scale (whole and half).
TEST(LevelOutcome, StrikesPlayAtTheirTarget) {
    OutcomeScene game(0, kWinRecord);
    Tower* tower = game.tower();
    SlotObject* target = game.scene.Block(1)->currentObj.get();
    ASSERT_NE(target, nullptr);
    const struct {
        const char* what;
        void (Tower::*strike)(SlotObject*);
        engine::Handle<engine::ParticleBurst> Tower::*effect;
        float scalesUp;
        std::vector<Tower::Clip> Tower::*sounds; // the arrow has no sounds of its own here
    } cases[] = {
        {"arrow", &Tower::ArrowHit, &Tower::arrowHitPS, 1, nullptr},
        {"fire ball", &Tower::FireBallStrike, &Tower::fireBallPS, 0, &Tower::fireBallClips},
        {"lightning", &Tower::LightningStrike, &Tower::lightningPS, 0, &Tower::lightningClips},
        {"poison", &Tower::PoisonStrike, &Tower::poisonPS, 0.5f, &Tower::poisonStrikeClips},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sounds) {
            EXPECT_FALSE((tower->*c.sounds).empty()) << "the strike is heard";
        }
        engine::ParticleBurst* effect = (tower->*c.effect).get();
        ASSERT_NE(effect, nullptr);
        EXPECT_FALSE(effect->IsPlaying());
        (tower->*c.strike)(target);
        EXPECT_TRUE(effect->IsPlaying());
        ExpectNear(effect->node()->WorldPosition(),
                   target->node()->WorldPosition() + engine::Vec3{0, c.scalesUp * tower->scaleRatio, 0});
    }
}

TEST(LevelOutcome, TheFifthVictoryOfAVisitLeadsHome) {
    OutcomeScene game(0, kWinRecord);
    for (int level = board_test::kTestLevel + 1; level <= board_test::kTestLevel + 6; ++level)
        game.AddRecord(level, kWinRecord);
    for (int victory = 1; victory <= 5; ++victory) {
        SCOPED_TRACE(victory);
        ASSERT_TRUE(game.PlayTheMove());
        ASSERT_TRUE(game.victory()->node()->ActiveSelf());
        EXPECT_EQ(game.victory()->goHome, victory == 5);
        game.Tap(std::string(outcome_test::kVictoryWindow) + "NextButton");
        EXPECT_FALSE(game.victory()->node()->ActiveSelf());
        if (victory < 5) {
            ASSERT_TRUE(game.scene.RunUntilReady(10));
        }
    }
    ASSERT_TRUE(
        game.world().RunUntil([&] { return game.world().scenes().ActiveSceneIndex() == kHomeScene; }, 5));

    // A new visit counts afresh: its first victory does not send the player home.
    GameManager::instance()->changeScene->Change(kGameScene);
    ASSERT_TRUE(game.scene.RunUntilReady(10));
    EXPECT_EQ(game.tower()->levelStreak, 0);
    EXPECT_EQ(game.tower()->currentLevelId, board_test::kTestLevel + 5);
    ASSERT_TRUE(game.PlayTheMove());
    EXPECT_FALSE(game.victory()->goHome);
}

} // namespace
