/*
 * Loads settings from a JSON file and checks how far a mistake in it reaches. A file that cannot
 * be parsed is dropped whole for the built-in settings, a bad single value keeps its built-in
 * value while the rest applies, and a malformed advertising identifier turns advertisements off.
 * Problems are logged under the dotted name of the setting, and secrets appear there only through
 * MaskSecret. Most tests follow the same path: write sdk.json into the Harness folder, call
 * LoadSdkSettings, then look at both the result and the log.
 */
#include "sdk/SdkSettings.h"
#include "sdk/SdkTestSupport.h"

#include <gtest/gtest.h>

namespace {

using sdk::LogLevel;

TEST(SdkSettings, BuiltInSettingsAreWellFormedAndNeedNoFile) {
    sdktest::Harness h;
    // The folder is empty and no file is named. That is a normal start, so neither an error nor a
    // warning may be logged.
    auto settings = sdk::LoadSdkSettings(h.dir.path, std::nullopt, h.log.Logger());
    EXPECT_TRUE(settings.adsEnabled);
    EXPECT_TRUE(sdk::IsValidAdSdkKey(settings.adSdkKey));
    for (const auto* id :
         {&settings.rewardedAdUnitId, &settings.interstitialAdUnitId, &settings.bannerAdUnitId})
        EXPECT_TRUE(sdk::IsValidAdUnitId(*id)) << *id;
    EXPECT_FALSE(settings.storePackage.empty());
    EXPECT_FALSE(settings.attributionDevKey.empty());
    EXPECT_EQ(h.log.Count(LogLevel::Error), 0);
    EXPECT_EQ(h.log.Count(LogLevel::Warning), 0);
}

TEST(SdkSettings, IdentifierFormats) {
    // A key has exactly 86 characters, so the cases below cut it, lengthen it or swap characters
    // while keeping the length.
    const std::string key86(86, 'a');
    struct Case {
        std::string value;
        bool unit;
        bool key;
    };
    // A unit id is 16 lower-case hexadecimal digits: capitals, 15 or 17 digits and the letter g
    // are refused. A key may use letters, digits, - and _, so a trailing = or space is refused
    // even at the right length. No value passes both checks.
    const Case cases[] = {
        {"0123456789abcdef", true, false},         {"0123456789ABCDEF", false, false},
        {"0123456789abcde", false, false},         {"0123456789abcdefa", false, false},
        {"0123456789abcdeg", false, false},        {key86, false, true},
        {key86.substr(1), false, false},           {key86 + "a", false, false},
        {"Az09-_" + key86.substr(6), false, true}, {key86.substr(1) + "=", false, false},
        {key86.substr(1) + " ", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sdk::IsValidAdUnitId(c.value), c.unit) << c.value;
        EXPECT_EQ(sdk::IsValidAdSdkKey(c.value), c.key) << c.value;
    }
}

TEST(SdkSettings, MaskShowsAtMostFourAndTwoCharacters) {
    // Nine characters show the length alone, because six of nine would give most of the secret
    // away. From ten on, the first four and last two appear.
    const std::pair<std::string, std::string> cases[] = {
        {"", "(0 characters)"},
        {"abc", "(3 characters)"},
        {"abcdefghi", "(9 characters)"},
        {"abcdefghij", "abcd...ij (10 characters)"},
        {"0123456789abcdef", "0123...ef (16 characters)"},
    };
    for (const auto& [secret, masked] : cases)
        EXPECT_EQ(sdk::MaskSecret(secret), masked);
}

TEST(SdkSettings, EveryValueOfAFullFileIsApplied) {
    sdktest::Harness h;
    // 1 + 84 + 1 = 86 characters, the length a valid key must have; a different length would turn
    // advertisements off and fail the test.
    const std::string key = "K" + std::string(84, 'x') + "Z";
    // The raw string is closed and opened again around the key, so the key stands between the two
    // quotes of its JSON value.
    h.dir.Write("sdk.json", R"({
      "ads": {"sdk_key": ")" + key +
                                R"(", "rewarded_unit_id": "00000000000000aa",
              "interstitial_unit_id": "00000000000000bb", "banner_unit_id": "00000000000000cc",
              "fill": 0.25, "load_latency_seconds": 3, "behaviour": "close_early", "countdown_seconds": 7.5,
              "revenue": 0.5, "network_name": "Other"},
      "attribution": {"dev_key": "DEVKEY1234", "app_id": "app.id"},
      "store": {"package": "com.example.store"},
      "network": false,
      "remote_config": {"file": "rc/values.json", "throttled": true},
      "analytics": {"dependency": "unavailable_missing"},
      "review": {"service_available": false},
      "social": {"initialises": false}
    })");
    auto s = sdk::LoadSdkSettings(h.dir.path, std::nullopt, h.log.Logger());
    // No warning means that each key in the file was recognised, so a key renamed in the loader
    // alone is caught here.
    EXPECT_EQ(h.log.Count(LogLevel::Error) + h.log.Count(LogLevel::Warning), 0) << h.log.All();
    EXPECT_TRUE(s.adsEnabled);
    EXPECT_EQ(s.adSdkKey, key);
    EXPECT_EQ(s.rewardedAdUnitId, "00000000000000aa");
    EXPECT_EQ(s.interstitialAdUnitId, "00000000000000bb");
    EXPECT_EQ(s.bannerAdUnitId, "00000000000000cc");
    // The values differ from the built-in ones wherever a comparison with the default would
    // otherwise prove nothing, as with network, which is on by default.
    EXPECT_EQ(s.adFillProbability, 0.25);
    EXPECT_EQ(s.adLoadLatencySeconds, 3.0);
    EXPECT_EQ(s.adBehaviour, sdk::AdBehaviour::CloseEarly);
    EXPECT_EQ(s.adCountdownSeconds, 7.5);
    EXPECT_EQ(s.adRevenue, 0.5);
    EXPECT_EQ(s.adNetworkName, "Other");
    EXPECT_EQ(s.attributionDevKey, "DEVKEY1234");
    EXPECT_EQ(s.attributionAppId, "app.id");
    EXPECT_EQ(s.storePackage, "com.example.store");
    EXPECT_FALSE(s.network);
    // The path in the file is relative and is joined to the folder of the settings file, not to
    // the current directory.
    EXPECT_EQ(s.remoteConfigFile, h.dir.path / "rc/values.json") << "relative to the settings file";
    EXPECT_TRUE(s.remoteConfigThrottled);
    EXPECT_EQ(s.analyticsDependency, sdk::DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(s.reviewServiceAvailable);
    EXPECT_FALSE(s.socialInitialises);
}

TEST(SdkSettings, MalformedIdentifierTurnsAdsOffAndIsLoggedMasked) {
    struct Case {
        const char* section;
        const char* key;
        std::string value;
        std::string masked;
    };
    // The first key has the right length, 85 + 1 = 86, and fails on its last character alone. The
    // others fail on length or on capital letters.
    const Case cases[] = {
        {"ads", "sdk_key", std::string(85, 'k') + "!", "kkkk...k! (86 characters)"},
        {"ads", "sdk_key", "short-secret-key", "shor...ey (16 characters)"},
        {"ads", "rewarded_unit_id", "0123456789ABCDEF", "0123...EF (16 characters)"},
        {"ads", "interstitial_unit_id", "0123456789abcde", "0123...de (15 characters)"},
        {"ads", "banner_unit_id", "", "(0 characters)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        sdktest::Harness h;
        // The pieces join into a file such as {"network": false, "ads": {"sdk_key":
        // "short-secret-key"}}, with a good value ahead of the bad one.
        h.dir.Write("sdk.json", std::string(R"({"network": false, ")") + c.section + R"(": {")" + c.key +
                                    R"(": ")" + c.value + R"("}})");
        auto s = sdk::LoadSdkSettings(h.dir.path, std::nullopt, h.log.Logger());
        // A malformed identifier is not replaced by the built-in one: advertisements go off as a
        // whole, whichever of the four is wrong.
        EXPECT_FALSE(s.adsEnabled);
        EXPECT_FALSE(s.network) << "the rest of the file still applies";
        EXPECT_TRUE(h.log.Has(LogLevel::Error,
                              {std::string(c.section) + "." + c.key, c.masked, "advertisements are off"}))
            << h.log.All();
        // A very short value could turn up in the log by chance, so only longer ones are searched
        // for.
        if (c.value.size() > 6) {
            EXPECT_EQ(h.log.All().find(c.value), std::string::npos) << "value logged in full";
        }
    }
}

