#pragma once
// Install-attribution events: the rewarded-advertisement funnel, the interstitial load, the tutorial
// completion and every level achieved. Main thread only (the parameter map is shared).
#include "sdk/Attribution.h"

namespace KIVO {

class AppsflyerManager {
  public:
    /// The parameters of the event being sent, in the order they were added. Every send clears it
    /// first, so it only ever holds the latest event's parameters.
    static inline sdk::AttributionParameters eventsSend;

    static void SendInterReady();        ///< "af_inters_api_called"
    static void SendShowRewarded();      ///< "af_rewarded_ad_eligible"
    static void SendRewardedReady();     ///< "af_rewarded_api_called"
    static void SendRewardedDisplayed(); ///< "af_rewarded_ad_displayed"
    static void SendRewardedCompleted(); ///< "af_rewarded_ad_completed"
    /// "af_tutorial_completion" with "af_success" = "true", "af_tutorial_id" = `level`.
    static void CompleteTutorial(int level);
    /// "af_level_achieved" with "af_level" = `levelId`, "af_score" = `finalDamage`.
    static void LevelAchievement(int levelId, int finalDamage);

  private:
    static void Send(const char* eventName);
};

} // namespace KIVO
