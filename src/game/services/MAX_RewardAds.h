#pragma once
// Owns the rewarded ad unit: keeps one rewarded advertisement loaded (retrying failed loads with a
// back-off on game time), shows it on request and runs the request's continuation only when the SDK
// reports the reward earned, that is after the whole advertisement was watched.
#include "engine/scene/Component.h"
#include "sdk/AdMediation.h"

#include <functional>
#include <string>

namespace KIVO {

class MAX_RewardAds : public engine::ComponentOf<MAX_RewardAds> {
  public:
    /// The rewarded ad unit (16 lowercase hexadecimal digits); empty: the one of the sdk settings.
    std::string adUnitId;
    /// Load failures in a row since the last successful load.
    int retryAttempt = 0;
    /// The continuation of the pending show request. One slot: a newer request replaces it, and the
    /// replaced one is never called.
    std::function<void()> viewSuccessCallback;

    /// Registers the rewarded event handlers and loads the first advertisement.
    void InitializeRewardedAds();
    /// Stores `callback` and shows the loaded advertisement; with none ready nothing else happens
    /// (no advertisement, no reward, no message) and the callback stays stored.
    void ShowReward(std::function<void()> callback);
    void LoadRewardedAd();
    /// Whether a rewarded advertisement covers the game now (from displayed until hidden or failed).
    bool Showing() const { return showing; }

  protected:
    void Awake() override;

  private:
    void OnLoaded(const sdk::AdInfo& ad);
    void OnLoadFailed(const std::string& unit, const sdk::AdError& error);
    void OnDisplayed(const sdk::AdInfo& ad);
    void OnDisplayFailed(const sdk::AdInfo& ad, const sdk::AdError& error);
    void OnClicked(const sdk::AdInfo& ad);
    void OnHidden(const sdk::AdInfo& ad);
    void OnRewardReceived(const sdk::AdInfo& ad, const sdk::AdReward& reward);
    void OnRevenuePaid(const sdk::AdInfo& ad);

    bool showing = false;
};

} // namespace KIVO
