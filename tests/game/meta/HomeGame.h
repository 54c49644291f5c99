#pragma once
// The home screen as the shell starts it, headless, for the tests of the home room, the shop and the daily
// bonus: the real scene builders and service stand-ins, a settable calendar, taps through the pointer path,
// and what the game wrote (analytics events, the save file as the save tool reads it).
#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "game/core/GameManager.h"
#include "game/meta/Home.h"
#include "game/scenes/BoardSceneBuilder.h"
#include "game/scenes/Scenes.h"
#include "game/services/ServiceHub.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace spire_test {

// The game as the shell starts it, headless, with the service stand-ins, on a calendar set to `when`.
struct HomeGame {
    explicit HomeGame(engine::LocalDateTime when, const PlayerData::Values& record = {},
                      const sdk::SdkSettings& settings = sdk::SdkSettings::Defaults()) {
        render.SetNativeScreen(1080, 1920, 420);
        world.wallClock().StartAt(engine::ToTimePoint(when));
        ServiceHub::Options options;
        options.headless = true;
        hub = std::make_unique<ServiceHub>(world, settings, options);
        PlayerData(record).Save();
        RegisterGameScenes(world, BuildBoard);
        world.scenes().LoadSceneNow(kBootScene);
        world.RunUntil([&] { return Home::instance() != nullptr && Home::instance()->HasStarted(); }, 5);
        world.RunFor(3); // the overlay hands over to the title
    }
    /// Comes home again on another day, as a player who reopens the game there.
    void Revisit(engine::LocalDateTime when) {
        world.wallClock().StartAt(engine::ToTimePoint(when));
        world.scenes().LoadSceneNow(kHomeScene);
        world.Step(2);
    }
    HomeRetention Stored() { return Home::StoredRetention(world); }
    HomeRetention::Properties UserProperties() {
        HomeRetention::Properties out;
        std::ifstream in(world.DataDir() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const auto j = nlohmann::json::parse(line);
            if (j["type"] == "user_property" && j["name"] != "level")
                out.emplace_back(j["name"].get<std::string>(), j["value"].get<std::string>());
        }
        return out;
    }
    engine::Node* Find(const std::string& name) {
        for (engine::Node* root : world.Roots())
            if (engine::Node* n = FindIn(root, name)) return n;
        return nullptr;
    }
    static engine::Node* FindIn(engine::Node* node, const std::string& name) {
        if (!node->ActiveInHierarchy()) return nullptr;
        if (node->Name() == name) return node;
        for (engine::Node* child : node->Children())
            if (engine::Node* n = FindIn(child, name)) return n;
        return nullptr;
    }
    void Tap(const std::string& name) {
        engine::Node* node = Find(name);
        ASSERT_NE(node, nullptr) << name;
        Tap(node);
    }
    /// Presses and releases the pointer on the centre of `node`, through the real pointer path.
    void Tap(engine::Node* node) {
        ASSERT_NE(node, nullptr);
        const std::string name = node->Name();
        const auto centre = render.ScreenCentreOf(node);
        ASSERT_TRUE(centre.has_value()) << name;
        input.PointerDown(0, *centre, true);
        world.Step();
        input.PointerUp(0, *centre);
        world.Step();
    }
    PlayerData& record() { return GameManager::instance()->playerData; }
    /// The analytics events of that name, in call order, each as its list of {name, type, value}.
    std::vector<nlohmann::json> Events(const std::string& name) {
        std::vector<nlohmann::json> out;
        std::ifstream in(world.DataDir() / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["type"] == "event" && j["name"] == name) out.push_back(j["params"]);
        }
        return out;
    }
    /// The save file as the save tool reads it back: its JSON dump of the twelve members.
    nlohmann::json SavedByTheSaveTool() {
        const std::string command = std::string("\"") + SPIRE_BIN_DIR + "/spire-save\" dump \"" +
                                    (world.DataDir() / "player_data.tvt").string() + "\"";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[512];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
                out.append(buffer, n);
            ::pclose(pipe);
        }
        return nlohmann::json::parse(out, nullptr, false);
    }
    /// The live record as the save tool would print it.
    nlohmann::json RecordAsJson() {
        const PlayerData::Values& v = record().GetValues();
        return {{"coin", v.coin},
                {"currentLevelId", v.currentLevelId},
                {"currentSkin", v.currentSkin},
                {"wall", v.wall},
                {"chair", v.chair},
                {"wallHanging", v.wallHanging},
                {"statue", v.statue},
                {"boughtSkins", v.boughtSkins},
                {"boughtWalls", v.boughtWalls},
                {"boughtChairs", v.boughtChairs},
                {"boughtWallHangings", v.boughtWallHangings},
                {"boughtStatues", v.boughtStatues}};
    }

    TestWorld world;
    engine::RenderSystem render{world};
    engine::Input input{world, render};
    std::unique_ptr<ServiceHub> hub;
};

} // namespace spire_test
