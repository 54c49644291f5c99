#pragma once
// Owns the interstitial ad unit. The game never shows an interstitial, but it keeps one loaded (with
// its load events and the back-off on failures) so the measurement of the ad funnel stays whole.
#include "engine/scene/Component.h"
#include "sdk/AdMediation.h"

#include <functional>
#include <string>

namespace KIVO {

class MAX_InterAds : public engine::ComponentOf<MAX_InterAds> {
  public:
    /// The interstitial ad unit (16 lowercase hexadecimal digits); empty: the one of the sdk settings.
    std::string adUnitId;
    /// Load failures in a row since the last successful load.
    int retryAttempt = 0;
    /// Kept for symmetry with the rewarded controller; interstitials are never shown.
    std::function<void()> viewSuccessCallback;

    /// Registers the interstitial handlers, creates the (never shown) bottom banner of this ad unit
    /// and loads the first interstitial.
    void InitializeInterstitialAds();
    void LoadInterstitial();

  protected:
    void Awake() override;

  private:
    void OnLoaded(const sdk::AdInfo& ad);
    void OnLoadFailed(const std::string& unit, const sdk::AdError& error);
};

} // namespace KIVO
