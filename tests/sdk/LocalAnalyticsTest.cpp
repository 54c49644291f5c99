/*
 * Drives the analytics and attribution recorders, and a numbered log that writes the same kind of
 * file, and compares the JSON lines they leave with exact text. Each test builds its own Harness,
 * whose folder, logger and main-thread queue the objects use through Context(), so files from one
 * test cannot reach another. The numbers under "seq" are the thread through the tests: they start
 * at 1, carry on from what an earlier object left in the file, and survive rotation. Results given
 * to callbacks arrive once the test runs the queue; the lines themselves can be checked straight
 * after the call.
 */
#include "sdk/LocalAnalytics.h"
#include "sdk/LocalAttribution.h"
#include "sdk/SdkTestSupport.h"

#include <gtest/gtest.h>

namespace {

using sdk::AnalyticsParameter;

// The expected lines are whole strings, so a change in key order, spacing or number format fails
// here as well as a wrong value.
TEST(LocalAnalytics, EveryCallIsOneExactLineInCallOrder) {
    sdktest::Harness h;
    sdk::LocalAnalytics analytics(h.Context(), sdk::SdkSettings::Defaults());
    std::vector<std::string> heard;
    analytics.SetListener([&](const std::string& line) { heard.push_back(line); });

    // An empty callback is accepted, and the call still takes number 1 in the file.
    analytics.CheckAndFixDependencies({});
    analytics.LogAppOpen();
    analytics.LogEvent("level_start", std::string("level"), std::string("005"));
    // A parameter name without a value is written with a JSON null, as seq 4 shows. The next call
    // gives no name either and gets an empty params array.
    analytics.LogEvent("ads_inter_fail", std::string("timed out"), std::nullopt);
    analytics.LogEvent("ads_reward_click", std::nullopt, std::nullopt);
    analytics.LogEvent("checkpoint_003");
    // The values are picked for what a careless writer would lose: 9007199254740993 is 2^53 + 1,
    // which a double would round to ...992, 2.0 must keep its fraction to stay a double, and the
    // quotes need escaping while the Chinese text stays as plain UTF-8.
    analytics.LogEvent("ad_impression",
                       {AnalyticsParameter::Text("ad_platform", "Local"),
                        AnalyticsParameter::Integer("big", 9007199254740993),
                        AnalyticsParameter::Integer("negative", -42),
                        AnalyticsParameter::Double("value", 0.1), AnalyticsParameter::Double("whole", 2.0),
                        AnalyticsParameter::Text("quote", "say \"hi\" 关卡")});
    analytics.SetUserProperty("level", "5");

    const std::vector<std::string> expected{
        R"({"seq":1,"type":"dependency_check","result":"Available"})",
        R"({"seq":2,"type":"event","name":"app_open","params":[]})",
        R"({"seq":3,"type":"event","name":"level_start","params":[{"name":"level","type":"string","value":"005"}]})",
        R"({"seq":4,"type":"event","name":"ads_inter_fail","params":[{"name":"timed out","type":"string","value":null}]})",
        R"({"seq":5,"type":"event","name":"ads_reward_click","params":[]})",
        R"({"seq":6,"type":"event","name":"checkpoint_003","params":[]})",
        R"({"seq":7,"type":"event","name":"ad_impression","params":[)"
        R"({"name":"ad_platform","type":"string","value":"Local"},)"
        R"({"name":"big","type":"int","value":9007199254740993},)"
        R"({"name":"negative","type":"int","value":-42},)"
        R"({"name":"value","type":"double","value":0.1},)"
        R"({"name":"whole","type":"double","value":2.0},)"
        R"({"name":"quote","type":"string","value":"say \"hi\" 关卡"}]})",
        R"({"seq":8,"type":"user_property","name":"level","value":"5"})",
    };
    // The lines kept in memory, the lines in the file and the lines the listener heard must be the
    // same eight in the same order.
    EXPECT_EQ(analytics.Lines(), expected);
    EXPECT_EQ(h.dir.ReadLines("analytics.jsonl"), expected);
    EXPECT_EQ(heard, expected);
}

