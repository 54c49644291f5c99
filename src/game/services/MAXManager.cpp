/*
 * Finds the three ad controllers on its own node, initializes the mediation SDK with the key, and
 * sets the controllers up only from the SDK's ready callback. Without a service hub that callback
 * is never registered, so no advertisement is loaded.
 */
#include "game/services/MAXManager.h"

#include "engine/io/Log.h"
#include "engine/scene/Node.h"
#include "game/services/ServiceHub.h"

namespace KIVO {

void MAXManager::Awake() {
    // A controller assigned beforehand is kept; only empty handles are filled from this node.
    if (!interAdsController) interAdsController = node()->GetComponent<MAX_InterAds>();
    if (!rewardedAdsController) rewardedAdsController = node()->GetComponent<MAX_RewardAds>();
    if (!bannerAdsController) bannerAdsController = node()->GetComponent<MAX_BannerAds>();
    if (!interAdsController || !rewardedAdsController || !bannerAdsController)
        engine::Log::Error(
            "ads: the ad manager needs the interstitial, rewarded and banner controllers beside it");

    ServiceHub* hub = ServiceHub::Current();
    if (!hub) {
        engine::Log::Warning("ads: no services were started; advertisements are off");
        return;
    }
    // A key set on the component wins over the one in the settings.
    if (sdkKey.empty()) sdkKey = hub->Settings().adSdkKey;
    hub->Ads().Initialize(sdkKey, [self = engine::Handle<MAXManager>(this)] {
        if (MAXManager* manager = self.get()) manager->OnSdkInitialized();
    });
}

void MAXManager::OnSdkInitialized() {
    engine::Log::Info("MAX da khoi tao");
    // Each controller is checked by itself, so a missing one does not keep the others from
    // starting.
    if (MAX_InterAds* inter = interAdsController.get()) inter->InitializeInterstitialAds();
    if (MAX_RewardAds* rewarded = rewardedAdsController.get()) rewarded->InitializeRewardedAds();
    if (MAX_BannerAds* banner = bannerAdsController.get()) banner->InitializeBannerAds();
}

void MAXManager::ShowRewardAds(std::function<void()> callback) {
    if (MAX_RewardAds* rewarded = rewardedAdsController.get()) rewarded->ShowReward(std::move(callback));
}

} // namespace KIVO
