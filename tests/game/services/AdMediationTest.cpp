// The ad bridge and its controllers over a scripted ad service: start-up order, interstitial and banner
// requests that show nothing, and the load back-off on game time.
#include "game/services/ServiceTestSupport.h"

#include <gtest/gtest.h>

namespace {

using svctest::Rig;
using svctest::Settings;

// The complete call list is compared at the end, so an extra, missing or reordered call fails the
// test as surely as a wrong one. In the expected order each format's SetEvents comes before its
// Load or CreateBanner, so the events are attached before anything can answer.
TEST(AdMediationTest, StartUpSetsUpInterstitialRewardedAndBannerInThatOrderOnceTheSdkIsReady) {
    Rig rig(Settings(), true);
    rig.Boot();
    // Before the SDK answered a rewarded request finds nothing ready, and nothing happens.
    int rewards = 0;
    rig.Bridge().ShowRewardedAds([&] { ++rewards; });
    // Checked before the world steps: Boot has asked for the initialisation and the early rewarded
    // request has added no call of its own.
    EXPECT_EQ(rig.scripted->calls, std::vector<std::string>{"Initialize"});
    rig.world.Step(2);

    // The unit ids are read from the hub, so the expected text follows the settings. Two
    // CreateBanner calls are expected, one under the interstitial's id and one under the banner's;
    // the first sits between the interstitial's SetEvents and its Load.
    const sdk::SdkSettings& s = rig.hub->Settings();
    const std::string inter = s.interstitialAdUnitId, banner = s.bannerAdUnitId;
    const std::vector<std::string> expected{
        "Initialize",
        "SetEvents INTERSTITIAL",
        "CreateBanner " + inter,
        "SetBannerExtraParameter " + inter + " adaptive_banner=false",
        "SetBannerBackgroundColor " + inter + " 0",
        "Load INTERSTITIAL",
        "SetEvents REWARDED",
        "Load REWARDED",
        "SetEvents BANNER",
        "CreateBanner " + banner,
        "SetBannerBackgroundColor " + banner + " 0",
    };
    EXPECT_EQ(rig.scripted->calls, expected);
    // Counted after the two steps, so a continuation that ran late, once the SDK had answered,
    // would be caught too.
    EXPECT_EQ(rewards, 0);
}

TEST(AdMediationTest, ShowInterAdsRunsItsContinuationBeforeReturningAndAsksTheSdkForNothing) {
    Rig rig(Settings(), true);
    rig.Boot();
    // The start-up calls and events must be over before the snapshots are taken, otherwise they
    // would look like effects of ShowInterAds.
    rig.world.Step(3);
    const auto callsBefore = rig.scripted->calls;
    const auto analyticsBefore = rig.AnalyticsNames();
    const auto attributionBefore = rig.AttributionNames();

    int runs = 0;
    rig.Bridge().ShowInterAds([&] { ++runs; });
    // No step lies between the call and this check, so the continuation must have run inside
    // ShowInterAds itself.
    EXPECT_EQ(runs, 1);
    // A call without an argument and one with a null continuation must both be accepted. The two
    // seconds that follow give a delayed effect time to appear, and runs staying at 1 shows that
    // the first continuation is not kept and run again.
    rig.Bridge().ShowInterAds();
    rig.Bridge().ShowInterAds(nullptr);
    rig.world.RunFor(2);

    EXPECT_EQ(runs, 1);
    EXPECT_EQ(rig.scripted->calls, callsBefore);
    EXPECT_EQ(rig.AnalyticsNames(), analyticsBefore);
    EXPECT_EQ(rig.AttributionNames(), attributionBefore);
}

TEST(AdMediationTest, ShowBannerAdsTrueChangesNothingAndFalseHidesTheBanner) {
    Rig rig; // the local ad service, which keeps the banner's state
    rig.Boot();
    rig.world.RunFor(1);
    sdk::LocalAdMediation& ads = rig.Local().ads;
    const std::string unit = rig.hub->Settings().bannerAdUnitId;
    // Stops the test here if the banner was not created, because the next lines dereference the
    // result.
    ASSERT_TRUE(ads.Banner(unit));
    EXPECT_FALSE(ads.Banner(unit)->visible);
    EXPECT_EQ(ads.Banner(unit)->background, 0x00000000u);

    // The banner starts hidden, so it is shown directly at the service; otherwise the later call
    // with false would have nothing to hide.
    ads.ShowBanner(unit); // as if something else had shown it
    rig.Bridge().ShowBannerAds(true);
    rig.Bridge().ShowBannerAds();
    EXPECT_TRUE(ads.Banner(unit)->visible);
    rig.Bridge().ShowBannerAds(false);
    EXPECT_FALSE(ads.Banner(unit)->visible);
}

// Load failures retry after 2, 4, ... 64, 64 s of game time; a success resets the sequence.
TEST(AdMediationTest, FailedLoadsRetryWithBackOffOnGameTimeAndASuccessResetsIt) {
    constexpr float kFrame = spire_test::TestWorld::kStep;
    for (sdk::AdFormat format : {sdk::AdFormat::Interstitial, sdk::AdFormat::Rewarded}) {
        SCOPED_TRACE(std::string(sdk::AdFormatName(format)));
        Rig rig(Settings(), true);
        // The outcomes are filled before Boot because start-up asks for the first load. Loads 1 to
        // 8 fail, load 9 succeeds, and loads 10 and 11 fail again.
        auto& outcomes = rig.scripted->outcomes[static_cast<int>(format)];
        outcomes.assign(8, false);
        outcomes.push_back(true);
        outcomes.push_back(false);
        outcomes.push_back(false);
        rig.Boot();

        // Both formats load in the same rig, so the other format's loads are filtered out before
        // the gaps are measured.
        auto loads = [&] {
            std::vector<double> times;
            for (const auto& l : rig.scripted->loads)
                if (l.format == format) times.push_back(l.gameTime);
            return times;
        };
        auto retryAttempt = [&] {
            return format == sdk::AdFormat::Rewarded ? rig.Rewarded().retryAttempt : rig.Inter().retryAttempt;
        };
        // The game clock stops while paused: the back-off waits with it.
        rig.world.RunFor(1);
        // The first load has failed by now and its 2 s wait is running. Ten seconds pass with the
        // game clock stopped, five times that wait, and still no second load may appear.
        rig.world.clock().SetTimeScale(0);
        rig.world.RunFor(10);
        EXPECT_EQ(loads().size(), 1u);
        rig.world.clock().SetTimeScale(1);

        // The waits add up to 2+4+8+16+32+64+64+64 = 254 s, well inside the 400 s limit. Waiting
        // for the attempt counter to be 0 as well makes sure that the ninth load's success has
        // been handled, not just that the load was requested.
        ASSERT_TRUE(rig.world.RunUntil([&] { return loads().size() == 9 && retryAttempt() == 0; }, 400));
        const double delays[] = {2, 4, 8, 16, 32, 64, 64, 64};
        const auto times = loads();
        for (int i = 0; i < 8; ++i) {
            // The first gap spans the pause, yet must still be about 2 s because the load times
            // are game times. The sixth and seventh gaps are both 64 s, which shows the doubling
            // stops there instead of going on to 128.
            const double interval = times[i + 1] - times[i];
            EXPECT_GE(interval, delays[i] - kFrame * 0.5) << "after failure " << i + 1;
            EXPECT_LE(interval, delays[i] + kFrame * 2.5) << "after failure " << i + 1;
        }

        // After the success the next failures start again at 2 s.
        if (format == sdk::AdFormat::Rewarded)
            rig.Rewarded().LoadRewardedAd();
        else
            rig.Inter().LoadInterstitial();
        // The load asked for by hand is the tenth, at index 9. Its failure brings the eleventh
        // after 2 s and that one's failure the twelfth after 4 s, so 30 s is ample.
        ASSERT_TRUE(rig.world.RunUntil([&] { return loads().size() == 12; }, 30));
        const auto again = loads();
        EXPECT_NEAR(again[10] - again[9], 2.0, kFrame * 2.5);
        EXPECT_NEAR(again[11] - again[10], 4.0, kFrame * 2.5);
        EXPECT_EQ(retryAttempt(), 2);
    }
}

TEST(AdMediationTest, InterstitialLoadEventsAreMeasuredAndRewardedLoadFailuresAreNot) {
    Rig rig(Settings(), true);
    // Both formats get the same script of two failures and a success. The back-off takes 2 + 4 = 6
    // s, so the third load is answered within the 8 s run.
    rig.scripted->outcomes[static_cast<int>(sdk::AdFormat::Interstitial)] = {false, false, true};
    rig.scripted->outcomes[static_cast<int>(sdk::AdFormat::Rewarded)] = {false, false, true};
    rig.Boot();
    rig.world.RunFor(8);

    const auto analytics = rig.Analytics();
    std::vector<std::string> adEvents;
    for (const auto& e : analytics)
        if (e["name"].get<std::string>().rfind("ad", 0) == 0) adEvents.push_back(e["name"]);
    // The "ad" prefix would also let rewarded events through, so this exact list shows that the
    // two rewarded failures logged nothing.
    EXPECT_EQ(adEvents, (std::vector<std::string>{"ads_inter_fail", "ads_inter_fail", "ads_inter_load"}));
    // The failure's message is the parameter's name, without a value.
    const auto fail = std::find_if(analytics.begin(), analytics.end(),
                                   [](const auto& e) { return e["name"] == "ads_inter_fail"; });
    ASSERT_NE(fail, analytics.end());
    EXPECT_EQ((*fail)["params"],
              nlohmann::ordered_json::parse(R"([{"name":"No fill","type":"string","value":null}])"));
    const auto attribution = rig.AttributionNames();
    // Three loads per format gave one event each, so neither event is sent once per load attempt.
    EXPECT_EQ(svctest::Count(attribution, "af_inters_api_called"), 1);
    EXPECT_EQ(svctest::Count(attribution, "af_rewarded_api_called"), 1);
}

} // namespace
