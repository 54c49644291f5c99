// How a level ends on the board: the win check, the victory and the defeat with their camera framing,
// panels and reports, the replay and the skip, and the strike effects the characters call.
#include "game/board/LevelOutcomeRules.h"
#include "game/board/Slot.h"
#include "game/board/Tower.h"
#include "game/board/Tutorial.h"
#include "game/characters/CombatFeedback.h"
#include "game/characters/DamageFlyText.h"
#include "game/characters/Player.h"
#include "game/characters/Princess.h"
#include "game/core/GameManager.h"
#include "game/meta/LostUI.h"
#include "game/meta/VictoryUI.h"
#include "game/presentation/SoundManager.h"
#include "game/services/AppsflyerManager.h"
#include "game/services/BridgeController.h"
#include "game/services/FirebaseManager.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

#include <cstdint>
#include <string>

namespace {

/// The princess scene plays this long before the victory panel opens.
constexpr float kPrincessScene = 0.9f;

engine::Vec3 WorldOf(const Slot* s) {
    return s ? s->node()->WorldPosition() : engine::Vec3{};
}

/// The interstitial facade completes at once; without it the continuation simply runs.
void AfterInterstitial(const std::function<void()>& next) {
    if (KIVO::BridgeController* bridge = KIVO::BridgeController::instance())
        bridge->ShowInterAds(next);
    else
        next();
}

/// After a victory the player's level has already moved on while the board still shows the level won, its
/// princess scene playing or its panel open. A skip then would pass over the next level without its being
/// seen, and lay it out under the victory panel.
bool WonAlready(const Tower& board) {
    const PlayerData* record = GameManager::Record();
    return board.finished && record && record->CurrentLevelId() > board.currentLevelId;
}

/// The first level's explanation has stopped the game clock: a level laid out now would stand frozen
/// half-risen under it, so the skip waits for its OK.
bool ExplanationOpen(const Tower& board) {
    const Tutorial* guide = board.tutorial.get();
    return guide && guide->playing == Tutorial::kExplaining;
}

void PlayStrike(engine::ParticleBurst* effect, const SlotObject* target, float up) {
    if (!effect || !target) return;
    effect->node()->SetWorldPosition(target->node()->WorldPosition() + engine::Vec3{0, up, 0});
    effect->Play();
}

void PlayRandom(const std::vector<Tower::Clip>& clips) {
    if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(clips);
}

} // namespace

bool Tower::checkWin() const {
    return LevelOutcomeRules::CheckWin(slots, [](const Slot* s) {
        const SlotObject* obj = s->currentObj.get();
        if (!obj) return WinFact::Nothing;
        if (obj->characterType == EObject::RescueTarget) {
            const auto* she = dynamic_cast<const Princess*>(obj);
            return she && she->unlocked ? WinFact::FreedPrincess : WinFact::LockedPrincess;
        }
        return obj->characterType == EObject::Monster ? WinFact::Monster : WinFact::Nothing;
    });
}

void Tower::FrameEnd(engine::Vec3 at) {
    engine::Camera* framing = playerCamera.get();
    if (!framing) return;
    framing->orthographicSize = LevelOutcomeRules::FramingSize(scaleRatio);
    framing->node()->SetWorldPosition(at);
    framing->node()->SetActive(true);
}

void Tower::StopHeroAndFlights() {
    if (Player* hero = player.get()) hero->Stop();
    if (DamageFlyText* text = CombatFeedback::FlyingNumber()) text->Stop();
}

