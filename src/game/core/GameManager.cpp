/*
 * Sets up what outlives a single scene: the render resolution, the frame rate and the player
 * record. Awake does this and subscribes to scene loads before Start opens the overlay; after each
 * load the overlay's canvas is given the new main camera. A duplicate manager leaves Awake before
 * any of it, and `removed` makes its Start do nothing. Now supplies the time for both the record
 * load and span.
 */
#include "game/core/GameManager.h"

#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/SaveLoadSystem.h"

#include <ctime>
#include <utility>

void GameManager::Awake() {
    engine::World& w = *world();
    // The boot scene loaded a second time brings a second manager: the first one and its record stay.
    if (w.FindAll<GameManager>().size() >= 2) {
        removed = true;
        node()->SetActive(false);
        w.Destroy(node());
        return;
    }
    node()->DontDestroyOnLoad();

    const engine::RenderSystem* render = engine::RenderSystem::For(&w);
    const int nativeWidth = render ? render->NativeWidth() : 1080;
    const int nativeHeight = render ? render->NativeHeight() : 1920;
    heightRatio = static_cast<float>(nativeHeight) / 1920.0f;
    scaleRatio = static_cast<float>(nativeHeight) / static_cast<float>(nativeWidth);
    // The width is fixed at 1080 and the height follows the screen's shape: a 1440 x 2880 screen
    // has ratio 2 and gives 1080 x 2160.
    resolution = {1080, static_cast<int>(scaleRatio * 1080.0f)};
    if (auto* r = engine::RenderSystem::For(&w)) r->SetResolution(resolution.width, resolution.height, true);
    w.clock().SetTargetFrameRate(60);

    // A damaged save is set aside and the game starts from a fresh record instead of failing.
    ReplaceRecord(SaveLoadSystem::LoadOrRecover(PlayerData::SaveKey, {}, Now()));

    sceneLoadedId = w.scenes().sceneLoaded.Add([this](int index) { OnSceneLoaded(index); });
}

void GameManager::ReplaceRecord(PlayerData record) {
    playerData = std::move(record);
    // Attached after the assignment, so that the record now in place is the one reporting coin
    // changes.
    playerData.SetCoinChangedNotification(&onCoinChanged);
}

void GameManager::Start() {
    if (removed) return;
    if (ChangeScene* overlay = changeScene.get()) overlay->Open();
}

void GameManager::OnDisable() {
    if (sceneLoadedId) world()->scenes().sceneLoaded.Remove(sceneLoadedId);
    // Cleared so that a second disable does not remove the same subscription again.
    sceneLoadedId = 0;
}

void GameManager::OnSceneLoaded(int) {
    ChangeScene* overlay = changeScene.get();
    if (!overlay) return;
    if (engine::Canvas* canvas = overlay->canvas.get()) canvas->camera = engine::Camera::Main(world());
}

std::string GameManager::GetCurrentSkin() const {
    const std::int32_t skin = playerData.CurrentSkin();
    // The sign is tested before the cast, which would turn a negative number into a huge index. A
    // bad number is logged and falls back to the first name, or to an empty string when there are
    // no names.
    if (skin < 0 || static_cast<std::size_t>(skin) >= skins.size()) {
        engine::Log::Error("outfit " + std::to_string(skin) + " has no skin name (" +
                           std::to_string(skins.size()) + " known)");
        return skins.empty() ? std::string() : skins.front();
    }
    return skins[static_cast<std::size_t>(skin)];
}

namespace {
// Days from 1970-01-01 to a civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the year before, which puts the leap day last in
    // the counted year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 the year becomes 1969, era 4, year of era 369, day of year 306 and day of era
    // 135080; 584388 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
} // namespace

std::chrono::milliseconds GameManager::SpanOf(int year, int month, int day, int hour, int minute, int second,
                                              int millisecond) {
    // Counted from the start of 2022, so midnight on 2 January 2022 gives one day, 86400000 ms;
    // earlier dates come out negative.
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) -
                              DaysFromCivil(2022, 1, 1);
    const std::int64_t seconds = ((days * 24 + hour) * 60 + minute) * 60 + second;
    return std::chrono::milliseconds(seconds * 1000 + millisecond);
}

GameManager::TimePoint GameManager::Now() const {
    // A clock function set in `now` wins over the world's wall clock, and the system clock serves
    // when there is no world.
    if (now) return now();
    engine::World* w = world();
    return w ? w->wallClock().Now() : std::chrono::system_clock::now();
}

std::chrono::milliseconds GameManager::span() const {
    const TimePoint at = Now();
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch());
    std::int64_t ms = sinceEpoch.count() % 1000;
    time_t seconds = static_cast<time_t>(sinceEpoch.count() / 1000);
    // Division truncates toward zero, so times before 1970 need a borrow: -1 ms becomes second -1
    // plus 999 ms.
    if (ms < 0) {
        ms += 1000;
        --seconds;
    }
    tm local{};
    localtime_r(&seconds, &local);
    // Both ends are read as local calendar times, so a day number changes at local midnight.
    return SpanOf(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(ms));
}
