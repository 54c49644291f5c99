/*
 * Each public call rebuilds one shared parameter list from empty and hands it, with a fixed event
 * name, to the attribution service of the current service hub. Because the list is static,
 * clearing has to come first and sending last, or an event would carry the previous one's
 * parameters. Without a hub the event is dropped silently.
 */
#include "game/services/AppsflyerManager.h"

#include "game/services/ServiceHub.h"

#include <string>

namespace KIVO {

void AppsflyerManager::Send(const char* eventName) {
    if (ServiceHub* hub = ServiceHub::Current()) hub->Attribution().LogEvent(eventName, eventsSend);
}

void AppsflyerManager::SendInterReady() {
    eventsSend.clear();
    Send("af_inters_api_called");
}

void AppsflyerManager::SendShowRewarded() {
    eventsSend.clear();
    Send("af_rewarded_ad_eligible");
}

void AppsflyerManager::SendRewardedReady() {
    eventsSend.clear();
    Send("af_rewarded_api_called");
}

void AppsflyerManager::SendRewardedDisplayed() {
    eventsSend.clear();
    Send("af_rewarded_ad_displayed");
}

void AppsflyerManager::SendRewardedCompleted() {
    eventsSend.clear();
    Send("af_rewarded_ad_completed");
}

void AppsflyerManager::CompleteTutorial(int level) {
    eventsSend.clear();
    eventsSend.emplace_back("af_success", "true");
    eventsSend.emplace_back("af_tutorial_id", std::to_string(level));
    Send("af_tutorial_completion");
}

void AppsflyerManager::LevelAchievement(int levelId, int finalDamage) {
    eventsSend.clear();
    // Numbers travel as text: level 12 with 3400 damage is sent as "af_level" = "12" and
    // "af_score" = "3400".
    eventsSend.emplace_back("af_level", std::to_string(levelId));
    eventsSend.emplace_back("af_score", std::to_string(finalDamage));
    Send("af_level_achieved");
}

} // namespace KIVO
