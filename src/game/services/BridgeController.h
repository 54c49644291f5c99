#pragma once
// The one door from game code to advertisements: interstitial requests complete at once without
// showing anything, banner requests show nothing, and rewarded requests run their continuation only
// when the reward is earned. Also passes user properties to analytics and starts the review request.
#include "engine/scene/Component.h"
#include "game/core/Singleton.h"
#include "game/services/FirebaseManager.h"
#include "game/services/MAXManager.h"
#include "game/services/ReviewClient.h"

#include <functional>
#include <string_view>

namespace KIVO {

class BridgeController : public engine::ComponentOf<BridgeController>, public Singleton<BridgeController> {
  public:
    engine::Handle<MAXManager> maxManager;
    engine::Handle<FirebaseManager> firebaseManager;
    engine::Handle<ReviewClient> reviewClient;

    /// Runs `callback` (when given) before returning; nothing is shown and the SDK is not asked.
    void ShowInterAds(const std::function<void()>& callback = {});
    /// `callback` runs only when the player has watched a rewarded advertisement to the end. With
    /// none ready nothing happens, and a later request replaces this one.
    void ShowRewardedAds(std::function<void()> callback);
    /// Whether a rewarded advertisement covers the game now (a reward may arrive before it closes).
    bool RewardedAdShowing() const;
    /// False hides the banner; true changes nothing (the game plays without banners).
    void ShowBannerAds(bool show = true);
    void SetUserProperty(std::string_view name, std::string_view value);
    /// Starts an in-app review request (for a scene-bound button).
    void RateGame();
};

} // namespace KIVO
