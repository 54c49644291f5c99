/*
 * Takes the local ad service through initialising, loading, showing, clicking, closing and
 * banners, with time and the main-thread queue both moved by hand. Advance lets time pass and
 * RunPending delivers the callbacks that were queued; a test that calls just one of them is
 * checking the state in between. Comparing the whole event list catches a wrong order and an
 * unwanted extra event as well as a missing one. Settings are changed before Make or Start,
 * because the service is built from them there.
 */
#include "sdk/LocalAdMediation.h"
#include "sdk/SdkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using sdk::AdBehaviour;
using sdk::AdFormat;

// Builds the service with handlers that write each event as a short line, so a test reads the whole
// lifecycle as one list.
struct AdRig {
    sdktest::Harness h;
    sdk::SdkSettings settings = sdk::SdkSettings::Defaults();
    // Declared after the harness and the settings it is built from, so it is destroyed before
    // them.
    std::unique_ptr<sdk::LocalAdMediation> ads;
    std::vector<std::string> events;
    std::vector<sdk::AdInfo> paid;
    // Kept apart from events, which Start and LoadReady clear.
    int rewards = 0;

    AdRig() {
        // These times and the steps used by the tests are exact in binary, so remaining seconds
        // can be compared for equality: 2.0 - 1.5 is exactly 0.5.
        settings.adLoadLatencySeconds = 0.5;
        settings.adCountdownSeconds = 2.0;
    }

    // Gives all three formats the same handlers, so an event line does not tell which format it
    // came from. The handlers capture this, so the rig must not be moved or copied away while the
    // service lives.
    void Make(std::uint32_t seed = 1) {
        ads = std::make_unique<sdk::LocalAdMediation>(h.Context(), settings, seed);
        for (AdFormat f : {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner}) {
            sdk::AdEvents e;
            e.loaded = [this](const sdk::AdInfo&) { events.emplace_back("loaded"); };
            e.loadFailed = [this](const std::string&, const sdk::AdError& err) {
                events.emplace_back("load_failed " + std::to_string(err.code));
            };
            e.displayed = [this](const sdk::AdInfo&) { events.emplace_back("displayed"); };
            e.displayFailed = [this](const sdk::AdInfo&, const sdk::AdError& err) {
                events.emplace_back("display_failed " + std::to_string(err.code));
            };
            e.clicked = [this](const sdk::AdInfo&) { events.emplace_back("clicked"); };
            e.hidden = [this](const sdk::AdInfo&) { events.emplace_back("hidden"); };
            e.rewardReceived = [this](const sdk::AdInfo&, const sdk::AdReward&) {
                events.emplace_back("reward");
                ++rewards;
            };
            // The event line says only that revenue was paid; the full record is kept so that
            // tests can check network, amount and placement.
            e.revenuePaid = [this](const sdk::AdInfo& ad) {
                events.emplace_back("revenue");
                paid.push_back(ad);
            };
            ads->SetEvents(f, e);
        }
    }

    // Leaves an initialised service and an empty list, the "init" line having been cleared. Tests
    // of start-up itself call Make and Initialize on their own instead.
    void Start() {
        Make();
        ads->Initialize(settings.adSdkKey, [this] { events.emplace_back("init"); });
        h.executor.RunPending();
        events.clear();
    }

    // Time moves first and the queue runs second, so callbacks queued by the advance arrive within
    // the same step.
    void Step(double seconds) {
        ads->Advance(seconds);
        h.executor.RunPending();
    }

    // Meant for the two full-screen formats; Banner would get the interstitial's unit.
    const std::string& Unit(AdFormat f) const {
        return f == AdFormat::Rewarded ? settings.rewardedAdUnitId : settings.interstitialAdUnitId;
    }

    // Steps by exactly the load latency and then drops the "loaded" line, so a test's expected
    // list starts with the show. It needs settings under which the load is filled.
    void LoadReady(AdFormat f) {
        ads->Load(f, Unit(f));
        Step(settings.adLoadLatencySeconds);
        ASSERT_TRUE(ads->IsReady(f, Unit(f)));
        events.clear();
    }
};

