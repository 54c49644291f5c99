#pragma once
// The game scene headless with the service stand-ins running, for tests of how a level ends: levels are
// won or lost through the pointer, panel buttons are tapped where they are drawn, and the analytics and
// attribution lines the stand-ins write are read back.
#include "game/board/BoardScene.h"

#include "engine/render/Camera.h"
#include "game/board/Tower.h"
#include "game/board/Tutorial.h"
#include "game/characters/Player.h"
#include "game/core/SaveLoadSystem.h"
#include "game/meta/LostUI.h"
#include "game/meta/VictoryUI.h"
#include "game/services/BridgeController.h"
#include "game/services/ServiceHub.h"
#include "game/services/ServiceObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace outcome_test {

using Json = nlohmann::ordered_json;

/// A hero of 10 below a monster of 5: raising the hero's block by one step wins.
inline constexpr char kWinRecord[] = R"({"rowDatas": [
    {"slotDatas": [{"X": 0, "characterType": 1, "damage": 10}]},
    {"slotDatas": [{"X": 1, "characterType": 0, "damage": 5}]}]})";
/// A hero of 1 below a monster of 5: the same move loses.
inline constexpr char kLoseRecord[] = R"({"rowDatas": [
    {"slotDatas": [{"X": 0, "characterType": 1, "damage": 1}]},
    {"slotDatas": [{"X": 1, "characterType": 0, "damage": 5}]}]})";

inline constexpr const char* kVictoryWindow = "PanelCanvas/VictoryPanel/VictoryPanelWindow/";
inline constexpr const char* kLostWindow = "PanelCanvas/LostPanel/LostPanelWindow/";

class OutcomeScene {
  public:
    /// Plays `level` (or `record` as board_test::kTestLevel) with advertisements that behave as `ads`.
    explicit OutcomeScene(int level, const char* record = nullptr,
                          sdk::AdBehaviour ads = sdk::AdBehaviour::Complete)
        : scene(level, record) {
        // The boot scene may have made its service objects before any stand-ins ran: make them again
        // with the stand-ins of this test.
        if (KIVO::BridgeController* old = KIVO::BridgeController::instance()) {
            world().Destroy(old->node()->Parent());
            world().Step();
        }
        sdk::SdkSettings settings = sdk::SdkSettings::Defaults();
        settings.adLoadLatencySeconds = 0.2;
        settings.adCountdownSeconds = 1.0;
        settings.adBehaviour = ads;
        ServiceHub::Options options;
        options.headless = true;
        hub = std::make_unique<ServiceHub>(world(), settings, options);
        services = AddServiceObjects(world(), nullptr);
    }
    ~OutcomeScene() {
        // The service objects go before the stand-ins their handlers point into.
        if (services) world().Destroy(services);
        world().Step();
    }
    OutcomeScene(const OutcomeScene&) = delete;
    OutcomeScene& operator=(const OutcomeScene&) = delete;

    spire_test::TestWorld& world() { return scene.world; }
    Tower* tower() const { return scene.tower(); }
    VictoryUI* victory() const { return tower()->victoryUI.get(); }
    LostUI* lost() const { return tower()->lostUI.get(); }
    PlayerData& record() const { return GameManager::instance()->playerData; }

    /// Drags block `index` by `steps` height steps through the pointer and releases it.
    void DragBlock(int index, float steps) { board_test::DragBlock(scene, index, steps); }
    /// The one move of kWinRecord and kLoseRecord, played until the level ends: the hero's block up, or
    /// on a guided level the monster's block down when that is the one the tutorial lets move.
    bool PlayTheMove() {
        const Tutorial* guide = tower()->tutorial.get();
        const int level = tower()->currentLevelId;
        const int block = guide && level <= guide->maxTutLevelId ? guide->CheckMovableSlot(level) : 0;
        DragBlock(block, block == 0 ? 0.9f : -0.9f);
        return world().RunUntil([&] { return tower()->finished; }, 20);
    }

