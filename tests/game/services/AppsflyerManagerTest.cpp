// Attribution events: each send starts from an empty parameter map, so two events never mix.
#include "game/services/AppsflyerManager.h"
#include "game/services/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using KIVO::AppsflyerManager;

// The order of the cases matters because they share one rig and the static parameter map. Events
// without parameters follow events with them, so a map not emptied before a send would show, for
// example, af_success inside af_inters_api_called.
TEST(AppsflyerManagerTest, EachEventCarriesOnlyItsOwnParametersInOrder) {
    using P = sdk::AttributionParameters;
    // The numbers are expected as text, sign included: a score of -7 becomes "-7".
    const struct {
        std::function<void()> send;
        const char* name;
        P params;
    } cases[] = {
        {[] { AppsflyerManager::LevelAchievement(5, 120); }, "af_level_achieved",
         P{{"af_level", "5"}, {"af_score", "120"}}},
        {[] { AppsflyerManager::CompleteTutorial(2); }, "af_tutorial_completion",
         P{{"af_success", "true"}, {"af_tutorial_id", "2"}}},
        {[] { AppsflyerManager::SendInterReady(); }, "af_inters_api_called", P{}},
        {[] { AppsflyerManager::LevelAchievement(0, -7); }, "af_level_achieved",
         P{{"af_level", "0"}, {"af_score", "-7"}}},
        {[] { AppsflyerManager::SendShowRewarded(); }, "af_rewarded_ad_eligible", P{}},
        {[] { AppsflyerManager::SendRewardedReady(); }, "af_rewarded_api_called", P{}},
        {[] { AppsflyerManager::SendRewardedDisplayed(); }, "af_rewarded_ad_displayed", P{}},
        {[] { AppsflyerManager::SendRewardedCompleted(); }, "af_rewarded_ad_completed", P{}},
    };
    svctest::Rig rig;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.send();
        // The map is checked straight after the send, and then the line that the local attribution
        // service wrote, so both ends of the path must agree.
        EXPECT_EQ(AppsflyerManager::eventsSend, c.params);
        const auto line = rig.Attribution().back();
        EXPECT_EQ(line["name"], c.name);
        P written;
        // The pairs are appended as they are read, so the comparison covers their order as well as
        // their contents.
        for (const auto& [key, value] : line["params"].items())
            written.emplace_back(key, value.get<std::string>());
        EXPECT_EQ(written, c.params);
    }
}

} // namespace