// The package is put into the store link the system opens, so anything but a package name is refused.
TEST(SdkSettings, StorePackageMustBeAPackageName) {
    struct Case {
        const char* package;
        bool taken;
    };
    // A name needs at least two parts divided by dots, none of them empty or starting with a
    // digit. Characters that mean something in a link, such as & and =, and spaces are refused.
    const Case cases[] = {
        {"com.example.store", true},  {"a.b_2", true},   {"com", false},
        {"com..store", false},        {"com.1x", false}, {"com.example&id=evil", false},
        {"com.example store", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        sdktest::Harness h;
        h.dir.Write("sdk.json", std::string(R"({"store": {"package": ")") + c.package + R"("}})");
        auto s = sdk::LoadSdkSettings(h.dir.path, std::nullopt, h.log.Logger());
        // A refused package is replaced by the built-in one, so there is still a store page to
        // open.
        EXPECT_EQ(s.storePackage,
                  c.taken ? std::string(c.package) : sdk::SdkSettings::Defaults().storePackage);
        // The comparison works both ways: a refusal must be logged, and an accepted name must not
        // be.
        EXPECT_EQ(h.log.Has(LogLevel::Error, {"store.package"}), !c.taken) << h.log.All();
    }
}

TEST(SdkSettings, MalformedFileFallsBackToTheBuiltInSettings) {
    // The nesting itself is valid JSON; it is the depth of 300 that makes the loader refuse the
    // file.
    const std::string deep =
        "{\"network\": false, \"x\": " + std::string(300, '[') + std::string(300, ']') + "}";
    // Four of these texts contain "network" and false, so a loader that kept what it had read
    // before the fault would show it. The 1e400 in the fourth spoils the whole file, unlike a
    // value that is merely out of range for its setting.
    for (const std::string& text :
         {std::string(R"({"network": false,)"), std::string(R"(["network", false])"), std::string(),
          std::string(R"({"network": false, "ads": {"fill": 1e400}})"), deep}) {
        SCOPED_TRACE(text);
        sdktest::Harness h;
        h.dir.Write("sdk.json", text);
        auto s = sdk::LoadSdkSettings(h.dir.path, std::nullopt, h.log.Logger());
        // The built-in value is true, so this shows that nothing was taken from the broken file.
        EXPECT_TRUE(s.network);
        EXPECT_TRUE(s.adsEnabled);
        EXPECT_EQ(s.adSdkKey, sdk::SdkSettings::Defaults().adSdkKey);
        EXPECT_TRUE(h.log.Has(LogLevel::Error, {(h.dir.path / "sdk.json").string(), "malformed"}))
            << h.log.All();
    }
}

// A file broken inside a secret still says where it is broken, but never shows what it read there.
TEST(SdkSettings, MalformedFileNeverShowsTheSecretItBrokeIn) {
    // The start and the end of the key can be told apart from its filler, so a leaked piece is
    // recognised whichever end it comes from. Its length is 3 + 80 + 3 = 86.
    const std::string key = "Kq7" + std::string(80, 'x') + "Zw9";
    // Each text breaks while a secret is being read, where the message of a JSON parser commonly
    // quotes the last characters it saw.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"unterminated key", R"({"ads": {"sdk_key": ")" + key},
        {"line break in the key",
         R"({"ads": {"sdk_key": ")" + key.substr(0, 40) + "\n" + key.substr(40) + "\"}}"},
        {"unterminated developer key", R"({"attribution": {"dev_key": "DevKey-0123456789-abcdef)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sdktest::Harness h;
        h.dir.Write("sdk.json", c.text);
        auto s = sdk::LoadSdkSettings(h.dir.path, std::nullopt, h.log.Logger());
        EXPECT_EQ(s.adSdkKey, sdk::SdkSettings::Defaults().adSdkKey);
        // The position is kept in the message so that the user can still find the mistake without
        // the text being shown.
        EXPECT_TRUE(h.log.Has(LogLevel::Error, {"sdk.json", "malformed", "at line"})) << h.log.All();
        // Pieces are searched for and not the whole key, because a parser that stops midway would
        // print a part of it.
        for (const char* part : {"Kq7xxxx", "xxxxZw9", "DevKey-0123"})
            EXPECT_EQ(h.log.All().find(part), std::string::npos) << h.log.All();
    }
}