    /// Taps the node at `path` where it is drawn.
    void Tap(const std::string& path) {
        engine::Node* node = world().FindNode(path);
        ASSERT_NE(node, nullptr) << path;
        ASSERT_TRUE(node->ActiveInHierarchy()) << path;
        auto at = scene.render.ScreenCentreOf(node);
        ASSERT_TRUE(at.has_value()) << path;
        scene.Press(*at);
        scene.Release();
    }

    /// Lays out the record `json` as level `level` and makes it the player's level.
    void PlayRecordAs(int level, const char* json) {
        AddRecord(level, json);
        SetPlayerLevel(level);
        // As the next button does: the panel of the level before goes, the board lays out the level.
        victory()->node()->SetActive(false);
        tower()->LoadCurrentLevel(false);
        ASSERT_TRUE(scene.RunUntilReady(10));
    }
    /// Writes the record `json` as level `level` without playing it.
    void AddRecord(int level, const char* json) {
        std::string error;
        ASSERT_TRUE(scene.game.AddLevelRecord(level, json, error)) << error;
    }
    void SetPlayerLevel(int level) { scene.game.SetPlayerLevel(level); }

    bool RewardedReady() {
        return hub->Local().ads.IsReady(sdk::AdFormat::Rewarded, hub->Settings().rewardedAdUnitId);
    }

    /// Analytics lines of one type ("event", "user_property"), and attribution events.
    std::vector<Json> Analytics(const std::string& type = "event") const {
        return Parsed(hub->Local().analytics.Lines(), type);
    }
    std::vector<Json> Attribution() const { return Parsed(hub->Local().attribution.Lines(), "event"); }
    /// The analytics events of the level's end, in order: everything but the advertisement funnel,
    /// the app opening and the level starts.
    std::vector<Json> OutcomeEvents() const {
        std::vector<Json> out;
        for (auto& e : Analytics()) {
            const std::string name = e.value("name", "");
            if (name.rfind("ads_", 0) == 0 || name == "ad_impression" || name == "app_open" ||
                name == "level_start")
                continue;
            out.push_back(e);
        }
        return out;
    }
    /// Names of the attribution events other than the advertisement funnel.
    std::vector<Json> OutcomeAttribution() const {
        std::vector<Json> out;
        for (auto& e : Attribution())
            if (e.value("name", "").rfind("af_rewarded", 0) != 0 &&
                e.value("name", "").rfind("af_inters", 0) != 0)
                out.push_back(e);
        return out;
    }
    int AttributionCount(const std::string& name) const {
        int n = 0;
        for (const auto& e : Attribution())
            n += e.value("name", "") == name;
        return n;
    }

    static std::vector<Json> Parsed(const std::vector<std::string>& lines, const std::string& type) {
        std::vector<Json> out;
        for (const auto& line : lines) {
            auto j = Json::parse(line);
            // The running line number is the log's own, not part of what the game reported.
            j.erase("seq");
            if (j.value("type", "") == type) out.push_back(std::move(j));
        }
        return out;
    }

    /// An analytics event as the stand-in writes it; parameters are {name, type, value}.
    static Json Event(const std::string& name, std::vector<Json> params = {}) {
        Json e;
        e["type"] = "event";
        e["name"] = name;
        e["params"] = Json::array();
        for (auto& p : params)
            e["params"].push_back(std::move(p));
        return e;
    }
    static Json Text(const char* name, const std::string& value) {
        return Json{{"name", name}, {"type", "string"}, {"value", value}};
    }
    static Json Int(const char* name, long long value) {
        return Json{{"name", name}, {"type", "int"}, {"value", value}};
    }
    static Json Double(const char* name, double value) {
        return Json{{"name", name}, {"type", "double"}, {"value", value}};
    }

    board_test::BoardScene scene;
    std::unique_ptr<ServiceHub> hub;
    engine::Node* services = nullptr;
};

/// The stored record, as the next start would read it.
inline PlayerData::Values Saved() {
    auto stored = SaveLoadSystem::Load(PlayerData::SaveKey);
    EXPECT_TRUE(stored.has_value());
    return stored ? stored->GetValues() : PlayerData::Values{};
}

} // namespace outcome_test
