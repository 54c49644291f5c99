/*
 * Runs the end of a won level. Show pays the base coins, draws the bonus, resets the labels and
 * the reward button and starts the confetti routine. _GetReward pays the bonus from the
 * advertisement's callback, and _NextLevel moves on, through an interstitial when there is a
 * bridge. The buttons work from the `coin`, `reward` and `goHome` that Show sets, so Show has to
 * run first.
 */
#include "game/meta/VictoryUI.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/board/Tower.h"
#include "game/core/GameManager.h"
#include "game/meta/VictoryPayout.h"
#include "game/presentation/RateGame.h"
#include "game/presentation/SoundManager.h"
#include "game/services/BridgeController.h"
#include "game/services/FirebaseManager.h"

#include <cstdint>

namespace {

constexpr int kHomeSceneIndex = 1;
/// The music stays low while the panel is up.
constexpr float kDuckedMusic = 0.4f;
/// The confetti bursts this long after the panel opens.
constexpr float kConfettiDelay = 0.8f;

void ReportEarned(int value, const char* source) {
    KIVO::FirebaseManager::LogEvent(
        "earn_virtual_currency",
        {{"virtual_currency_name", "coin"}, {"value", static_cast<std::int64_t>(value)}, {"source", source}});
}

} // namespace

void VictoryUI::Show(bool forceHome) {
    goHome = forceHome;
    if (SoundManager* sound = SoundManager::instance()) {
        sound->ChangeMusicVolume(kDuckedMusic);
        sound->PlaySfx(victoryClip);
    }
    coin = VictoryPayout::kBaseCoins;
    // A draw of 3.478 becomes 347 coins.
    reward = VictoryPayout::RewardFor(world()->random().Range(3.0f, 4.0f));
    if (PlayerData* record = GameManager::Record()) record->AddCoin(coin, true);
    ReportEarned(coin, "levelpass");
    if (engine::Text* label = coinText.get()) label->text = VictoryPayout::CoinText(coin);
    if (engine::Text* label = rewardText.get()) label->text = VictoryPayout::CoinText(reward);
    // The bonus of an earlier victory leaves this button disabled.
    if (engine::Button* button = rewardBtn.get()) button->interactable = true;
    node()->SetActive(true);
    // Ends a celebration still counting down from an earlier Show, so that the confetti bursts
    // once.
    StopAllRoutines();
    StartRoutine(celebrate());
}

// Counts down frame by frame. With frames of 0.25 s `left` goes 0.55, 0.3, 0.05, -0.2, and the
// burst follows after the fourth wait.
engine::Routine VictoryUI::celebrate() {
    float left = kConfettiDelay;
    while (left > 0) {
        left -= world()->clock().DeltaTime();
        co_await engine::NextFrame();
    }
    for (const auto& effect : victoryPSs)
        if (engine::ParticleBurst* burst = effect.get()) burst->Play();
    if (SoundManager* sound = SoundManager::instance()) sound->PlayRndSfx(confettiClips);
}

// Without a bridge the press does nothing. The amounts are read when the callback runs, not when
// the button is pressed.
void VictoryUI::_GetReward() {
    KIVO::BridgeController* bridge = KIVO::BridgeController::instance();
    if (!bridge) return;
    // The reward may arrive after the panel was left; a panel that is gone pays nothing twice.
    bridge->ShowRewardedAds([panel = engine::Handle<VictoryUI>(this)] {
        VictoryUI* self = panel.get();
        if (!self) return;
        if (engine::Text* label = self->coinText.get())
            label->text = VictoryPayout::CoinText(self->coin + self->reward);
        if (engine::Button* button = self->rewardBtn.get()) button->interactable = false;
        // Only the bonus is added, since Show has already credited the base: the label goes from
        // +100 to +447 while the record gains 347.
        if (PlayerData* record = GameManager::Record()) record->AddCoin(self->reward, true);
        ReportEarned(self->reward, "x5bywatchad");
    });
}

void VictoryUI::_NextLevel() {
    if (SoundManager* sound = SoundManager::instance()) sound->ChangeMusicVolume(1);
    node()->SetActive(false);
    // Everything that follows the panel sits in one function, so that it runs the same with or
    // without an advertisement. The rating check comes last, after either the level or the home
    // scene was asked for.
    auto next = [this] {
        Tower* tower = Tower::instance();
        if (!tower || !tower->HasLevelLeft() || goHome)
            _Home();
        else
            tower->LoadCurrentLevel(false);
        if (GameManager* manager = GameManager::instance())
            if (engine::Node* panel = manager->rateGame.get())
                if (RateGame* rate = panel->GetComponent<RateGame>()) rate->CheckRate();
    };
    // With no bridge to call back, the step is taken directly; otherwise the player would be left
    // with a hidden panel.
    if (KIVO::BridgeController* bridge = KIVO::BridgeController::instance())
        bridge->ShowInterAds(next);
    else
        next();
}

void VictoryUI::_Home() {
    GameManager* manager = GameManager::instance();
    if (manager && manager->changeScene) manager->changeScene->Change(kHomeSceneIndex);
}
