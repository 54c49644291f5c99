// Analytics events as the game logs them, and the remote configuration's two values: fetched, stored,
// kept offline and offered as defaults at the next start.
#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "game/services/GameConfig.h"
#include "game/services/ServiceTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

using KIVO::FirebaseManager;
using svctest::Rig;
using svctest::Settings;
using Json = nlohmann::ordered_json;

TEST(FirebaseManagerTest, EventsReachAnalyticsWithTheirParametersAsGiven) {
    // A parameter is written only when it has a name. "No fill" without a value becomes a string
    // parameter whose value is null, while "timeout" given without a name is dropped and leaves an
    // empty list.
    const struct {
        std::function<void()> log;
        const char* line; // the event's name and parameters as the analytics service wrote them
    } cases[] = {
        {[] { FirebaseManager::LogEvent("checkpoint_002"); }, R"({"name":"checkpoint_002","params":[]})"},
        {[] { FirebaseManager::LogEvent("ads_inter_fail", "No fill"); },
         R"({"name":"ads_inter_fail","params":[{"name":"No fill","type":"string","value":null}]})"},
        {[] { FirebaseManager::LogEvent("ads_reward_fail", std::nullopt, "timeout"); },
         R"({"name":"ads_reward_fail","params":[]})"},
        {[] { FirebaseManager::LogEvent("pick", "item", "sword"); },
         R"({"name":"pick","params":[{"name":"item","type":"string","value":"sword"}]})"},
        {[] {
             // One list may mix types, and each value keeps its own: the level "005" stays text
             // with its zeros, while 3 is written as an int.
             FirebaseManager::LogEvent("level_fail", {{"level", "005"}, {"failcount", 3}});
         },
         R"({"name":"level_fail","params":[{"name":"level","type":"string","value":"005"},)"
         R"({"name":"failcount","type":"int","value":3}]})"},
        {[] {
             // A float is written with the type double. 12.5 is exact in binary, so widening it
             // leaves nothing to round and an exact comparison works.
             FirebaseManager::LogEvent("level_complete", {{"level", "120"}, {"timeplayed", 12.5f}});
         },
         R"({"name":"level_complete","params":[{"name":"level","type":"string","value":"120"},)"
         R"({"name":"timeplayed","type":"double","value":12.5}]})"},
        {[] {
             const std::vector<KIVO::Parameter> params{
                 {"virtual_currency_name", "coin"}, {"value", 500}, {"source", "freecoin"}};
             // The same kind of parameters passed as a ready-made vector must give the same form
             // of line, in the vector's order.
             FirebaseManager::LogEvent("earn_virtual_currency", params);
         },
         R"({"name":"earn_virtual_currency","params":[{"name":"virtual_currency_name","type":"string","value":"coin"},)"
         R"({"name":"value","type":"int","value":500},{"name":"source","type":"string","value":"freecoin"}]})"},
    };
    Rig rig;
    for (const auto& c : cases) {
        c.log();
        Json last = rig.Analytics().back();
        // Only the name and the parameters are taken over, so other fields of the written line do
        // not affect the result. The JSON type keeps key order and compares it, hence name before
        // params as in the expected text.
        Json got{{"name", last["name"]}, {"params", last["params"]}};
        EXPECT_EQ(got, Json::parse(c.line));
    }
    // The events above were logged before Boot and still reached the service; the bridge is used
    // only after it.
    rig.Boot();
    rig.Bridge().SetUserProperty("level", "6");
    const auto properties = rig.Analytics("user_property");
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0]["name"], "level");
    EXPECT_EQ(properties[0]["value"], "6");
}

// The results of one start, copied out because the rig that produced them is local to StartOnce.
struct FetchRun {
    int levelShowInters = 0, intersDelay = 0;
    std::string log;
    std::string prefs; // the preferences file afterwards
    // The remote configuration service's own answer for the key, kept apart from GameConfig's
    // value. When no fetch has succeeded, it shows the default that the game offered.
    std::int64_t offeredLevelShowInters = 0;
};

// One start of the game with the services: the dependency check, the app opening and the fetch.
FetchRun StartOnce(sdk::SdkSettings settings, const std::string& remoteFile, const std::string& prefsBefore) {
    Rig rig(std::move(settings));
    // Both files must be in place before Boot, which starts the reading. An empty string means
    // that no file is written at all.
    if (!remoteFile.empty()) std::ofstream(rig.world.DataDir() / "remote_config.json") << remoteFile;
    if (!prefsBefore.empty()) std::ofstream(rig.world.DataDir() / "prefs.json") << prefsBefore;
    // The capture opens before Boot so that messages logged during start-up are included.
    engine::LogCapture log;
    rig.Boot();
    rig.world.Step(2); // the check answered, the fetch runs on its worker
    // The worker thread does not keep pace with the frames, so stepping alone could finish before
    // its result is posted. A failed fetch must post as well, since the offline and throttled
    // cases pass through here too.
    EXPECT_TRUE(rig.queue.WaitForWorkerPosts(1));
    rig.world.Step(3); // the completion, then the activation

    FetchRun run;
    run.levelShowInters = GameConfig::LevelShowInters();
    run.intersDelay = GameConfig::IntersDelay();
    run.log = log.Text();
    // If the preferences file cannot be read, prefs stays empty, which the callers see as nothing
    // stored.
    if (auto text = engine::ReadTextFile(rig.world.DataDir() / "prefs.json")) run.prefs = *text;
    run.offeredLevelShowInters = rig.hub->RemoteConfig().GetInt(GameConfig::levelShowInterKey);
    const auto names = rig.AnalyticsNames();
    // The app opening is logged once per start, whatever becomes of the fetch.
    EXPECT_EQ(svctest::Count(names, "app_open"), 1);
    return run;
}

