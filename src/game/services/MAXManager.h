#pragma once
// Starts the ad mediation SDK when it is created and, once the SDK reports itself ready, sets up the
// interstitial, rewarded and banner controllers that sit on the same object.
#include "engine/scene/Component.h"
#include "game/services/MAX_BannerAds.h"
#include "game/services/MAX_InterAds.h"
#include "game/services/MAX_RewardAds.h"

#include <functional>
#include <string>

namespace KIVO {

class MAXManager : public engine::ComponentOf<MAXManager> {
  public:
    /// Filled with the controller on this object when left empty.
    engine::Handle<MAX_InterAds> interAdsController;
    engine::Handle<MAX_RewardAds> rewardedAdsController;
    engine::Handle<MAX_BannerAds> bannerAdsController;
    /// The SDK key (86 letters, digits, "-" and "_"); empty: the one of the sdk settings.
    std::string sdkKey;

    /// Shows a rewarded advertisement; `callback` runs only once the reward is earned.
    void ShowRewardAds(std::function<void()> callback = {});

  protected:
    void Awake() override;

  private:
    void OnSdkInitialized();
};

} // namespace KIVO