void Tower::Victory(bool withPrincess) {
    finished = true;
    setWait(false);
    if (auto checkpoint = LevelOutcomeRules::CheckpointEvent(currentLevelId))
        KIVO::FirebaseManager::LogEvent(*checkpoint);
    StopAllRoutines();
    if (PlayerData* record = GameManager::Record()) record->FinishCurrentLevel(true);

    Player* hero = player.get();
    if (hero) hero->Victory();
    const Slot* target = playerTarget ? playerTarget : playerSlot;
    FrameEnd(LevelOutcomeRules::VictoryFraming(withPrincess, WorldOf(playerSlot), WorldOf(target),
                                               hero ? hero->node()->WorldPosition() : WorldOf(playerSlot)));
    victoryPanelPending_ = true;
    StartRoutine(victoryPanel(withPrincess));

    const double played = world()->clock().Time() - static_cast<double>(timePlayed);
    KIVO::FirebaseManager::LogEvent(
        "level_complete", {{"level", LevelOutcomeRules::LevelText(currentLevelId)}, {"timeplayed", played}});
    if (LevelOutcomeRules::ReportsTutorialCompletion(currentLevelId))
        KIVO::AppsflyerManager::CompleteTutorial(currentLevelId);
    KIVO::AppsflyerManager::LevelAchievement(currentLevelId, hero ? hero->damage : 0);
    // The shown level number of the level the player goes on to.
    const std::string level = std::to_string(currentLevelId + 1);
    if (KIVO::BridgeController* bridge = KIVO::BridgeController::instance())
        bridge->SetUserProperty("level", level);
    else
        KIVO::FirebaseManager::SetUserProperty("level", level);
}

engine::Routine Tower::victoryPanel(bool withPrincess) {
    if (withPrincess) co_await WaitT(kPrincessScene);
    const bool forceHome = LevelOutcomeRules::ForceHome(levelStreak);
    levelStreak += 1;
    victoryPanelPending_ = false;
    if (VictoryUI* panel = victoryUI.get()) panel->Show(forceHome);
}

void Tower::Lost() {
    finished = true;
    setWait(false);
    StopAllRoutines();
    if (playerSlot)
        if (SlotObject* hero = playerSlot->currentObj.get()) hero->GetKill();
    const Slot* target = playerTarget ? playerTarget : playerSlot;
    FrameEnd(LevelOutcomeRules::LostFraming(WorldOf(playerSlot), WorldOf(target)));
    if (LostUI* panel = lostUI.get()) panel->node()->SetActive(true);
    if (playerTarget)
        if (SlotObject* winner = playerTarget->currentObj.get()) winner->Laugh(1);
    KIVO::FirebaseManager::LogEvent("level_fail", {{"level", LevelOutcomeRules::LevelText(currentLevelId)},
                                                   {"failcount", static_cast<std::int64_t>(failCount)}});
}

void Tower::_Replay() {
    if (wait) return;
    AfterInterstitial([this] {
        StopHeroAndFlights();
        LoadCurrentLevel(true);
        failCount += 1;
    });
}

void Tower::_SkipLevel() {
    if (WonAlready(*this) || ExplanationOpen(*this)) return;
    const PlayerData* record = GameManager::Record();
    const int level = record ? record->CurrentLevelId() : currentLevelId;
    if (!LevelRecordExists(level + 1)) {
        if (engine::Node* panel = allLevelsClearPanel.get()) panel->SetActive(true);
        return;
    }
    KIVO::BridgeController* bridge = KIVO::BridgeController::instance();
    if (!bridge) return; // no advertisement can be watched, so nothing is earned
    // The reward may come long after the request: by then the board may be gone with its scene.
    bridge->ShowRewardedAds([board = engine::Handle<Tower>(this)] {
        Tower* self = board.get();
        // The level may have been won while the advertisement played.
        if (!self || WonAlready(*self) || ExplanationOpen(*self)) return;
        self->StopHeroAndFlights();
        for (Slot* s : self->slots)
            if (s->StatusChanged()) s->Stop();
        if (PlayerData* data = GameManager::Record()) data->FinishCurrentLevel(true);
        self->LoadCurrentLevel(false);
    });
}

bool Tower::HasLevelLeft() const {
    const PlayerData* record = GameManager::Record();
    return record && LevelRecordExists(record->CurrentLevelId());
}

void Tower::ArrowHit(SlotObject* target) {
    PlayStrike(arrowHitPS.get(), target, scaleRatio);
}

void Tower::FireBallStrike(SlotObject* target) {
    PlayStrike(fireBallPS.get(), target, 0);
    PlayRandom(fireBallClips);
}

void Tower::LightningStrike(SlotObject* target) {
    PlayStrike(lightningPS.get(), target, 0);
    PlayRandom(lightningClips);
}

void Tower::PoisonStrike(SlotObject* target) {
    PlayStrike(poisonPS.get(), target, scaleRatio * 0.5f);
    PlayRandom(poisonStrikeClips);
}
