/*
 * Runs the cycle of a rewarded advertisement: load, show on request, pay out, load the next.
 * ShowReward stores the continuation and asks the SDK to show; everything after that is driven by
 * SDK events. The reward event takes the continuation out and runs it, while hiding or a failed
 * display clears the showing flag and starts the next load. Failed loads are repeated after a
 * growing wait.
 */
#include "game/services/MAX_RewardAds.h"

#include "engine/io/Log.h"
#include "game/services/AdAnalytics.h"
#include "game/services/AdLoadRetry.h"
#include "game/services/AppsflyerManager.h"
#include "game/services/FirebaseManager.h"
#include "game/services/ServiceHub.h"

namespace KIVO {

void MAX_RewardAds::Awake() {
    if (adUnitId.empty())
        if (ServiceHub* hub = ServiceHub::Current()) adUnitId = hub->Settings().rewardedAdUnitId;
}

void MAX_RewardAds::InitializeRewardedAds() {
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) return;
    // Events can outlive this component (scene teardown), so each handler holds it weakly.
    engine::Handle<MAX_RewardAds> self(this);
    sdk::AdEvents events;
    events.loaded = [self](const sdk::AdInfo& ad) {
        if (auto* c = self.get()) c->OnLoaded(ad);
    };
    events.loadFailed = [self](const std::string& unit, const sdk::AdError& error) {
        if (auto* c = self.get()) c->OnLoadFailed(unit, error);
    };
    events.displayed = [self](const sdk::AdInfo& ad) {
        if (auto* c = self.get()) c->OnDisplayed(ad);
    };
    events.displayFailed = [self](const sdk::AdInfo& ad, const sdk::AdError& error) {
        if (auto* c = self.get()) c->OnDisplayFailed(ad, error);
    };
    events.clicked = [self](const sdk::AdInfo& ad) {
        if (auto* c = self.get()) c->OnClicked(ad);
    };
    events.hidden = [self](const sdk::AdInfo& ad) {
        if (auto* c = self.get()) c->OnHidden(ad);
    };
    events.rewardReceived = [self](const sdk::AdInfo& ad, const sdk::AdReward& reward) {
        if (auto* c = self.get()) c->OnRewardReceived(ad, reward);
    };
    events.revenuePaid = [self](const sdk::AdInfo& ad) {
        if (auto* c = self.get()) c->OnRevenuePaid(ad);
    };
    // The handlers must be in place before the load below, or its outcome could be missed and
    // neither a retry nor a reset of the count would follow.
    hub->Ads().SetEvents(sdk::AdFormat::Rewarded, std::move(events));
    engine::Log::Info("load rewarded ad");
    LoadRewardedAd();
}

void MAX_RewardAds::ShowReward(std::function<void()> callback) {
    // Sent for every request, before readiness is known, so it counts requests and not displays.
    AppsflyerManager::SendShowRewarded();
    // Stored before Show, because the reward handler looks for the continuation here and nowhere
    // else.
    viewSuccessCallback = std::move(callback);
    ServiceHub* hub = ServiceHub::Current();
    if (hub && hub->Ads().IsReady(sdk::AdFormat::Rewarded, adUnitId))
        hub->Ads().Show(sdk::AdFormat::Rewarded, adUnitId);
}

void MAX_RewardAds::LoadRewardedAd() {
    if (ServiceHub* hub = ServiceHub::Current()) hub->Ads().Load(sdk::AdFormat::Rewarded, adUnitId);
}

void MAX_RewardAds::OnLoaded(const sdk::AdInfo&) {
    AppsflyerManager::SendRewardedReady();
    // The next failure starts again from the shortest wait of 2 s.
    retryAttempt = 0;
}

void MAX_RewardAds::OnLoadFailed(const std::string&, const sdk::AdError&) {
    // The count goes up first: failures one, two and three wait 2, 4 and 8 s, and from the sixth
    // on the wait stays at 64 s.
    ++retryAttempt;
    const float delay = AdLoadRetryDelay(retryAttempt);
    StartRoutine([this, delay]() -> engine::Routine {
        co_await engine::Wait(delay);
        LoadRewardedAd();
    });
}

void MAX_RewardAds::OnDisplayed(const sdk::AdInfo& ad) {
    showing = true;
    AppsflyerManager::SendRewardedDisplayed();
    FirebaseManager::LogEvent("ads_reward_show", PlacementOf(ad));
}

void MAX_RewardAds::OnDisplayFailed(const sdk::AdInfo& ad, const sdk::AdError& error) {
    // Cleared here as well as in OnHidden, so that a failed display cannot leave the game
    // believing it is covered.
    showing = false;
    FirebaseManager::LogEvent("ads_reward_fail", PlacementOf(ad), error.message);
    // Loads a new advertisement at once, without the back-off, which applies to failed loads only.
    LoadRewardedAd();
}

void MAX_RewardAds::OnClicked(const sdk::AdInfo&) {
    FirebaseManager::LogEvent("ads_reward_click");
}

void MAX_RewardAds::OnHidden(const sdk::AdInfo&) {
    showing = false;
    // One load serves one showing, so the next is requested as soon as this one closes.
    LoadRewardedAd();
}

void MAX_RewardAds::OnRewardReceived(const sdk::AdInfo& ad, const sdk::AdReward&) {
    // Taken out before it runs: a continuation that asks for the next advertisement stores a new one.
    std::function<void()> callback = std::move(viewSuccessCallback);
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly, and
    // before the call, so as not to erase a request made by the continuation. A second reward
    // event without a new request then finds nothing to run. The showing flag is left alone,
    // because the advertisement may still be open.
    viewSuccessCallback = nullptr;
    if (callback) callback();
    FirebaseManager::LogEvent("ads_reward_complete", PlacementOf(ad));
}

void MAX_RewardAds::OnRevenuePaid(const sdk::AdInfo& ad) {
    LogAdImpression(ad);
    AppsflyerManager::SendRewardedCompleted();
}

} // namespace KIVO