TEST(LocalAdMediation, InitialisationCompletesOnlyThroughTheMainThreadQueue) {
    AdRig rig;
    rig.Make();
    // Time never advances in this test, so the refusal arrives through the queue alone, without
    // waiting for the load latency.
    rig.ads->Load(AdFormat::Rewarded, rig.settings.rewardedAdUnitId);
    bool done = false;
    rig.ads->Initialize(rig.settings.adSdkKey, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_FALSE(rig.ads->IsInitialized());
    rig.h.executor.RunPending();
    EXPECT_TRUE(done);
    EXPECT_TRUE(rig.ads->IsInitialized());
    // The load asked before start-up was refused, not kept.
    EXPECT_EQ(rig.events, (std::vector<std::string>{"load_failed -1001"}));
    EXPECT_EQ(rig.h.log.All().find(rig.settings.adSdkKey), std::string::npos) << "the key is logged in full";
}

TEST(LocalAdMediation, LoadAnswersWhenTheLatencyHasRunOut) {
    AdRig rig;
    rig.Start();
    const auto& unit = rig.settings.rewardedAdUnitId;
    rig.ads->Load(AdFormat::Rewarded, unit);
    rig.ads->Load(AdFormat::Rewarded, unit); // joins the load in flight
    rig.Step(0.25);
    EXPECT_TRUE(rig.events.empty());
    EXPECT_FALSE(rig.ads->IsReady(AdFormat::Rewarded, unit));
    // 0.25 + 0.25 reaches the 0.5 s latency exactly. The two requests together produce a single
    // "loaded".
    rig.Step(0.25);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"loaded"}));
    EXPECT_TRUE(rig.ads->IsReady(AdFormat::Rewarded, unit));
    EXPECT_FALSE(rig.ads->IsReady(AdFormat::Interstitial, unit)) << "readiness is per format";
}