TEST(SdkSettings, BadValueIsReportedByKeyAndKeepsItsBuiltInValue) {
    struct Case {
        std::string json;
        std::string key;
    };
    // Each case names the key expected in the log. A section of the wrong type is reported by the
    // section name alone, as with "ads". The last numbers are valid JSON but outside the range of
    // their setting: 18446744073709551615 seconds and a revenue of 1e300.
    const Case cases[] = {
        {R"({"ads": {"fill": 1.5}})", "ads.fill"},
        {R"({"ads": {"fill": "half"}})", "ads.fill"},
        {R"({"ads": {"load_latency_seconds": -1}})", "ads.load_latency_seconds"},
        {R"({"ads": {"behaviour": "sometimes"}})", "ads.behaviour"},
        {R"({"ads": {"sdk_key": 5}})", "ads.sdk_key"},
        {R"({"ads": []})", "ads"},
        {R"({"network": "yes"})", "network"},
        {R"({"ads": {"countdown_seconds": 18446744073709551615}})", "ads.countdown_seconds"},
        {R"({"ads": {"revenue": 1e300}})", "ads.revenue"},
        {R"({"analytics": {"dependency": "broken"}})", "analytics.dependency"},
    };
    const auto defaults = sdk::SdkSettings::Defaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        sdktest::Harness h;
        // Each file also sets the review switch, which must still take effect.
        std::string json = c.json;
        // Position 1 is just after the opening brace, so {"network": "yes"} becomes {"review":
        // {"service_available": false}, "network": "yes"}.
        json.insert(1, R"("review": {"service_available": false}, )");
        h.dir.Write("sdk.json", json);
        auto s = sdk::LoadSdkSettings(h.dir.path, std::nullopt, h.log.Logger());
        EXPECT_TRUE(h.log.Has(LogLevel::Error, {"sdk.json", c.key})) << h.log.All();
        // The bad value is skipped by itself; the switch beside it is still applied.
        EXPECT_FALSE(s.reviewServiceAvailable);
        EXPECT_EQ(s.adFillProbability, defaults.adFillProbability);
        EXPECT_EQ(s.adLoadLatencySeconds, defaults.adLoadLatencySeconds);
        // The behaviour is optional and has no built-in value, so an unknown word leaves it empty.
        EXPECT_FALSE(s.adBehaviour);
        EXPECT_EQ(s.adSdkKey, defaults.adSdkKey);
        EXPECT_TRUE(s.network);
        EXPECT_EQ(s.analyticsDependency, defaults.analyticsDependency);
        // Advertisements stay on even for the sdk_key of 5: a value of the wrong type keeps the
        // built-in key, while a string in the wrong format turns them off.
        EXPECT_TRUE(s.adsEnabled);
    }
}

