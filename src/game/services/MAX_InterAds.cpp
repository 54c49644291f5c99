/*
 * Keeps an interstitial load going: setup registers the two load handlers and starts the first
 * load, and each failure schedules another after a growing wait. A successful load resets the
 * failure count and ends the cycle, as nothing here shows the advertisement or asks for a further
 * one.
 */
#include "game/services/MAX_InterAds.h"

#include "engine/io/Log.h"
#include "game/services/AdLoadRetry.h"
#include "game/services/AppsflyerManager.h"
#include "game/services/FirebaseManager.h"
#include "game/services/ServiceHub.h"

namespace KIVO {

void MAX_InterAds::Awake() {
    if (adUnitId.empty())
        if (ServiceHub* hub = ServiceHub::Current()) adUnitId = hub->Settings().interstitialAdUnitId;
}

void MAX_InterAds::InitializeInterstitialAds() {
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) return;
    engine::Handle<MAX_InterAds> self(this);
    sdk::AdEvents events;
    events.loaded = [self](const sdk::AdInfo& ad) {
        if (auto* c = self.get()) c->OnLoaded(ad);
    };
    events.loadFailed = [self](const std::string& unit, const sdk::AdError& error) {
        if (auto* c = self.get()) c->OnLoadFailed(unit, error);
    };
    sdk::AdMediation& ads = hub->Ads();
    // Registered before the first load, so that its result cannot arrive without a handler.
    ads.SetEvents(sdk::AdFormat::Interstitial, std::move(events));
    ads.CreateBanner(adUnitId, sdk::BannerPosition::BottomCenter);
    ads.SetBannerExtraParameter(adUnitId, "adaptive_banner", "false");
    ads.SetBannerBackgroundColor(adUnitId, 0x00000000);
    engine::Log::Info("load inter ad");
    LoadInterstitial();
}

void MAX_InterAds::LoadInterstitial() {
    if (ServiceHub* hub = ServiceHub::Current()) hub->Ads().Load(sdk::AdFormat::Interstitial, adUnitId);
}

void MAX_InterAds::OnLoaded(const sdk::AdInfo& ad) {
    AppsflyerManager::SendInterReady();
    FirebaseManager::LogEvent("ads_inter_load");
    engine::Log::Info("ads: interstitial loaded from " + ad.networkName);
    retryAttempt = 0;
}

void MAX_InterAds::OnLoadFailed(const std::string&, const sdk::AdError& error) {
    engine::Log::Info("ads: interstitial failed to load, code " + std::to_string(error.code) + ": " +
                      error.message);
    FirebaseManager::LogEvent("ads_inter_fail", error.message);
    // Counted before the delay is computed, so the first failure waits 2^1 = 2 s and the third 2^3
    // = 8 s. The wait is in game time and does not advance while the time scale is 0.
    ++retryAttempt;
    const float delay = AdLoadRetryDelay(retryAttempt);
    StartRoutine([this, delay]() -> engine::Routine {
        co_await engine::Wait(delay);
        LoadInterstitial();
    });
}

} // namespace KIVO
