/*
 * Forwards requests from game code to the managers its handles point to. Each call resolves its
 * handle again, so a missing manager is met with a skipped request instead of a null access.
 * Rewarded requests go on through the ad manager to its rewarded controller, while user properties
 * use a static call and need no handle.
 */
#include "game/services/BridgeController.h"

#include "engine/io/Log.h"

namespace KIVO {

void BridgeController::ShowInterAds(const std::function<void()>& callback) {
    if (callback) callback();
}

bool BridgeController::RewardedAdShowing() const {
    const MAXManager* manager = maxManager.get();
    const MAX_RewardAds* rewarded = manager ? manager->rewardedAdsController.get() : nullptr;
    return rewarded && rewarded->Showing();
}

void BridgeController::ShowRewardedAds(std::function<void()> callback) {
    if (MAXManager* manager = maxManager.get()) {
        manager->ShowRewardAds(std::move(callback));
        return;
    }
    // The continuation is dropped here, not run, so no reward is given for an advertisement that
    // never played.
    engine::Log::Warning("ads: rewarded advertisement asked for, but the bridge has no ad manager");
}

void BridgeController::ShowBannerAds(bool show) {
    if (show) return;
    if (MAXManager* manager = maxManager.get())
        if (MAX_BannerAds* banner = manager->bannerAdsController.get()) banner->HideBanner();
}

void BridgeController::SetUserProperty(std::string_view name, std::string_view value) {
    FirebaseManager::SetUserProperty(name, value);
}

void BridgeController::RateGame() {
    if (ReviewClient* client = reviewClient.get()) client->RateGame();
}

} // namespace KIVO
