// The coin counter and the coin showers: thousands separated by full stops and the icon's pulse on every
// change, the counter that waits for a late game manager, and how a shower splits a gain into at most 28
// coins that land one after another, the last carrying the rest and writing the save file.
#include "game/core/Extension.h"
#include "game/core/GameManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/meta/CoinFlyPool.h"
#include "game/meta/CoinUI.h"

#include "engine/render/Image.h"
#include "engine/render/Text.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

using spire_test::TestWorld;

namespace {

// Reads the coin count back from storage instead of from the live record, so a test can tell a
// credited coin from a saved one. It gives -1 when nothing is stored, which keeps a missing save
// distinct from a saved balance of 0.
std::int32_t SavedCoins() {
    auto stored = SaveLoadSystem::Load(PlayerData::SaveKey);
    return stored ? stored->GetValues().coin : -1;
}

/// A game manager with a record of `coins`, a counter and a coin pool.
struct Coins {
    // The builder captures this object and fills its pointers while the scene loads, so the
    // fixture must stay at the same address for as long as scene 0 can be built.
    explicit Coins(TestWorld& w, std::int32_t coins = 0) : world(w) {
        w.scenes().RegisterBuilder(0, [this](engine::World& scene) {
            manager = scene.CreateNode("GameManager")->AddComponent<GameManager>();
            engine::Node* counter = scene.CreateNode("CoinUI");
            ui = counter->AddComponent<CoinUI>();
            ui->coinText = scene.CreateNode("CoinText", counter)->AddComponent<engine::Text>();
            engine::Node* icon = scene.CreateNode("CoinIcon", counter);
            icon->SetLocalPosition({300, 800, 0});
            ui->coinImg = icon->AddComponent<engine::Image>();

            engine::Node* coinTemplate = scene.CreateTemplate("Coin");
            coinTemplate->AddComponent<engine::Image>();
            pool = scene.CreateNode("CoinFlyPool")->AddComponent<CoinFlyPool>();
            pool->coinTemplate = coinTemplate->AddComponent<CoinFly>();
        });
        w.scenes().LoadSceneNow(0);
        // The starting record goes in only after the load, because the manager does not exist
        // before it. It is built from values alone, so it is then pointed at the manager's event,
        // through which AddCoin reaches the counter. The save gives the file a known baseline: a
        // later SavedCoins() equal to the start means no coin has saved yet.
        manager->playerData = PlayerData(PlayerData::Values{coins});
        manager->playerData.SetCoinChangedNotification(&manager->onCoinChanged);
        manager->playerData.Save();
    }
    // Active nodes count as coins in the air; free ones stay in the pool switched off. The result
    // follows pool order, which in a fresh pool is also the order of departure, so back() is the
    // last coin of a single shower.
    std::vector<CoinFly*> Flying() const {
        std::vector<CoinFly*> out;
        for (const auto& coin : pool->coins)
            if (coin->node()->ActiveSelf()) out.push_back(coin.get());
        return out;
    }
    std::int32_t Balance() const { return manager->playerData.Coin(); }

    TestWorld& world;
    // The scene's nodes hold these components and the fixture only points at them. They are null
    // until the builder has run.
    GameManager* manager = nullptr;
    CoinUI* ui = nullptr;
    CoinFlyPool* pool = nullptr;
};

} // namespace