TEST(LocalAdMediation, FailedLoadsReportTheirCause) {
    // Each row spoils one condition and leaves the others good. The second row keeps a fill
    // probability of 1.0, which shows that the NoFill behaviour wins over it. A null unit stands
    // for the configured rewarded unit.
    struct Case {
        const char* name;
        double fill;
        bool network;
        std::optional<AdBehaviour> behaviour;
        const char* unit;
        std::string expected;
    };
    const Case cases[] = {
        {"no fill", 0.0, true, std::nullopt, nullptr, "load_failed 204"},
        {"no_fill behaviour", 1.0, true, AdBehaviour::NoFill, nullptr, "load_failed 204"},
        {"offline", 1.0, false, std::nullopt, nullptr, "load_failed -1000"},
        {"malformed unit", 1.0, true, std::nullopt, "ABCDEF0123456789", "load_failed -1002"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AdRig rig;
        rig.settings.adFillProbability = c.fill;
        rig.settings.network = c.network;
        rig.settings.adBehaviour = c.behaviour;
        rig.Start();
        std::string unit = c.unit ? c.unit : rig.settings.rewardedAdUnitId;
        rig.ads->Load(AdFormat::Rewarded, unit);
        rig.Step(0.5);
        EXPECT_EQ(rig.events, (std::vector<std::string>{c.expected}));
        EXPECT_FALSE(rig.ads->IsReady(AdFormat::Rewarded, unit));
        // After a failed load there is nothing to show, so whatever the cause was, the show is
        // answered with the same -1003.
        rig.ads->Show(AdFormat::Rewarded, unit);
        rig.h.executor.RunPending();
        EXPECT_EQ(rig.events.back(), "display_failed -1003");
        EXPECT_EQ(rig.rewards, 0);
    }
}

TEST(LocalAdMediation, ShownAdvertisementFollowsItsBehaviour) {
    struct Case {
        AdBehaviour behaviour;
        AdFormat format;
        std::vector<std::string> expected;
        bool stillOnScreen;
    };
    // Revenue comes at the end of the countdown, before "hidden", so closing early forfeits it for
    // both formats, and the reward too for a rewarded one. Interstitials never give a reward.
    // Interactive stays on screen after paying, as it waits for a Close that this test never
    // sends.
    const Case cases[] = {
        {AdBehaviour::Complete, AdFormat::Rewarded, {"displayed", "reward", "revenue", "hidden"}, false},
        {AdBehaviour::Interactive, AdFormat::Rewarded, {"displayed", "reward", "revenue"}, true},
        {AdBehaviour::CloseEarly, AdFormat::Rewarded, {"displayed", "hidden"}, false},
        {AdBehaviour::FailToShow, AdFormat::Rewarded, {"display_failed -1005"}, false},
        {AdBehaviour::Complete, AdFormat::Interstitial, {"displayed", "revenue", "hidden"}, false},
        {AdBehaviour::Interactive, AdFormat::Interstitial, {"displayed", "revenue"}, true},
        {AdBehaviour::CloseEarly, AdFormat::Interstitial, {"displayed", "hidden"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(sdk::AdBehaviourName(c.behaviour)) + " " +
                     std::string(sdk::AdFormatName(c.format)));
        AdRig rig;
        rig.settings.adBehaviour = c.behaviour;
        rig.Start();
        rig.LoadReady(c.format);
        rig.ads->Show(c.format, rig.Unit(c.format));
        // Ten steps make 5 s against a countdown of 2 s, so anything still on screen is not
        // waiting for time to pass.
        for (int i = 0; i < 10; ++i)
            rig.Step(0.5);
        EXPECT_EQ(rig.events, c.expected);
        EXPECT_EQ(rig.ads->Screen().onScreen, c.stillOnScreen);
        EXPECT_FALSE(rig.ads->IsReady(c.format, rig.Unit(c.format))) << "an advertisement is shown once";
    }
}

TEST(LocalAdMediation, RewardedWatchedToTheEndGrantsRewardAndPaysRevenue) {
    AdRig rig;
    rig.settings.adNetworkName = "Bench Network";
    rig.settings.adRevenue = 0.125;
    rig.Start();
    rig.LoadReady(AdFormat::Rewarded);
    rig.ads->Show(AdFormat::Rewarded, rig.settings.rewardedAdUnitId, "victory");
    rig.h.executor.RunPending();

    // Held by reference, so the later checks read the service's current state and not a copy from
    // the start.
    const auto& screen = rig.ads->Screen();
    ASSERT_TRUE(screen.onScreen);
    EXPECT_EQ(screen.adUnitId, rig.settings.rewardedAdUnitId);
    EXPECT_EQ(screen.secondsRemaining, 2.0);
    rig.Step(1.5);
    EXPECT_EQ(screen.secondsRemaining, 0.5);
    EXPECT_FALSE(screen.rewardEarned);
    // Clicked with 0.5 s left. The next half second still ends the countdown, so a click neither
    // closes the advertisement nor holds up the reward.
    rig.ads->Click();
    rig.Step(0.5);
    EXPECT_TRUE(screen.rewardEarned);
    EXPECT_EQ(screen.secondsRemaining, 0.0);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"displayed", "clicked", "reward", "revenue"}));
    ASSERT_EQ(rig.paid.size(), 1u);
    EXPECT_EQ(rig.paid[0].networkName, "Bench Network");
    EXPECT_EQ(rig.paid[0].adUnitId, rig.settings.rewardedAdUnitId);
    EXPECT_EQ(sdk::AdFormatName(rig.paid[0].format), "REWARDED");
    EXPECT_EQ(rig.paid[0].revenue, 0.125);
    EXPECT_EQ(rig.paid[0].placement, "victory");

    rig.ads->Close();
    // Five more seconds after the close make sure that the reward is not granted a second time.
    rig.Step(5.0);
    EXPECT_FALSE(screen.onScreen);
    EXPECT_EQ(rig.events.back(), "hidden");
    EXPECT_EQ(rig.rewards, 1);
}

