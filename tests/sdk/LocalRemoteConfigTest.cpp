/*
 * Follows remote values from a local JSON file through the three steps a game takes: set defaults,
 * fetch, activate. A fetch reads the file on a worker thread and posts its completion to the
 * main-thread queue, where the test runs it; fetched values stay aside until Activate makes them
 * visible to GetInt. The tests cover which fetches fail and how, what GetInt answers for values
 * that do not fit, when a recent fetch is served again without reading, and what happens if the
 * object is destroyed during a fetch.
 */
#include "sdk/LocalRemoteConfig.h"
#include "sdk/SdkTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using sdk::FetchStatus;

// Settings are handed over when the config is built, so a test changes them, and usually writes
// the file, before it calls Make().
struct RemoteRig {
    sdktest::Harness h;
    sdk::SdkSettings settings = sdk::SdkSettings::Defaults();
    // Declared last so that it is destroyed first: its destructor joins the worker, which may
    // still be posting to the executor in h.
    std::unique_ptr<sdk::LocalRemoteConfig> config;

    void Make() { config = std::make_unique<sdk::LocalRemoteConfig>(h.Context(), settings); }

    // Fetches and waits for the worker's completion to reach the main-thread queue, then runs it.
    std::optional<sdk::FetchResult> FetchAndDeliver(std::int64_t cacheExpiration = 0) {
        std::optional<sdk::FetchResult> result;
        config->Fetch(cacheExpiration, [&](const sdk::FetchResult& r) { result = r; });
        // The worker runs at its own pace, so the test waits until one completion is queued.
        // Running the queue straight away could find it empty.
        EXPECT_TRUE(h.executor.WaitForQueued(1));
        EXPECT_FALSE(result) << "completion ran outside the main-thread queue";
        h.executor.RunPending();
        return result;
    }

    // No wait is needed here as it is for a fetch: the answer is already queued when Activate
    // returns.
    bool Activate() {
        std::optional<bool> activated;
        config->Activate([&](bool a) { activated = a; });
        h.executor.RunPending();
        EXPECT_TRUE(activated);
        // The result says whether new values took effect, so false is a normal answer, not an
        // error; a missing answer has failed the test on the line before.
        return activated.value_or(false);
    }
};

TEST(LocalRemoteConfig, FetchOutcomeFollowsFileNetworkAndThrottle) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        bool network;
        bool throttled;
        FetchStatus status;
        const char* errorFragment;
    };
    // Two of the files are valid up to a limit: 1e400 is above the largest double, about 1.8e308,
    // and 300 nested arrays go past the depth the reader accepts. Both fail the fetch and leave
    // the game running.
    const Case cases[] = {
        {"file present", R"({"level_show_inter": 6})", true, false, FetchStatus::Success, ""},
        {"file missing", std::nullopt, true, false, FetchStatus::Failure, "remote_config.json"},
        {"malformed file", R"({"level_show_inter": )", true, false, FetchStatus::Failure, "malformed"},
        {"not an object", R"([6, 30])", true, false, FetchStatus::Failure, "malformed"},
        {"number beyond a double", R"({"level_show_inter": 1e400})", true, false, FetchStatus::Failure,
         "malformed"},
        {"nested too deep", "{\"a\": " + std::string(300, '[') + std::string(300, ']') + "}", true, false,
         FetchStatus::Failure, "nested deeper"},
        {"network off", R"({"level_show_inter": 6})", false, false, FetchStatus::Failure, "network"},
        {"throttled", R"({"level_show_inter": 6})", true, true, FetchStatus::Throttled, "throttled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RemoteRig rig;
        if (c.file) rig.h.dir.Write("remote_config.json", *c.file);
        rig.settings.network = c.network;
        rig.settings.remoteConfigThrottled = c.throttled;
        rig.Make();
        // Building the object starts no fetch by itself.
        EXPECT_EQ(rig.config->LastFetch().status, FetchStatus::NoFetchYet);
        auto result = rig.FetchAndDeliver();
        ASSERT_TRUE(result);
        const bool success = c.status == FetchStatus::Success;
        EXPECT_EQ(result->succeeded, success);
        EXPECT_NE(result->error.find(c.errorFragment), std::string::npos) << result->error;
        auto last = rig.config->LastFetch();
        EXPECT_EQ(last.status, c.status);
        // A failed or throttled fetch leaves the time at 0, so it cannot be mistaken for a recent
        // good one when a cache age is checked.
        EXPECT_EQ(last.fetchTimeMillis, success ? rig.h.clock.now : 0);
        // Throttling lasts one hour from the clock of the fetch: 3 600 000 ms.
        EXPECT_EQ(last.throttledEndMillis, c.throttled ? rig.h.clock.now + 3'600'000 : 0);
        // The completion was posted from the worker, not from the thread that asked.
        auto posters = rig.h.executor.Posters();
        ASSERT_EQ(posters.size(), 1u);
        EXPECT_NE(posters[0], std::this_thread::get_id());
    }
}