TEST(SdkSettings, FillNoFillAndUnknownKeys) {
    sdktest::Harness h;
    // Besides a number, fill takes the word no_fill, which stands for a probability of 0. The
    // other two names are misspelt on purpose.
    h.dir.Write("sdk.json", R"({"ads": {"fill": "no_fill", "behavior": "complete"}, "netwrok": false})");
    auto s = sdk::LoadSdkSettings(h.dir.path, std::nullopt, h.log.Logger());
    EXPECT_EQ(s.adFillProbability, 0.0);
    EXPECT_FALSE(s.adBehaviour);
    // An unknown name is a warning and not an error, with its section in front when it is nested,
    // so a misspelt switch does not go unnoticed.
    EXPECT_TRUE(h.log.Has(LogLevel::Warning, {"unknown setting ads.behavior"}));
    EXPECT_TRUE(h.log.Has(LogLevel::Warning, {"unknown setting netwrok"}));
}

TEST(SdkSettings, FileGivenByTheGame) {
    sdktest::Harness h;
    h.dir.Write("custom.json", R"({"ads": {"behaviour": "complete"}})");
    // Both files set the same key to different values, so the result tells which one was read.
    h.dir.Write("sdk.json", R"({"ads": {"behaviour": "fail_to_show"}})");
    auto s = sdk::LoadSdkSettings(h.dir.path, h.dir.path / "custom.json", h.log.Logger());
    EXPECT_EQ(s.adBehaviour, sdk::AdBehaviour::Complete);

    // A named file that is missing is an error, whereas a missing sdk.json is not.
    auto missing = sdk::LoadSdkSettings(h.dir.path, h.dir.path / "absent.json", h.log.Logger());
    EXPECT_TRUE(h.log.Has(LogLevel::Error, {"absent.json", "built-in settings"}));
    // The sdk.json in the same folder sets a behaviour, so an empty one shows that the loader went
    // to the built-in settings and did not fall back to that file.
    EXPECT_FALSE(missing.adBehaviour);
    EXPECT_TRUE(missing.adsEnabled);
}

} // namespace
