#pragma once
// The one component that lives from start-up to shutdown: it fixes the render size and frame rate, works
// out the screen ratios the layouts use, loads (or starts) the player's record, carries the coin-change
// notification, the outfit skin names and the date reference for day counting, and owns the transition
// overlay through which every scene change goes.
#include "engine/scene/Component.h"
#include "game/core/ChangeScene.h"
#include "game/core/Notification.h"
#include "game/core/PlayerData.h"
#include "game/core/Singleton.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameManager : public engine::ComponentOf<GameManager>, public Singleton<GameManager> {
  public:
    struct Resolution {
        int width = 0;
        int height = 0;
        bool operator==(const Resolution&) const = default;
    };
    using TimePoint = std::chrono::system_clock::time_point;

    /// Outfit skin names in outfit-id order (PlayerData's currentSkin indexes it).
    std::vector<std::string> skins;
    /// The transition overlay (a child of the manager, so it survives scene loads with it).
    engine::Handle<ChangeScene> changeScene;
    /// The rate-the-game panel, asked for by the victory panel. May be empty.
    engine::Handle<engine::Node> rateGame;
    /// The live record: read by everyone, replaced only through ReplaceRecord.
    PlayerData playerData;
    /// The render size chosen at start-up.
    Resolution resolution;
    /// Called by PlayerData::AddCoin after every change of the balance.
    Notification<> onCoinChanged;
    /// Native screen height ÷ width, and native height ÷ 1920.
    float scaleRatio = 0.0f;
    float heightRatio = 0.0f;
    /// The date and time now; empty reads the world's calendar clock (set by `--now`). Tests set it to fix
    /// the day.
    std::function<TimePoint()> now;
    /// Headless tools that check levels: a board laid out stands in place at once and takes drags without
    /// waiting for its rise (which lasts longer the more blocks it has). Players always see the rise.
    bool instantRise = false;

    /// Local time from 1 January 2022, 00:00, to now (its whole days are the game's day numbers).
    std::chrono::milliseconds span() const;
    /// The date and time the game reads.
    TimePoint Now() const;
    /// A local calendar date and time as the time since 1 January 2022, 00:00.
    static std::chrono::milliseconds SpanOf(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond = 0);
    /// The skin name of the outfit in use.
    std::string GetCurrentSkin() const;
    /// The live record of the game manager, or none while there is no game manager (as in some tests).
    static PlayerData* Record() {
        GameManager* manager = instance();
        return manager ? &manager->playerData : nullptr;
    }

    /// Makes `record` the live record, its coin changes announced through onCoinChanged as the loaded
    /// record's are.
    void ReplaceRecord(PlayerData record);

  protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

  private:
    void OnSceneLoaded(int index);

    std::uint64_t sceneLoadedId = 0;
    bool removed = false;
};