TEST(FirebaseManagerTest, FetchOutcomesAreLoggedAndOnlyASuccessChangesTheStoredValues) {
    // Without a successful fetch the values are 4 and 30. The offline and throttled cases still
    // have a file offering 6, so a fetch that wrongly got through would be noticed.
    const struct {
        const char* what;
        bool network, throttled;
        const char* remoteFile;
        std::vector<const char*> messages;
        int levelShowInters, intersDelay;
    } cases[] = {
        {"first launch offline",
         false,
         false,
         R"({"level_show_inter": 6})",
         {"Fetching data...", "Fetch encountered an error.", "Fetch failed for unknown reason"},
         4,
         30},
        {"no configuration online",
         true,
         false,
         "",
         {"Fetch encountered an error.", "Fetch failed for unknown reason"},
         4,
         30},
        {"throttled",
         true,
         true,
         R"({"level_show_inter": 6})",
         {"Fetch encountered an error.", "Fetch throttled until "},
         4,
         30},
        // Values are read as 64-bit integers and cut to 32 bits: 2^32 + 45 becomes 45.
        {"fetched",
         true,
         false,
         R"({"level_show_inter": 6, "inters_delay": 4294967341})",
         {"Fetch completed successfully!", "Remote data loaded and ready (last fetch time "},
         6,
         45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sdk::SdkSettings settings = Settings();
        settings.network = c.network;
        settings.remoteConfigThrottled = c.throttled;
        FetchRun run = StartOnce(settings, c.remoteFile, "");
        // The messages are searched for as fragments, because some go on with a time that changes
        // from run to run. Their order is not checked.
        for (const char* m : c.messages)
            EXPECT_NE(run.log.find(m), std::string::npos) << m;
        EXPECT_EQ(run.levelShowInters, c.levelShowInters);
        EXPECT_EQ(run.intersDelay, c.intersDelay);
        const bool stored = run.prefs.find("level_show_inter") != std::string::npos;
        // An expected value other than 4 stands for a successful fetch here. A new case that
        // successfully fetches 4 would need a different condition.
        EXPECT_EQ(stored, c.levelShowInters != 4) << run.prefs;
    }
}

TEST(FirebaseManagerTest, AFetchedValueHoldsAtTheNextStartOfflineAndIsTheDefaultOffered) {
    FetchRun first = StartOnce(Settings(), R"({"level_show_inter": 6, "inters_delay": 45})", "");
    // If the first start did not take the fetched value, the second would have nothing to prove,
    // so the test ends here.
    ASSERT_EQ(first.levelShowInters, 6);

    sdk::SdkSettings offline = Settings();
    offline.network = false;
    // The second start has no network and no remote file; it gets just the preferences text left
    // by the first. Falling back to 4 and 30 would mean that the stored values were not read.
    FetchRun next = StartOnce(offline, "", first.prefs);
    EXPECT_EQ(next.levelShowInters, 6);
    EXPECT_EQ(next.intersDelay, 45);
    // This fetch fails, so the service can only answer with a default. Getting 6 rather than 4
    // shows that the stored value was offered as that default.
    EXPECT_EQ(next.offeredLevelShowInters, 6);
}

TEST(FirebaseManagerTest, UnavailableDependenciesLogTheStatusAndSkipTheAppOpeningAndTheFetch) {
    sdk::SdkSettings settings = Settings();
    settings.analyticsDependency = sdk::DependencyStatus::UnavailableMissing;
    Rig rig(settings);
    engine::LogCapture log;
    rig.Boot();
    // The status holds UnavailableOther until the check answers. The answer chosen for this test
    // differs from it, so the change can be seen.
    EXPECT_EQ(rig.Firebase().dependencyStatus, sdk::DependencyStatus::UnavailableOther);
    rig.world.RunFor(1);
    EXPECT_EQ(rig.Firebase().dependencyStatus, sdk::DependencyStatus::UnavailableMissing);
    EXPECT_TRUE(log.Contains("Could not resolve all Firebase dependencies: UnavailableMissing"));
    EXPECT_EQ(svctest::Count(rig.AnalyticsNames(), "app_open"), 0);
    // NoFetchYet tells a fetch that was never begun from one that began and failed.
    EXPECT_EQ(rig.hub->RemoteConfig().LastFetch().status, sdk::FetchStatus::NoFetchYet);
    // Events of the rest of the game still go to the service.
    FirebaseManager::LogEvent("level_start", {{"level", "000"}});
    EXPECT_EQ(svctest::Count(rig.AnalyticsNames(), "level_start"), 1);
}

} // namespace
