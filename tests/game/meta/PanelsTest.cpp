// The victory and defeat panels in the game scene, their buttons tapped through the pointer: the level's
// 100 coins, the bonus that only a watched advertisement pays, next and home, the defeat panel's skip,
// the confetti, and the rhythm of the rating prompt that the next button consults.
#include "game/meta/OutcomeScene.h"

#include "game/meta/VictoryPayout.h"
#include "game/presentation/RateGame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using outcome_test::Json;
using outcome_test::kLoseRecord;
using outcome_test::kWinRecord;
using outcome_test::OutcomeScene;
using Scene = OutcomeScene;

const std::string kVictory = outcome_test::kVictoryWindow;
const std::string kLost = outcome_test::kLostWindow;

// Counts the logged coin events from one source. The source is read by position: the parameters
// are currency name, value, source, so index 2 holds it, and reordering them would make this count
// 0.
int Earned(const OutcomeScene& game, const char* source) {
    int n = 0;
    for (const auto& e : game.OutcomeEvents())
        if (e["name"] == "earn_virtual_currency" && e["params"][2]["value"] == source) ++n;
    return n;
}

// Each case builds its own game because the advertisement's behaviour is handed over when the
// scene is constructed. The steps are win, wait for an advertisement, tap, let it end, then tap a
// second time.
TEST(Panels, TheBonusIsPaidOnlyAfterAWatchedAdvertisement) {
    const struct {
        const char* what;
        sdk::AdBehaviour ads;
        bool paid;
    } cases[] = {
        {"watched", sdk::AdBehaviour::Complete, true},
        {"closed early", sdk::AdBehaviour::CloseEarly, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutcomeScene game(0, kWinRecord, c.ads);
        // Read before the move, so that the later sums are relative to whatever the record started
        // with: the win adds 100 and a paid bonus adds the panel's reward on top.
        const int coins = game.record().Coin();
        ASSERT_TRUE(game.PlayTheMove());
        VictoryUI* panel = game.victory();
        ASSERT_TRUE(panel->node()->ActiveSelf());
        EXPECT_EQ(panel->coin, 100);
        // The bonus is only known to lie between 300 and 400, so the checks below take the amount
        // from the panel instead of a fixed number.
        EXPECT_GE(panel->reward, 300);
        EXPECT_LE(panel->reward, 400);
        EXPECT_EQ(panel->coinText->text, "+100");
        EXPECT_EQ(panel->rewardText->text, VictoryPayout::CoinText(panel->reward));
        EXPECT_TRUE(panel->rewardBtn->interactable);

        // The tap has to find an advertisement ready, otherwise a missing payout would say nothing
        // about how the advertisement ended.
        ASSERT_TRUE(game.world().RunUntil([&] { return game.RewardedReady(); }, 5));
        game.Tap(kVictory + "RewardButton");
        EXPECT_EQ(game.record().Coin(), coins + 100) << "nothing before the advertisement ends";
        game.world().RunFor(3);
        // With a bonus of 350, for example, a watched advertisement brings the balance to coins +
        // 450, while one closed early leaves it at coins + 100. The save file must hold the same
        // total.
        const int total = coins + 100 + (c.paid ? panel->reward : 0);
        EXPECT_EQ(game.record().Coin(), total);
        EXPECT_EQ(outcome_test::Saved().coin, total);
        // The label shows the level's coins and the bonus as one sum, so with a bonus of 350 it is
        // the text for 450, not a second amount beside the first.
        EXPECT_EQ(panel->coinText->text, VictoryPayout::CoinText(100 + (c.paid ? panel->reward : 0)));
        // Payment is what switches the button off. After an early close it stays usable, which the
        // second tap below relies on.
        EXPECT_EQ(panel->rewardBtn->interactable, !c.paid);
        EXPECT_EQ(Earned(game, "x5bywatchad"), c.paid ? 1 : 0);
        if (c.paid) {
            // Comparing the whole event also pins the order of its parameters, which Earned
            // depends on.
            EXPECT_EQ(game.OutcomeEvents().back(),
                      Scene::Event("earn_virtual_currency", {Scene::Text("virtual_currency_name", "coin"),
                                                             Scene::Int("value", panel->reward),
                                                             Scene::Text("source", "x5bywatchad")}));
        }

        // A second tap: refused once paid, another request before that.
        ASSERT_TRUE(game.world().RunUntil([&] { return game.RewardedReady(); }, 5));
        game.Tap(kVictory + "RewardButton");
        game.world().RunFor(3);
        // The count rises with each request that gets through: the first tap makes it 1, and only
        // the unpaid case lets the second tap raise it to 2. As an advertisement was ready both
        // times, the refusal comes from the button.
        EXPECT_EQ(game.AttributionCount("af_rewarded_ad_eligible"), c.paid ? 1 : 2);
        EXPECT_EQ(game.record().Coin(), total) << "closing early again still pays nothing";
        // The win's own 100 coins are logged once, however often the bonus button is tapped.
        EXPECT_EQ(Earned(game, "levelpass"), 1);
    }
}

TEST(Panels, NextLeadsToTheNextLevelOrHomeWhenNoneIsLeft) {
    const struct {
        const char* what;
        bool nextExists;
    } cases[] = {{"a level is left", true}, {"the last level", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutcomeScene game(0, kWinRecord);
        // The next level exists only if a record for it is added. Without this line the test level
        // is the last one, and the same button has to lead home.
        if (c.nextExists) game.AddRecord(board_test::kTestLevel + 1, kLoseRecord);
        ASSERT_TRUE(game.PlayTheMove());
        game.Tap(kVictory + "NextButton");
        EXPECT_FALSE(game.victory()->node()->ActiveSelf());
        if (c.nextExists) {
            ASSERT_TRUE(game.scene.RunUntilReady(10));
            EXPECT_EQ(game.tower()->currentLevelId, board_test::kTestLevel + 1);
            // A damage of 1 belongs to the losing record added above; the winning one gives 10, as
            // the skip test shows. The value proves that the hero was built from the new level's
            // record and not left over from the level just won.
            EXPECT_EQ(game.tower()->player->damage, 1);
            EXPECT_EQ(game.tower()->levelText->text, "关卡 902");
        } else {
            EXPECT_TRUE(game.world().RunUntil(
                [&] { return game.world().scenes().ActiveSceneIndex() == kHomeScene; }, 5));
        }
    }
}

TEST(Panels, HomeButtonLeavesForTheHomeScreen) {
    OutcomeScene game(0, kWinRecord);
    // A next level is there to be played, so reaching the home scene is the button's own doing and
    // not the fallback for a missing level.
    game.AddRecord(board_test::kTestLevel + 1, kWinRecord);
    ASSERT_TRUE(game.PlayTheMove());
    game.Tap(kVictory + "VictoryHomeButton");
    EXPECT_TRUE(
        game.world().RunUntil([&] { return game.world().scenes().ActiveSceneIndex() == kHomeScene; }, 5));
    // The home button does not lose the progress: the save file already names the next level
    // although the next button was never tapped.
    EXPECT_EQ(outcome_test::Saved().currentLevelId, board_test::kTestLevel + 1);
}

TEST(Panels, ConfettiBurstsAMomentAfterTheVictoryPanelOpens) {
    OutcomeScene game(0, kWinRecord);
    ASSERT_TRUE(game.PlayTheMove());
    VictoryUI* panel = game.victory();
    // Without this check an empty list would let both loops below pass without looking at
    // anything.
    ASSERT_FALSE(panel->victoryPSs.empty());
    // The two checks bracket the delay: nothing plays after 0.7 s and every burst plays after 0.9
    // s, counted from the end of the move. A changed delay has to stay inside that window or these
    // numbers must move with it.
    game.world().RunFor(0.7f);
    for (const auto& burst : panel->victoryPSs)
        EXPECT_FALSE(burst->IsPlaying());
    game.world().RunFor(0.2f);
    for (const auto& burst : panel->victoryPSs)
        EXPECT_TRUE(burst->IsPlaying());
}

TEST(Panels, TheDefeatPanelsSkipSavesTheNextLevelBeforeItStarts) {
    OutcomeScene game(0, kLoseRecord);
    // The next level gets the winning record so that the end of the test can play it and win,
    // which a copy of the lost level could not do.
    game.AddRecord(board_test::kTestLevel + 1, kWinRecord);
    ASSERT_TRUE(game.PlayTheMove());
    ASSERT_TRUE(game.lost()->node()->ActiveSelf());
    game.Tap(kLost + "LostSkipButton");
    // Checked straight after the tap, before waiting for the board to be ready, so that a player
    // who quits during the change would still resume at the next level.
    EXPECT_EQ(outcome_test::Saved().currentLevelId, board_test::kTestLevel + 1)
        << "written before the replay";
    EXPECT_EQ(game.record().CurrentLevelId(), board_test::kTestLevel + 1);
    EXPECT_FALSE(game.lost()->node()->ActiveSelf());
    EXPECT_EQ(game.AttributionCount("af_rewarded_ad_eligible"), 0)
        << "the panel's skip needs no advertisement";
    ASSERT_TRUE(game.scene.RunUntilReady(10));
    EXPECT_EQ(game.tower()->currentLevelId, board_test::kTestLevel + 1);
    // 10 is the damage of the winning record, so the hero comes from the skipped-to level and not
    // from the one just lost.
    EXPECT_EQ(game.tower()->player->damage, 10);
    EXPECT_TRUE(game.PlayTheMove()) << "the next level plays";
    EXPECT_TRUE(game.tower()->checkWin());
}

TEST(Panels, TheDefeatPanelsSkipOnTheLastLevelShowsTheAllClearedPanel) {
    // No second record is added here, so the skip finds no level to go to and must leave the
    // current level id alone.
    OutcomeScene game(0, kLoseRecord);
    ASSERT_TRUE(game.PlayTheMove());
    game.Tap(kLost + "LostSkipButton");
    EXPECT_TRUE(game.tower()->allLevelsClearPanel->ActiveSelf());
    EXPECT_EQ(game.record().CurrentLevelId(), board_test::kTestLevel);
    // Three more seconds give a delayed level change time to show itself before the board is
    // checked again.
    game.world().RunFor(3);
    EXPECT_EQ(game.tower()->currentLevelId, board_test::kTestLevel) << "the board keeps its level";
}

TEST(Panels, TheRatingPromptComesAtTheEighthCountThenEveryTenth) {
    spire_test::TestWorld world;
    engine::Node* panel = world.CreateNode("RateGame");
    auto* rate = panel->AddComponent<RateGame>();
    // This world has no scene that would wire the component, so its two sub-panels are assigned by
    // hand before the first call.
    rate->ratePanel = world.CreateNode("Question", panel);
    rate->thanksPanel = world.CreateNode("Thanks", panel);
    // The panel starts hidden, so finding it active after a call means that this very call opened
    // it.
    panel->SetActive(false);
    std::vector<int> prompts;
    // 28 calls reach the first prompt at 8 and two full intervals of ten after it, at 18 and 28,
    // which separates this rhythm from a prompt at every eighth call.
    for (int call = 1; call <= 28; ++call) {
        rate->CheckRate();
        if (panel->ActiveSelf()) {
            prompts.push_back(call);
            EXPECT_TRUE(rate->ratePanel->ActiveSelf());
            EXPECT_FALSE(rate->thanksPanel->ActiveSelf());
            EXPECT_EQ(rate->ratePoint(), 0);
            // The prompt is closed again by hand; if it stayed open, every later call would be
            // recorded as a prompt too.
            panel->SetActive(false);
        }
    }
    EXPECT_EQ(prompts, (std::vector<int>{8, 18, 28}));

    rate->SetRated(true);
    EXPECT_EQ(world.prefs().GetInt("rate_game"), 1);
    // Twenty more calls would pass two further prompts, at counts 38 and 48, so silence over all
    // of them shows that the rating has stopped the rhythm.
    for (int call = 0; call < 20; ++call)
        rate->CheckRate();
    EXPECT_FALSE(panel->ActiveSelf()) << "a player who rated is never asked again";
}

TEST(Panels, TheNextButtonOfTheEighthWonLevelOpensTheGameManagersRatingPanel) {
    OutcomeScene game(0, kWinRecord);
    game.AddRecord(board_test::kTestLevel + 1, kLoseRecord);
    auto* rate = GameManager::instance()->rateGame->GetComponent<RateGame>();
    ASSERT_NE(rate, nullptr) << "the boot scene gives the game manager its rating panel";
    // With the count at 7, the one tap on the next button below makes it 8, the first count that
    // prompts.
    rate->playCount = 7; // seven levels were finished earlier in this run
    ASSERT_TRUE(game.PlayTheMove());
    // Winning alone does not ask. The count is consulted by the next button, so the rating panel
    // must still be hidden at this point.
    EXPECT_FALSE(rate->node()->ActiveInHierarchy());
    game.Tap(kVictory + "NextButton");
    game.world().RunFor(0.5f);
    EXPECT_TRUE(rate->node()->ActiveInHierarchy());
    EXPECT_TRUE(rate->ratePanel->ActiveInHierarchy());
    EXPECT_EQ(rate->ratePoint(), 0);
    // It stands over the board and its next level, which is already being laid out beneath it.
    EXPECT_EQ(game.tower()->currentLevelId, board_test::kTestLevel + 1);
    // The path starts at the game manager and not at the game scene's canvas, so the prompt does
    // not depend on the board beneath it, which is being replaced at the same time.
    game.Tap("GameManager/RateCanvas/RatePanel/RatePanelWindow/RateCloseButton");
    game.world().RunFor(0.5f);
    EXPECT_FALSE(rate->node()->ActiveInHierarchy());
}

} // namespace

// Both panels pop in; the defeat panel waits until the fatal blow and the hero's fall have been seen.
TEST(Panels, TheVictoryPanelPopsAtOnceAndTheDefeatPanelAfterTheFatalBlow) {
    const struct {
        const char* what;
        const char* record;
        bool won;
        // Seconds for which the panel must stay invisible after it has become active: none for a
        // win, a full second for a defeat.
        float hiddenFor;
    } cases[] = {{"won", kWinRecord, true, 0}, {"lost", kLoseRecord, false, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutcomeScene game(0, c.record);
        ASSERT_TRUE(game.PlayTheMove());
        engine::Node* panel = c.won ? game.victory()->node() : game.lost()->node();
        // Active and visible are two different things here: the panel's node is switched on first,
        // and its canvas group's alpha then keeps it transparent until the pop begins.
        ASSERT_TRUE(game.world().RunUntil([&] { return panel->ActiveSelf(); }, 5));
        const auto* shade = panel->GetComponent<engine::CanvasGroup>();
        // The window is found by a naming rule, the panel's own name followed by "Window", so
        // renaming one node without the other breaks the lookup.
        engine::Node* window = panel->FindChild(std::string(panel->Name()) + "Window");
        ASSERT_NE(shade, nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(shade->alpha, 0);
        game.world().RunFor(c.hiddenFor);
        EXPECT_EQ(shade->alpha, 0);
        EXPECT_LT(window->LocalScale().x, 1);
        // Half a second is enough for the whole entrance in both cases: shade and window fully
        // opaque, window at its full scale.
        game.world().RunFor(0.5f);
        EXPECT_EQ(shade->alpha, 1);
        EXPECT_EQ(window->GetComponent<engine::CanvasGroup>()->alpha, 1);
        EXPECT_FLOAT_EQ(window->LocalScale().x, 1);
    }
}

namespace {

// The winning line of a shipped level as the level catalogue records it: (block, height) per drag.
std::vector<std::pair<int, int>> RecordedLine(int level) {
    std::ifstream in(std::string(SPIRE_SOURCE_ASSETS) + "/LevelData/catalogue.json");
    const Json catalogue = Json::parse(in);
    std::vector<std::pair<int, int>> moves;
    for (const Json& entry : catalogue.at("levels")) {
        // A level that is not listed yields an empty line, which the caller has to check before it
        // plays.
        if (entry.at("level").get<int>() != level) continue;
        for (const Json& move : entry.at("line")) {
            std::istringstream words(move.get<std::string>());
            std::string drag;
            int block = 0, height = 0;
            words >> drag >> block >> height;
            std::string more;
            // A drag is a word and two numbers. Anything after them would be a further leg, which
            // DragBlock's single distance cannot express, so it is reported as a failure.
            EXPECT_FALSE(words >> more) << "level " << level << ": a one-way drag, " << move;
            moves.emplace_back(block, height);
        }
    }
    return moves;
}

TEST(Panels, EightShippedLevelsWonInOneRunBringTheRatingPromptAtTheEighthsNextButton) {
    constexpr int kFirst = 7; // levels 7 to 14: no tutorial, every winning drag goes one way
    OutcomeScene game(kFirst);
    // The same rating component is watched through the whole run, as it belongs to the game
    // manager and outlives the changes between board and home scene.
    auto* rate = GameManager::instance()->rateGame->GetComponent<RateGame>();
    ASSERT_NE(rate, nullptr);
    for (int level = kFirst; level < kFirst + 8; ++level) {
        // After a streak of levels the next button takes the player home (after an interstitial
        // advertisement): he goes on with the fight button, as a player would.
        game.world().RunUntil(
            [&] {
                // Either outcome ends the wait: the expected level on the board, or the home
                // screen with its fight button. The result is not checked here because the
                // assertion after the detour decides.
                return (game.tower() && game.tower()->currentLevelId == level) ||
                       game.world().FindNode("HomeCanvas/FightButton");
            },
            20);
        // No tower means that the run has landed on the home screen. The first level is left out,
        // as the scene was opened on it directly.
        if (level > kFirst && !game.tower()) {
            game.world().RunFor(2.0f); // the scene change and the home room's entrance
            game.Tap("HomeCanvas/FightButton");
        }
        ASSERT_TRUE(
            game.world().RunUntil([&] { return game.tower() && game.tower()->currentLevelId == level; }, 20))
            << "level " << level << " is on the board; scene " << game.world().scenes().ActiveSceneIndex()
            << (game.tower() ? " level " + std::to_string(game.tower()->currentLevelId)
                             : std::string(" no board"));
        const auto line = RecordedLine(level);
        ASSERT_FALSE(line.empty()) << "level " << level << " is in the catalogue";
        for (const auto& [block, height] : line) {
            // Each drag waits until the previous one has played out, since the board takes no drag
            // while it is locked or finished.
            ASSERT_TRUE(
                game.world().RunUntil([&] { return !game.tower()->locked && !game.tower()->finished; }, 20))
                << "level " << level << " takes the next drag";
            // The catalogue stores the height to reach, while DragBlock wants the distance to
            // move. A block anchored at 1 with a recorded height of 3 is dragged by 2, and one
            // anchored at 4 by -1.
            game.DragBlock(block, static_cast<float>(height - game.tower()->GetSlot(block)->anchoredYId));
            game.world().Step();
        }
        ASSERT_TRUE(game.world().RunUntil([&] { return game.victory()->node()->ActiveInHierarchy(); }, 30))
            << "level " << level << " is won by its recorded line";
        game.world().RunFor(1.5f); // the panel has appeared
        // This is checked on all eight levels, the eighth included, because the prompt may only
        // come from the tap that follows.
        EXPECT_FALSE(rate->node()->ActiveInHierarchy()) << "no prompt before the eighth level's next";
        game.Tap(kVictory + "NextButton");
        game.world().RunFor(0.5f);
    }
    EXPECT_TRUE(rate->node()->ActiveInHierarchy())
        << "the eighth level finished in the run asks for a rating";
    EXPECT_TRUE(rate->ratePanel->ActiveInHierarchy());
}

} // namespace