TEST(LocalAnalytics, DependencyResultComesFromTheSettingsOnTheMainThread) {
    for (auto status : {sdk::DependencyStatus::Available, sdk::DependencyStatus::UnavailableOther,
                        sdk::DependencyStatus::UnavailableUpdateRequired}) {
        SCOPED_TRACE(std::string(sdk::DependencyStatusName(status)));
        sdktest::Harness h;
        auto settings = sdk::SdkSettings::Defaults();
        settings.analyticsDependency = status;
        sdk::LocalAnalytics analytics(h.Context(), settings);
        std::optional<sdk::DependencyStatus> got;
        analytics.CheckAndFixDependencies([&](sdk::DependencyStatus s) { got = s; });
        // The answer is queued and not given inside the call, so a caller cannot count on having
        // it when CheckAndFixDependencies returns.
        EXPECT_FALSE(got);
        h.executor.RunPending();
        EXPECT_EQ(got, status);
    }
}

TEST(LocalAnalytics, NumberingCarriesOnAcrossRunsAndPastACutLine) {
    sdktest::Harness h;
    {
        // The inner scope destroys the first recorder before the file is touched by hand, so the
        // second one has only the file to learn the numbering from.
        sdk::LocalAnalytics first(h.Context(), sdk::SdkSettings::Defaults());
        first.LogEvent("level_start");
        first.LogEvent("level_complete");
    }
    {
        // Append mode keeps the two whole lines, and the text added has no line end, so the next
        // writer finds the file stopping in the middle of a line.
        std::ofstream cut(h.dir.path / "analytics.jsonl", std::ios::app);
        cut << R"({"seq":3,"type":"ev)"; // a run that died mid-line
    }
    sdk::LocalAnalytics second(h.Context(), sdk::SdkSettings::Defaults());
    second.LogEvent("level_fail");
    auto lines = h.dir.ReadLines("analytics.jsonl");
    // Two whole lines, the cut one and the new one. With no line break put in after the cut text,
    // the new event would be glued to it and the count would be 3.
    ASSERT_EQ(lines.size(), 4u);
    // The cut line does not use up its number: the last whole line has 2, so the new event gets 3.
    EXPECT_EQ(lines[3], R"({"seq":3,"type":"event","name":"level_fail","params":[]})");
    // Lines() holds what this object wrote, not what it found in the file.
    EXPECT_EQ(second.Lines(), std::vector<std::string>{lines[3]});
}

TEST(LocalAnalytics, UnwritableFileIsReportedOnceAndNothingPilesUpInMemory) {
    sdktest::Harness h;
    auto context = h.Context();
    // The folder is never created, so the log file inside it cannot be opened.
    context.dataDirectory = h.dir.path / "missing-folder";
    sdk::LocalAnalytics analytics(context, sdk::SdkSettings::Defaults());
    analytics.LogEvent("level_start");
    analytics.LogEvent("level_complete");
    EXPECT_TRUE(analytics.Lines().empty());
    // Two events fail but one error is logged; a game that logs events all the time would
    // otherwise flood its log.
    EXPECT_EQ(h.log.Count(sdk::LogLevel::Error), 1);
    EXPECT_TRUE(h.log.Has(sdk::LogLevel::Error, {"analytics.jsonl"}));
}

TEST(JsonLinesLog, AFileEndingBeyondTheNumberRangeIsSetAsideAndNumberingStartsAgain) {
    // A last "seq" of INT64_MAX used to overflow at the next event; 2^64-1 used to read as -1.
    for (const char* last : {R"({"seq":9223372036854775807})", R"({"seq":18446744073709551615})",
                             R"({"seq":-4})", R"({"seq":9007199254740992})"}) {
        sdktest::Harness h;
        // The first line has a good number, which shows that the last line decides: numbering does
        // not fall back to 1 + 1 = 2 but starts again at 1.
        h.dir.Write("analytics.jsonl", std::string(R"({"seq":1})") + "\n" + last + "\n");
        sdk::JsonLinesLog log(h.dir.path / "analytics.jsonl", h.Context().logger);
        EXPECT_EQ(log.Append({{"type", "event"}}), 1) << last;
        EXPECT_EQ(h.dir.ReadLines("analytics.jsonl"),
                  std::vector<std::string>{R"({"seq":1,"type":"event"})"});
        // The old file is moved to the .1 name with its lines intact, so nothing recorded earlier
        // is lost by the restart.
        EXPECT_EQ(h.dir.ReadLines("analytics.jsonl.1").back(), last);
        EXPECT_TRUE(h.log.Has(sdk::LogLevel::Warning, {"analytics.jsonl", "outside"})) << last;
    }
}