TEST(LocalRemoteConfig, FetchedValuesWinOverDefaultsOnlyOnceActivated) {
    RemoteRig rig;
    // The values probe the edges of GetInt: digits inside a string are read as a number, 1.5 is
    // not, 18446744073709551615 is one step above any unsigned 64-bit sum that fits INT64, and
    // -9223372036854775808 is the lowest value that still fits.
    rig.h.dir.Write("remote_config.json",
                    R"({"level_show_inter": 6, "big": "9007199254740993", "bad": 1.5,
                        "huge": 18446744073709551615, "negative": -9223372036854775808})");
    rig.Make();
    rig.config->SetDefaults({{"level_show_inter", 4}, {"inters_delay", 30}});
    EXPECT_EQ(rig.config->GetInt("level_show_inter"), 4);

    ASSERT_TRUE(rig.FetchAndDeliver()->succeeded);
    EXPECT_EQ(rig.config->GetInt("level_show_inter"), 4) << "fetched values wait for activation";
    EXPECT_TRUE(rig.Activate());
    EXPECT_EQ(rig.config->GetInt("level_show_inter"), 6);
    // The file has no such key, so the default still shows through after activation.
    EXPECT_EQ(rig.config->GetInt("inters_delay"), 30);
    EXPECT_EQ(rig.config->GetInt("big"), 9007199254740993);
    // There is no default for this key, and a value that is not an integer is answered with 0 and
    // a warning, not cut down to 1.
    EXPECT_EQ(rig.config->GetInt("bad"), 0);
    EXPECT_EQ(rig.config->GetInt("unknown"), 0);
    EXPECT_EQ(rig.config->GetInt("negative"), INT64_MIN);
    EXPECT_EQ(rig.config->GetInt("huge"), 0) << "2^64-1 is not read as -1";
    for (const char* key : {"bad", "huge"})
        EXPECT_TRUE(rig.h.log.Has(sdk::LogLevel::Warning, {key, "not a 64-bit integer"})) << key;
    EXPECT_FALSE(rig.Activate()) << "the same values are not activated twice";
}

TEST(LocalRemoteConfig, CacheExpirationServesTheLastFetchWhileItIsYoung) {
    RemoteRig rig;
    rig.h.dir.Write("remote_config.json", R"({"inters_delay": 45})");
    rig.Make();
    ASSERT_TRUE(rig.FetchAndDeliver()->succeeded);
    rig.Activate();
    // Kept so that the cached answer can be shown to leave the fetch time alone.
    const auto firstFetch = rig.h.clock.now;

    rig.h.dir.Write("remote_config.json", R"({"inters_delay": 60})");
    rig.h.clock.now += 10'000;
    std::optional<sdk::FetchResult> cached;
    // The age is given in seconds while the clock runs in milliseconds. The last fetch is 10 s
    // old, well under 3600 s, so the new file with 60 is not read.
    rig.config->Fetch(3600, [&](const sdk::FetchResult& r) { cached = r; });
    // There is no wait for a worker: the cached answer is queued before Fetch returns.
    rig.h.executor.RunPending();
    ASSERT_TRUE(cached);
    EXPECT_TRUE(cached->succeeded);
    // A cached answer brings no new values, so there is nothing to activate and 45 stays.
    EXPECT_FALSE(rig.Activate());
    EXPECT_EQ(rig.config->GetInt("inters_delay"), 45);
    EXPECT_EQ(rig.config->LastFetch().fetchTimeMillis, firstFetch);

    // An expiration of 0 accepts no cached result, so the file is read again and 60 comes in.
    ASSERT_TRUE(rig.FetchAndDeliver(0)->succeeded);
    EXPECT_TRUE(rig.Activate());
    EXPECT_EQ(rig.config->GetInt("inters_delay"), 60);
    EXPECT_EQ(rig.config->LastFetch().fetchTimeMillis, rig.h.clock.now);
}

TEST(LocalRemoteConfig, FileNamedInTheSettingsIsRead) {
    RemoteRig rig;
    rig.h.dir.Write("elsewhere.json", R"({"level_show_inter": 9})");
    rig.settings.remoteConfigFile = rig.h.dir.path / "elsewhere.json";
    rig.Make();
    ASSERT_TRUE(rig.FetchAndDeliver()->succeeded);
    rig.Activate();
    EXPECT_EQ(rig.config->GetInt("level_show_inter"), 9);
}

TEST(LocalRemoteConfig, AFileNamedInTheSettingsThatIsNoRegularFileFailsTheFetchAtOnce) {
    // /dev/zero used to be read until memory ran out; a FIFO blocked the worker in open, and the game's
    // exit waited for it for ever.
    sdktest::TempDir dir;
    // The FIFO lives in a folder of its own because each pass of the loop builds a new rig with a
    // new folder.
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0644), 0);
    for (const std::filesystem::path& file : {dir.path / "fifo", std::filesystem::path("/dev/zero")}) {
        SCOPED_TRACE(file);
        RemoteRig rig;
        rig.settings.remoteConfigFile = file;
        rig.Make();
        const auto result = rig.FetchAndDeliver();
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->succeeded);
        EXPECT_NE(result->error.find("not a regular file"), std::string::npos) << result->error;
        // With a worker stuck in open or read, this join would never return and the test would
        // hang here.
        rig.config.reset(); // joins the worker
    }
}

TEST(LocalRemoteConfig, DestroyedWhileFetchingDropsTheCompletion) {
    RemoteRig rig;
    rig.h.dir.Write("remote_config.json", R"({"level_show_inter": 6})");
    rig.Make();
    bool called = false;
    rig.config->Fetch(0, [&](const sdk::FetchResult&) { called = true; });
    // After the join the worker can post nothing more. A completion it queued earlier may still be
    // waiting, and the next line runs the queue to show that it no longer reaches the callback.
    rig.config.reset(); // joins the worker
    rig.h.executor.RunPending();
    EXPECT_FALSE(called);
}

} // namespace
