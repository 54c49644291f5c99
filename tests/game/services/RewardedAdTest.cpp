// Rewarded advertisements end to end over the local ad service: the continuation runs only after the
// whole advertisement, never while nothing is ready, and a newer request replaces an older one.
#include "game/services/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using svctest::Rig;
using svctest::Settings;

// Asks the local ad service itself rather than the game's controller, so waiting on it does not
// disturb what is being tested.
bool RewardedReady(Rig& rig) {
    return rig.Local().ads.IsReady(sdk::AdFormat::Rewarded, rig.hub->Settings().rewardedAdUnitId);
}

// Keeps the rewarded events and the impression in the order they were logged and drops the rest,
// such as interstitial events, so tests can compare the whole list.
std::vector<std::string> RewardedEvents(const Rig& rig) {
    std::vector<std::string> out;
    for (const auto& name : rig.AnalyticsNames())
        if (name.rfind("ads_reward", 0) == 0 || name == "ad_impression") out.push_back(name);
    return out;
}

TEST(RewardedAdTest, RequestWhileNothingIsReadyShowsNothingAndNeverRewards) {
    const struct {
        const char* what;
        sdk::AdBehaviour behaviour;
        bool afterStart;
    } cases[] = {
        {"before the SDK started", sdk::AdBehaviour::Complete, false},
        {"while no load fills", sdk::AdBehaviour::NoFill, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(Settings(c.behaviour));
        rig.Boot();
        // In the second case the SDK has started and its loads have gone unfilled before the
        // request; in the first the request comes before any frame has run.
        if (c.afterStart) rig.world.RunFor(3);
        int rewards = 0;
        rig.Bridge().ShowRewardedAds([&] { ++rewards; });
        bool everOnScreen = false;
        // In the first case the SDK starts during these frames and its loads can fill, yet the
        // earlier request must not bring an advertisement up by itself. Looking at the screen on
        // each frame also catches one that appears only briefly.
        for (int frame = 0; frame < 600; ++frame) {
            rig.world.Step();
            everOnScreen = everOnScreen || rig.Local().ads.Screen().onScreen;
        }
        EXPECT_EQ(rewards, 0);
        EXPECT_FALSE(everOnScreen);
        EXPECT_TRUE(RewardedEvents(rig).empty());
        // The attribution event counts the request itself, so it is sent even though nothing could
        // be shown.
        EXPECT_EQ(svctest::Count(rig.AttributionNames(), "af_rewarded_ad_eligible"), 1);
        EXPECT_TRUE(rig.Rewarded().viewSuccessCallback) << "the request stays stored";
    }
}

TEST(RewardedAdTest, ANewerRequestReplacesTheStoredContinuation) {
    Rig rig;
    rig.Boot();
    int first = 0, second = 0;
    rig.Bridge().ShowRewardedAds([&] { ++first; });
    // Both requests come before anything is ready, so neither shows an advertisement and the
    // second takes over the one stored slot.
    rig.Bridge().ShowRewardedAds([&] { ++second; });
    ASSERT_TRUE(rig.world.RunUntil([&] { return RewardedReady(rig); }, 5));
    // The SDK shows an advertisement by itself: the stored continuation is the newer one.
    rig.Local().ads.Show(sdk::AdFormat::Rewarded, rig.hub->Settings().rewardedAdUnitId);
    // Six seconds cover the 5 s countdown and the closing.
    rig.world.RunFor(6);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // A continuation runs once: the next reward finds the slot empty.
    ASSERT_TRUE(rig.world.RunUntil([&] { return RewardedReady(rig); }, 5));
    // Shown at the service again, because a request through the bridge would store a new
    // continuation and hide whether the old one had been cleared.
    rig.Local().ads.Show(sdk::AdFormat::Rewarded, rig.hub->Settings().rewardedAdUnitId);
    rig.world.RunFor(6);
    EXPECT_EQ(second, 1);
    // Two completed advertisements but only one call of the second continuation: the second reward
    // did arrive and found nothing to run.
    EXPECT_EQ(svctest::Count(RewardedEvents(rig), "ads_reward_complete"), 2);
}

TEST(RewardedAdTest, TheRewardComesOnlyAfterTheWholeAdvertisement) {
    using V = std::vector<std::string>;
    // The last two cases use the same interactive advertisement, closed before and after its 5 s
    // countdown ends, so the countdown alone decides the reward.
    const struct {
        const char* what;
        sdk::AdBehaviour behaviour;
        std::optional<float> closeAfter; // the person presses close after this many seconds
        int rewards;
        V events;
    } cases[] = {
        {"watched to the end",
         sdk::AdBehaviour::Complete,
         {},
         1,
         V{"ads_reward_show", "ads_reward_complete", "ad_impression"}},
        {"closed early by itself", sdk::AdBehaviour::CloseEarly, {}, 0, V{"ads_reward_show"}},
        {"failing to show", sdk::AdBehaviour::FailToShow, {}, 0, V{"ads_reward_fail"}},
        {"closed by the person at 4.5 s", sdk::AdBehaviour::Interactive, 4.5f, 0, V{"ads_reward_show"}},
        {"closed by the person at 5.5 s", sdk::AdBehaviour::Interactive, 5.5f, 1,
         V{"ads_reward_show", "ads_reward_complete", "ad_impression"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(Settings(c.behaviour));
        rig.Boot();
        // The request must find an advertisement ready, otherwise it would show nothing and the
        // cases expecting no reward would pass for the wrong reason.
        ASSERT_TRUE(rig.world.RunUntil([&] { return RewardedReady(rig); }, 5));
        int rewards = 0;
        rig.Bridge().ShowRewardedAds([&] { ++rewards; });
        rig.world.RunFor(4.9f); // just short of the 5 s countdown
        EXPECT_EQ(rewards, 0);
        if (c.closeAfter) {
            rig.world.RunFor(*c.closeAfter - 4.9f);
            rig.Local().ads.Close();
        }
        // Leaves time for an advertisement that runs by itself to end, at 7.9 s in all, and for
        // the next load to be asked for.
        rig.world.RunFor(3);
        EXPECT_EQ(rewards, c.rewards);
        // The exact list also shows that the impression is reported together with the completion:
        // an advertisement closed early logs its show event and nothing more.
        EXPECT_EQ(RewardedEvents(rig), c.events);
        EXPECT_FALSE(rig.Local().ads.Screen().onScreen);
        // Hidden or failed, the next advertisement is asked for at once.
        EXPECT_EQ(svctest::Count(rig.AttributionNames(), "af_rewarded_api_called"), 2);
    }
}

TEST(RewardedAdTest, AWatchedAdvertisementReportsTheFunnelAndTheImpressionWithItsSixParameters) {
    sdk::SdkSettings settings = Settings();
    // The network name and the revenue are set here so that the impression's parameters can be
    // traced back to these settings.
    settings.adNetworkName = "Harbour Ads";
    settings.adRevenue = 0.0375;
    Rig rig(settings);
    rig.Boot();
    ASSERT_TRUE(rig.world.RunUntil([&] { return RewardedReady(rig); }, 5));

    std::vector<std::string> sequence;
    // Both listeners and the continuation write to one list, which records how the two services'
    // events interleave. They are attached once an advertisement is ready, so the events of
    // start-up and of the first load stay out.
    rig.Local().analytics.SetListener([&](const std::string& line) {
        sequence.push_back("an " + nlohmann::json::parse(line).value("name", ""));
    });
    rig.Local().attribution.SetListener([&](const std::string& line) {
        sequence.push_back("af " + nlohmann::json::parse(line).value("name", ""));
    });
    rig.Bridge().ShowRewardedAds([&] { sequence.emplace_back("reward"); });
    // Seven seconds cover the 5 s countdown, the closing and the answer to the next load, whose
    // event ends the sequence.
    rig.world.RunFor(7);

    // Read row by row, left to right. The reward runs after the show event and before the
    // completion is logged, so the continuation cannot count on that event having been sent.
    const std::vector<std::string> expected{
        "af af_rewarded_ad_eligible",  "af af_rewarded_ad_displayed",
        "an ads_reward_show",          "reward",
        "an ads_reward_complete",      "an ad_impression",
        "af af_rewarded_ad_completed", "af af_rewarded_api_called",
    };
    EXPECT_EQ(sequence, expected);

    const auto events = rig.Analytics();
    const auto impression = std::find_if(events.begin(), events.end(),
                                         [](const auto& e) { return e["name"] == "ad_impression"; });
    ASSERT_NE(impression, events.end());
    // Starts as an array so that the parameters keep the order in which they are added; the
    // comparison below then checks order, types and values together.
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    auto param = [&](const char* name, const char* type, nlohmann::ordered_json value) {
        params.push_back({{"name", name}, {"type", type}, {"value", value}});
    };
    param("ad_platform", "string", "AppLovin");
    param("ad_source", "string", "Harbour Ads");
    param("ad_unit_name", "string", settings.rewardedAdUnitId);
    param("ad_format", "string", "REWARDED");
    param("value", "double", 0.0375);
    param("currency", "string", "USD");
    EXPECT_EQ((*impression)["params"], params);
    // Shown without a placement, the show and complete events carry no parameter.
    for (const auto& e : events) {
        // Other events may carry parameters of their own, so the check is limited to these two
        // names.
        if (e["name"] == "ads_reward_show" || e["name"] == "ads_reward_complete") {
            EXPECT_TRUE(e["params"].empty()) << e.dump();
        }
    }
}

} // namespace