TEST(JsonLinesLog, TheFileIsRotatedPastItsBoundAndTheNumberingCarriesOn) {
    sdktest::Harness h;
    const auto file = h.dir.path / "attribution.jsonl";
    // The bound is 100 bytes. A line here takes 38 or 39 bytes with its line end, so twelve of
    // them come to 459 bytes and force the file to rotate more than once.
    sdk::JsonLinesLog log(file, h.Context().logger, 100);
    for (int i = 0; i < 12; ++i)
        log.Append({{"event", "af_level_achieved"}});
    const auto current = h.dir.ReadLines("attribution.jsonl");
    const auto aside = h.dir.ReadLines("attribution.jsonl.1");
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(aside.empty());
    // The last line may carry the file over the bound, so the limit checked is 100 plus that line
    // and its line end: 100 + 38 + 1 = 139 bytes.
    EXPECT_LE(std::filesystem::file_size(file), 100u + current.back().size() + 1);
    EXPECT_EQ(current.back(), R"({"seq":12,"event":"af_level_achieved"})");
    // Each file holds an unbroken run of numbers, the new one starting where the old one stopped.
    const auto seqOf = [](const std::string& line) { return nlohmann::json::parse(line)["seq"].get<int>(); };
    EXPECT_EQ(seqOf(current.front()), seqOf(aside.back()) + 1);
    // Rotation also drops the older lines from memory, which keeps Lines() equal to the current
    // file and bounded with it.
    EXPECT_EQ(log.Lines(), current);
}

TEST(LocalAttribution, ParametersStayWithTheirOwnEventInTheGivenOrder) {
    sdktest::Harness h;
    sdk::LocalAttribution attribution(h.Context());
    const std::string devKey = "VerySecretDeveloperKey42";
    attribution.Start(devKey, "com.spire.towerpuzzle");
    // The pairs are not in alphabetical order, so a container that sorts its keys would fail the
    // comparison.
    attribution.LogEvent("af_level_achieved", {{"af_score", "120"}, {"af_level", "5"}});
    attribution.LogEvent("af_tutorial_completion", {{"af_success", "true"}, {"af_tutorial_id", "2"}});
    attribution.LogEvent("af_rewarded_ad_eligible", {});
    // A repeated name keeps its first place and takes its last value: a=1, b=2, a=3 is written as
    // a=3, b=2.
    attribution.LogEvent("twice", {{"a", "1"}, {"b", "2"}, {"a", "3"}});

    // The first line needs the j delimiter because the masked key ends in a bracket followed by a
    // quote, which would close a plain raw string.
    const std::vector<std::string> expected{
        R"j({"seq":1,"type":"start","dev_key":"Very...42 (24 characters)","app_id":"com.spire.towerpuzzle"})j",
        R"({"seq":2,"type":"event","name":"af_level_achieved","params":{"af_score":"120","af_level":"5"}})",
        R"({"seq":3,"type":"event","name":"af_tutorial_completion","params":{"af_success":"true","af_tutorial_id":"2"}})",
        R"({"seq":4,"type":"event","name":"af_rewarded_ad_eligible","params":{}})",
        R"({"seq":5,"type":"event","name":"twice","params":{"a":"3","b":"2"}})",
    };
    EXPECT_EQ(attribution.Lines(), expected);
    EXPECT_EQ(h.dir.ReadLines("attribution.jsonl"), expected);
    // The key must not reach the log in full either; the file shows its first four and last two
    // characters and its length.
    EXPECT_EQ(h.log.All().find(devKey), std::string::npos);
}

} // namespace