TEST(CoinUI, ShowsTheBalanceWithFullStopsAndPulsesOnEveryChange) {
    TestWorld world;
    Coins game(world, 12500);
    // The balance was set after the scene load and no frame has run since, so the counter is told
    // to read it now.
    game.ui->getCoin();
    EXPECT_EQ(game.ui->coinText->text, "12.500");
    engine::Node* icon = game.ui->coinImg->node();
    // Reading the balance can start a pulse too; this lets it run out so that the next check
    // starts from the resting scale of 1.
    world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 1);

    // 12500 + 1234567 = 1247067. Text and scale are checked without a step in between, so both
    // must change inside the AddCoin call.
    game.manager->playerData.AddCoin(1234567);
    EXPECT_EQ(game.ui->coinText->text, "1.247.067");
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 1.25f);
    world.RunFor(0.1f);
    EXPECT_LT(icon->LocalScale().x, 1.25f);
    game.manager->playerData.AddCoin(3);
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 1.25f) << "a new change restarts the pulse";
    world.RunFor(0.3f);
    EXPECT_FLOAT_EQ(icon->LocalScale().x, 1);

    // 1247070 - 2000000 would fall below zero, so AddCoin returns false and keeps the balance.
    EXPECT_FALSE(game.manager->playerData.AddCoin(-2000000));
    EXPECT_EQ(game.ui->coinText->text, "1.247.070") << "a refused change changes nothing";

    game.ui->node()->SetActive(false);
    game.manager->playerData.AddCoin(30);
    EXPECT_EQ(game.ui->coinText->text, "1.247.070") << "a hidden counter does not listen";
    game.ui->node()->SetActive(true);
    EXPECT_EQ(game.ui->coinText->text, "1.247.100") << "shown again: reads the balance at once";
}

TEST(CoinUI, WaitsForAGameManagerThatComesLater) {
    TestWorld world;
    CoinUI* ui = nullptr;
    world.scenes().RegisterBuilder(0, [&](engine::World& w) {
        engine::Node* counter = w.CreateNode("CoinUI");
        ui = counter->AddComponent<CoinUI>();
        ui->coinText = w.CreateNode("CoinText", counter)->AddComponent<engine::Text>();
    });
    world.scenes().LoadSceneNow(0);
    world.Step(3);
    EXPECT_EQ(ui->coinText->text, "");
    GameManager* manager = world.CreateNode("GameManager")->AddComponent<GameManager>();
    // Replacing the record raises no change event, so the 4.200 below can only come from the
    // counter finding the manager during the next steps. The later 5.000 appears without a step
    // and so proves that it also subscribed.
    manager->playerData = PlayerData(PlayerData::Values{4200});
    manager->playerData.SetCoinChangedNotification(&manager->onCoinChanged);
    world.Step(2);
    EXPECT_EQ(ui->coinText->text, "4.200");
    manager->playerData.AddCoin(800);
    EXPECT_EQ(ui->coinText->text, "5.000");
}

TEST(CoinFlyPool, AShowerSplitsTheGainIntoAtMost28CoinsTheLastCarryingTheRestAndSaving) {
    // The number of sprites is the smaller of the amount and 28, each worth amount / 28 rounded
    // down but at least 1, and the last takes what is left. For 100: 100 / 28 gives 3, 27 coins
    // carry 81 and the last carries 19. For 500: 27 x 17 = 459, leaving 41.
    const struct {
        std::int32_t amount, sprites, value, last;
    } cases[] = {
        {1, 1, 1, 1}, {20, 20, 1, 1}, {28, 28, 1, 1}, {29, 28, 1, 2}, {100, 28, 3, 19}, {500, 28, 17, 41},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("a gain of " + std::to_string(c.amount));
        TestWorld world;
        Coins game(world, 50);
        const engine::Vec3 to = game.ui->coinImg->node()->WorldPosition();
        game.pool->AddCoin(c.amount, {-200, -300, 0}, to);
        EXPECT_EQ(game.Flying().size(), 1u) << "the first coin leaves in the frame of the call";
        // One coin has already left during the call, so the remaining sprites - 1 need one frame
        // each; a single coin needs no step.
        world.Step(c.sprites - 1);
        std::vector<CoinFly*> flying = game.Flying();
        ASSERT_EQ(static_cast<std::int32_t>(flying.size()), c.sprites) << "one coin a frame";
        std::vector<std::int32_t> values;
        for (const CoinFly* coin : flying) {
            values.push_back(coin->value);
            EXPECT_EQ(coin->save, coin == flying.back()) << "only the last coin saves";
            EXPECT_EQ(coin->target, to);
        }
        EXPECT_EQ(values.back(), c.last);
        for (std::size_t i = 0; i + 1 < values.size(); ++i)
            EXPECT_EQ(values[i], c.value);
        EXPECT_EQ(std::accumulate(values.begin(), values.end(), 0), c.amount);
        EXPECT_EQ(game.Balance(), 50) << "nothing is credited before a coin lands";

        // Stops at the first landing, while the rest of the shower is still in the air. With one
        // sprite the first coin is also the saving one, so the check of the old file value is
        // skipped.
        ASSERT_TRUE(world.RunUntil([&] { return game.Balance() > 50; }, 2));
        if (c.sprites > 1) {
            EXPECT_EQ(SavedCoins(), 50) << "the first coins land without saving";
        }
        ASSERT_TRUE(world.RunUntil([&] { return game.Flying().empty(); }, 2));
        EXPECT_EQ(game.Balance(), 50 + c.amount);
        // The save writes the whole balance, so this total is reached only if the saving coin
        // lands after all the others have been credited.
        EXPECT_EQ(SavedCoins(), 50 + c.amount);
        EXPECT_EQ(game.ui->coinText->text, Extension::AddDot(50 + c.amount));
    }
}

