#pragma once
// The game headless on its game scene, as a player reaches it: boot, home, then the board, in a fresh
// temporary data directory that is removed afterwards.
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/board/Tower.h"
#include "game/core/GameManager.h"
#include "game/scenes/Scenes.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

struct HeadlessGame {
    /// With `playerLevel`, the player's record is at that level before the board opens.
    explicit HeadlessGame(std::optional<int> playerLevel = std::nullopt) {
        std::string dir = (std::filesystem::temp_directory_path() / "spire-bench-XXXXXX").string();
        if (!::mkdtemp(dir.data())) std::abort();
        data = dir;
        engine::Log::SetQuiet(true);
        engine::DataDirectory::Use(data);
        world = std::make_unique<engine::World>(engine::World::Options{1.0f / 60.0f, 1, {}});
        render = std::make_unique<engine::RenderSystem>(*world);
        RegisterGameScenes(*world, BuildBoard);
        world->scenes().LoadSceneNow(kBootScene);
        for (int i = 0; i < 200; ++i)
            world->Frame();
        GameManager* manager = GameManager::instance();
        if (playerLevel) {
            PlayerData::Values values = manager->playerData.GetValues();
            values.currentLevelId = *playerLevel;
            manager->playerData = PlayerData(values);
            manager->playerData.SetCoinChangedNotification(&manager->onCoinChanged);
        }
        manager->changeScene->Change(kGameScene);
        for (int i = 0; i < 200; ++i)
            world->Frame();
        tower = Tower::instance();
    }
    ~HeadlessGame() {
        render.reset();
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    std::filesystem::path data;
    std::unique_ptr<engine::World> world;
    std::unique_ptr<engine::RenderSystem> render;
    Tower* tower = nullptr;
};