TEST(LocalAdMediation, RewardedClosedEarlyGrantsNothing) {
    AdRig rig;
    rig.Start();
    rig.LoadReady(AdFormat::Rewarded);
    rig.ads->Show(AdFormat::Rewarded, rig.settings.rewardedAdUnitId);
    rig.Step(1.0);
    EXPECT_EQ(rig.ads->Screen().secondsRemaining, 1.0);
    rig.ads->Close();
    // Goes far beyond the 1.0 s that was left, so a countdown still running after the close would
    // be caught paying out.
    rig.Step(5.0);
    EXPECT_EQ(rig.events, (std::vector<std::string>{"displayed", "hidden"}));
    EXPECT_FALSE(rig.ads->Screen().onScreen);
    EXPECT_TRUE(rig.paid.empty());
}

TEST(LocalAdMediation, ShowWhileAnotherIsOnScreenFailsAndKeepsTheSecondReady) {
    AdRig rig;
    rig.Start();
    rig.LoadReady(AdFormat::Rewarded);
    rig.LoadReady(AdFormat::Interstitial);
    rig.ads->Show(AdFormat::Rewarded, rig.settings.rewardedAdUnitId);
    // The queue has not run since the first show, so the refusal does not depend on "displayed"
    // having been delivered. Being refused with -1004 does not use up the loaded advertisement,
    // unlike the FailToShow case above, which leaves nothing ready.
    rig.ads->Show(AdFormat::Interstitial, rig.settings.interstitialAdUnitId);
    rig.h.executor.RunPending();
    EXPECT_EQ(rig.events, (std::vector<std::string>{"displayed", "display_failed -1004"}));
    EXPECT_EQ(rig.ads->Screen().format, AdFormat::Rewarded);
    EXPECT_TRUE(rig.ads->IsReady(AdFormat::Interstitial, rig.settings.interstitialAdUnitId));
}

TEST(LocalAdMediation, FillDrawsRepeatWithTheSeed) {
    // Returns one character per load, F for filled and - for not, so two runs can be compared as
    // strings.
    auto outcomes = [](std::uint32_t seed) {
        AdRig rig;
        rig.settings.adFillProbability = 0.5;
        rig.settings.adLoadLatencySeconds = 0.0;
        rig.Make(seed);
        // An empty completion callback is accepted.
        rig.ads->Initialize(rig.settings.adSdkKey, {});
        rig.h.executor.RunPending();
        std::string seen;
        for (int i = 0; i < 64; ++i) {
            rig.events.clear();
            rig.ads->Load(AdFormat::Interstitial, rig.settings.interstitialAdUnitId);
            // With zero latency, a step of no time is enough for the load to answer.
            rig.Step(0.0);
            seen += rig.events.at(0) == "loaded" ? 'F' : '-';
            if (rig.ads->IsReady(AdFormat::Interstitial, rig.settings.interstitialAdUnitId)) {
                // Uses up the filled advertisement, so the next round loads afresh instead of
                // finding one ready.
                rig.ads->Show(AdFormat::Interstitial, rig.settings.interstitialAdUnitId);
                rig.ads->Close();
                rig.h.executor.RunPending();
            }
        }
        return seen;
    };
    std::string first = outcomes(7);
    EXPECT_EQ(first, outcomes(7));
    EXPECT_NE(first, outcomes(8));
    // 64 draws at 0.5 give 32 fills on average with a standard deviation of 4, so the limits of 16
    // and 48 lie four deviations out.
    auto fills = std::count(first.begin(), first.end(), 'F');
    EXPECT_GT(fills, 16);
    EXPECT_LT(fills, 48);
}