TEST(CoinFlyPool, TwoShowersCloseTogetherBothLandAndThePoolIsReused) {
    TestWorld world;
    Coins game(world, 0);
    EXPECT_EQ(game.pool->coins.size(), 10u);
    const engine::Vec3 to = game.ui->coinImg->node()->WorldPosition();
    game.pool->AddCoin(100, {0, 0, 0}, to);
    world.Step(3);
    game.pool->AddCoin(29, {100, -500, 0}, to);
    // The second shower's last coin leaves 27 frames after its call, so 30 frames cover it, and
    // the first shower must still be flying 33 frames after its own start. That makes 28 + 28 = 56
    // coins, more than the 10 the pool starts with, so it has to grow.
    world.Step(30);
    EXPECT_EQ(game.Flying().size(), 56u) << "both showers in the air at once";
    ASSERT_TRUE(world.RunUntil([&] { return game.Flying().empty(); }, 3));
    EXPECT_EQ(game.Balance(), 129);
    EXPECT_EQ(SavedCoins(), 129);
    const std::size_t made = game.pool->coins.size();
    EXPECT_EQ(made, 56u);

    // 500 needs 28 coins and all 56 are free by now, so the pool must not grow; the balance
    // becomes 129 + 500 = 629.
    game.pool->AddCoin(500, {0, 0, 0}, to);
    ASSERT_TRUE(world.RunUntil([&] { return game.Flying().empty(); }, 3));
    EXPECT_EQ(game.pool->coins.size(), made) << "free coins are reused";
    EXPECT_EQ(SavedCoins(), 629);
}

TEST(CoinFlyPool, CoinsBurstOnGrowingRingsThenLandOnTheIcon) {
    TestWorld world;
    Coins game(world, 0);
    // Ring radii are given in units, so a scale of 100 turns the expected 0, 0.5 and 1 units into
    // distances of 0, 50 and 100.
    game.pool->worldUnit = 100;
    const engine::Vec3 from{-200, -300, 0};
    const engine::Vec3 to = game.ui->coinImg->node()->WorldPosition();
    game.pool->AddCoin(3, from, to);
    world.Step(2);
    std::vector<CoinFly*> coins = game.Flying();
    ASSERT_EQ(coins.size(), 3u);
    // 14 frames in: every coin is at the end of its 0.25 s burst (out-quart: within a hair of its
    // burst point), the third having left two frames after the first.
    world.Step(12);
    // Only the distance from the start point is measured, so the test holds whatever direction
    // each coin takes on its ring.
    std::vector<float> distances;
    for (const CoinFly* coin : coins) {
        const engine::Vec3 p = coin->node()->WorldPosition();
        distances.push_back(std::hypot(p.x - from.x, p.y - from.y));
    }
    EXPECT_NEAR(distances[0], 0, 1e-3) << "the first coin bursts on the spot";
    EXPECT_NEAR(distances[1], 50, 0.1) << "the second on a ring of 1.5 / 3 units";
    EXPECT_NEAR(distances[2], 100, 0.1) << "the last on a ring of (3 - 1) x 1.5 / 3 units";
    world.RunFor(0.6f);
    EXPECT_TRUE(game.Flying().empty());
}
