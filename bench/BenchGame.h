#pragma once
// The game headless on its game scene, as a player reaches it (boot, home, then the board), in a fresh
// temporary data directory that is removed afterwards.
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/scene/World.h"
#include "game/board/Tower.h"
#include "game/scenario/HeadlessGame.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

struct BenchGame {
    /// With `playerLevel`, the player's record is at that level before the board opens.
    explicit BenchGame(std::optional<int> playerLevel = std::nullopt) {
        std::string error;
        data = ScratchFolder::Make("spire-bench-", error);
        if (!data) std::abort();
        engine::Log::SetQuiet(true);
        engine::DataDirectory::Use(data->Path());
        world = std::make_unique<engine::World>(engine::World::Options{HeadlessGame::kFrame, 1, {}});
        game = std::make_unique<HeadlessGame>(*world);
        if (!game->Boot(error)) std::abort();
        if (playerLevel) game->SetPlayerLevel(*playerLevel);
        if (!game->OpenBoard(20, 60, error)) std::abort();
        tower = game->board();
    }
    ~BenchGame() {
        game.reset();
        world.reset();
    }
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    std::unique_ptr<ScratchFolder> data;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<HeadlessGame> game;
    Tower* tower = nullptr;
};