TEST(LocalAdMediation, AdvertisementsStayOffWithBadIdentifiers) {
    AdRig rig;
    rig.settings.rewardedAdUnitId = "not-an-ad-unit";
    EXPECT_FALSE(sdk::ValidateAdIdentifiers(rig.settings, rig.h.log.Logger()));
    bool done = false;
    rig.Make();
    rig.ads->Initialize(rig.settings.adSdkKey, [&] { done = true; });
    rig.h.executor.RunPending();
    // The completion callback is not called at all when start-up is refused, so callers cannot
    // count on it to learn of the failure; only the log tells.
    EXPECT_FALSE(done);
    EXPECT_FALSE(rig.ads->IsInitialized());
    EXPECT_TRUE(rig.h.log.Has(sdk::LogLevel::Error, {"advertisements are off"}));

    // A well-formed configuration given a malformed key at start-up stays off too, and masks the key.
    AdRig other;
    other.Make();
    // Forty characters long; the masked form in the log keeps the first four, the last two and the
    // length.
    const std::string badKey = "secretkeyvalue_with_bad_char!_0123456789";
    other.ads->Initialize(badKey, [&] { done = true; });
    other.h.executor.RunPending();
    EXPECT_FALSE(done);
    EXPECT_TRUE(
        other.h.log.Has(sdk::LogLevel::Error, {"secr...89 (40 characters)", "advertisements are off"}));
    EXPECT_EQ(other.h.log.All().find(badKey), std::string::npos);
}

TEST(LocalAdMediation, EventsQueuedForADestroyedServiceAreDropped) {
    AdRig rig;
    rig.Start();
    rig.ads->Load(AdFormat::Rewarded, rig.settings.rewardedAdUnitId);
    // Time advances but the queue does not run, which leaves the load's answer waiting. The
    // assertion below makes sure that there really is something to drop.
    rig.ads->Advance(1.0);
    ASSERT_GT(rig.h.executor.Queued(), 0u);
    rig.ads.reset();
    // The queued task now outlives the service and has to notice that it is gone before touching
    // it or its handlers.
    rig.h.executor.RunPending();
    EXPECT_TRUE(rig.events.empty());
}

TEST(LocalAdMediation, BannerLoadsOnCreationAndPaysOncePerShow) {
    AdRig rig;
    rig.Start();
    const auto& unit = rig.settings.bannerAdUnitId;
    // Creating the banner starts its load; no separate Load call is made. It stays hidden after
    // loading until ShowBanner.
    rig.ads->CreateBanner(unit, sdk::BannerPosition::BottomCenter);
    rig.ads->SetBannerExtraParameter(unit, "adaptive_banner", "false");
    rig.ads->SetBannerBackgroundColor(unit, 0x00000000);
    rig.Step(0.5);
    auto banner = rig.ads->Banner(unit);
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->loaded);
    EXPECT_FALSE(banner->visible);
    EXPECT_EQ(banner->background, 0x00000000u);
    EXPECT_EQ(banner->extraParameters,
              (std::vector<std::pair<std::string, std::string>>{{"adaptive_banner", "false"}}));
    EXPECT_EQ(rig.events, (std::vector<std::string>{"loaded"}));

    rig.ads->ShowBanner(unit);
    // Showing a banner that is already visible pays nothing more. Only the show after HideBanner
    // counts again, so three calls give two revenue lines.
    rig.ads->ShowBanner(unit);
    rig.Step(0.5);
    rig.ads->HideBanner(unit);
    EXPECT_FALSE(rig.ads->Banner(unit)->visible);
    rig.ads->ShowBanner(unit);
    rig.h.executor.RunPending();
    EXPECT_EQ(rig.events, (std::vector<std::string>{"loaded", "revenue", "revenue"}));
    EXPECT_EQ(rig.paid.back().format, AdFormat::Banner);
    EXPECT_FALSE(rig.ads->Banner(rig.settings.rewardedAdUnitId)) << "only created banners exist";
}

} // namespace
