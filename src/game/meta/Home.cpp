/*
 * Sets up the home room from the player's record and starts the next level from it. Start needs
 * the game manager and falls back to the boot scene without one; otherwise it fits the camera,
 * draws the room, starts the music, asks the panels for their dots and counts the visit.
 * RefreshDecor is also called by the shop panels after each change of use, so it reads the record
 * afresh every time. The retention counters go from the preferences through HomeRetention::Visit
 * and back, and only when the visit counts.
 */
#include "game/meta/Home.h"

#include "engine/io/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/board/LevelData.h"
#include "game/core/GameManager.h"
#include "game/meta/HomePanel.h"
#include "game/presentation/SoundManager.h"
#include "game/scenes/Scenes.h"
#include "game/services/BridgeController.h"
#include "game/services/FirebaseManager.h"

#include <charconv>

namespace {

// A record index outside its picture list leaves the starting piece in place instead of a hole.
void Put(engine::SpriteRenderer* holder, const std::vector<std::string>& pictures, std::int32_t index,
         const char* what) {
    // With no pictures there is not even a first one to fall back on, so the holder keeps what it
    // shows.
    if (!holder || pictures.empty()) return;
    std::size_t at = static_cast<std::size_t>(index);
    // With 5 pictures the valid indexes are 0 to 4; both -1 and 5 end up at 0.
    if (index < 0 || at >= pictures.size()) {
        engine::Log::Warning(std::string("home: no ") + what + " picture " + std::to_string(index) + " (" +
                             std::to_string(pictures.size()) + " known); showing the first");
        at = 0;
    }
    holder->SetSprite(pictures[at]);
}

void AskPanel(HomePanel* panel) {
    if (panel) panel->CheckNotifi();
}

// Goes through the bridge when there is one and straight to Firebase otherwise, so that a property
// is sent by one route, not both.
void SetUserProperty(const std::string& name, const std::string& value) {
    if (KIVO::BridgeController* bridge = KIVO::BridgeController::instance())
        bridge->SetUserProperty(name, value);
    else
        KIVO::FirebaseManager::SetUserProperty(name, value);
}

} // namespace

void Home::Start() {
    GameManager* manager = GameManager::instance();
    if (!manager) {
        world()->scenes().LoadScene(kBootScene);
        return;
    }
    // The view height follows scaleRatio in proportion: a ratio of 1.7777778 gives a size of 9.6,
    // and a ratio of 2 gives 10.8.
    if (engine::Camera* camera = engine::Camera::Main(world()))
        camera->orthographicSize = manager->scaleRatio * 9.6f / 1.7777778f;
    // Level ids count from 0 and the label from 1, so id 0 reads as level 1.
    if (engine::Text* label = levelText.get())
        label->text = "关卡 " + std::to_string(manager->playerData.CurrentLevelId() + 1);
    RefreshDecor();
    if (PlayerDecor* hero = playerDecor.get()) hero->LoadSkin();
    if (SoundManager* sound = SoundManager::instance(); sound && !musicClips.empty())
        sound->PlayBGMusics(musicClips);
    CheckNotifi();
    CountRetention();
    if (showBanner) _ShowBanner(true);
}

void Home::RefreshDecor() {
    const PlayerData* record = GameManager::Record();
    if (!record) return;
    const PlayerData::Values& v = record->GetValues();
    Put(wallSR.get(), wallSpites, v.wall, "wall");
    Put(chairSR.get(), chairSprites, v.chair, "chair");
    Put(wallHanging.get(), wallHangingSprites, v.wallHanging, "wall hanging");
    Put(statue1SR.get(), statueSprite, v.statue, "statue");
    Put(statue2SR.get(), statue1Sprites, v.statue, "second statue");
    if (PlayerDecor* hero = playerDecor.get()) hero->LoadSkin();
}

void Home::CheckNotifi() {
    AskPanel(upgradeUI.get());
    AskPanel(outfitUI.get());
    AskPanel(dailyBonus.get());
}

void Home::CheckNotifiAfter(float seconds) {
    StartRoutine(checkNotifiAfter(seconds));
}

engine::Routine Home::checkNotifiAfter(float seconds) {
    co_await engine::Wait(seconds);
    CheckNotifi();
}

void Home::_Fight() {
    GameManager* manager = GameManager::instance();
    if (!manager) return;
    // CurrentLevelId is the level about to be played, so it is tested as it stands, without adding
    // 1. Past the last record the scene change is skipped.
    if (!LevelRecordExists(manager->playerData.CurrentLevelId())) {
        engine::Log::Info("het level");
        if (engine::Node* panel = allLevelsClearPanel.get()) panel->SetActive(true);
        return;
    }
    if (ChangeScene* overlay = manager->changeScene.get()) overlay->Change(kGameScene);
}

void Home::_ShowInterVoDieuKien() {
    if (KIVO::BridgeController* bridge = KIVO::BridgeController::instance()) bridge->ShowInterAds();
}

void Home::_ShowBanner(bool show) {
    if (KIVO::BridgeController* bridge = KIVO::BridgeController::instance()) bridge->ShowBannerAds(show);
}

std::chrono::milliseconds Home::span() const {
    const GameManager* manager = GameManager::instance();
    return manager ? manager->span() : std::chrono::milliseconds{0};
}

HomeRetention Home::StoredRetention(engine::World& world) {
    engine::Preferences& prefs = world.prefs();
    HomeRetention counters;
    const std::string first = prefs.GetString(FirstDayKey, "");
    if (!first.empty()) {
        const auto [end, fault] =
            std::from_chars(first.data(), first.data() + first.size(), counters.firstDay);
        // The whole text must be a number. For "123x" from_chars reports no error and stores 123
        // but stops at the x, so the end pointer is compared too and the value is reset. Visit
        // takes a firstDay of 0 as no visit yet and then replaces all three counters, including
        // the two read below.
        if (fault != std::errc() || end != first.data() + first.size()) {
            // A damaged counter starts the count anew rather than stopping the home screen.
            engine::Log::Warning("home: the stored \"firstDay\" is not a day number ('" + first +
                                 "'); counting from today");
            counters.firstDay = 0;
        }
    }
    counters.retention = prefs.GetInt(RetentionKey, 0);
    counters.dayPlayed = prefs.GetInt(DayPlayedKey, 0);
    return counters;
}

void Home::CountRetention() {
    // The cast drops the part of a day: 47 hours give day 1.
    const std::int64_t today = std::chrono::duration_cast<std::chrono::days>(span()).count();
    const HomeRetention before = StoredRetention(*world());
    // With firstDay 1000 and retention 2, a visit on day 1003 has distance 3, so retention becomes
    // 3 and dayPlayed grows by one. A second visit that day finds 3 <= 3 and returns no
    // properties.
    const auto [after, properties] = HomeRetention::Visit(before, today);
    // Visit returns either no properties or exactly two, which is what the indexes 0 and 1 below
    // rely on.
    if (properties.empty()) return;
    engine::Preferences& prefs = world()->prefs();
    // Written only when a count begins, as later visits keep the first day. It is stored as text
    // because the field is 64 bits wide.
    if (after.firstDay != before.firstDay) prefs.SetString(FirstDayKey, std::to_string(after.firstDay));
    prefs.SetInt(RetentionKey, after.retention);
    // The order the stores and properties follow: the distance first, then the count of days.
    SetUserProperty(properties[0].first, properties[0].second);
    prefs.SetInt(DayPlayedKey, after.dayPlayed);
    SetUserProperty(properties[1].first, properties[1].second);
}
