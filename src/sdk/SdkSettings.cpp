/*
 * Builds one complete SdkSettings from built-in values and an optional JSON file. LoadSdkSettings
 * starts from Defaults(), parses the file and hands the tree to a short-lived SettingsReader,
 * which overwrites fields one by one. A fault in the file as a whole leaves the built-in values in
 * place, while a fault in one value is logged and costs only that value. Ad identifiers differ:
 * the reader takes them as plain text, and ValidateAdIdentifiers, which must run last, turns
 * advertisements off if one is malformed.
 */
#include "sdk/SdkSettings.h"

#include "sdk/SdkFiles.h"

#include "base/OutsideData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <utility>

namespace sdk {
namespace {

constexpr std::string_view kDefaultSdkKey =
    "spire-local-stand-in-sdk-key_not-a-real-key_0123456789_ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcd";
// IsValidAdSdkKey demands the same 86 characters. A default of another length stops the build here
// instead of switching advertisements off at run time.
static_assert(kDefaultSdkKey.size() == 86);

// Read in both directions, so a new enumerator needs a row here. Without one, AdBehaviourName
// falls back to "interactive" and ParseAdBehaviour refuses the word. The list in Apply's fault
// text is written by hand and has to follow.
constexpr std::array<std::pair<AdBehaviour, std::string_view>, 5> kBehaviourNames{{
    {AdBehaviour::Interactive, "interactive"},
    {AdBehaviour::Complete, "complete"},
    {AdBehaviour::CloseEarly, "close_early"},
    {AdBehaviour::FailToShow, "fail_to_show"},
    {AdBehaviour::NoFill, "no_fill"},
}};

struct DependencyName {
    DependencyStatus status;
    std::string_view shown;
    std::string_view setting;
};
constexpr std::array<DependencyName, 8> kDependencyNames{{
    {DependencyStatus::Available, "Available", "available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled", "unavailable_disabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid", "unavailable_invalid"},
    {DependencyStatus::UnavailableMissing, "UnavailableMissing", "unavailable_missing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission", "unavailable_permission"},
    {DependencyStatus::UnavailableUpdateRequired, "UnavailableUpdateRequired", "unavailable_update_required"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating", "unavailable_updating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther", "unavailable_other"},
}};

void Report(const Logger& logger, LogLevel level, const std::string& message) {
    if (logger) logger(static_cast<int>(level), message);
}

// Applies one settings file to `settings`, reporting every bad value with the file and its key.
class SettingsReader {
  public:
    // Only a reference to the logger is kept, so the logger must outlive the reader.
    SettingsReader(std::string fileName, const Logger& log) : file(std::move(fileName)), logger(log) {}

    // `s` must already hold the values to fall back on, and `root` must be an object. Each setting
    // is taken by itself, so a bad one does not stop those after it.
    void Apply(const nlohmann::json& root, SdkSettings& s, const std::filesystem::path& folder) {
        static const std::vector<std::string> topKeys{"ads",           "attribution", "store",  "network",
                                                      "remote_config", "analytics",   "review", "social"};
        WarnUnknown(root, "", topKeys);

        if (const auto* ads = Section(root, "ads")) {
            WarnUnknown(*ads, "ads.",
                        {"sdk_key", "rewarded_unit_id", "interstitial_unit_id", "banner_unit_id", "fill",
                         "load_latency_seconds", "behaviour", "countdown_seconds", "revenue",
                         "network_name"});
            // No format check happens here. A malformed identifier therefore replaces the built-in
            // one, and advertisements go off later rather than running with the built-in
            // identifier.
            Text(*ads, "ads.", "sdk_key", s.adSdkKey);
            Text(*ads, "ads.", "rewarded_unit_id", s.rewardedAdUnitId);
            Text(*ads, "ads.", "interstitial_unit_id", s.interstitialAdUnitId);
            Text(*ads, "ads.", "banner_unit_id", s.bannerAdUnitId);
            // `fill` takes two types, so the type is examined before Number is called. The string
            // "no_fill" stores 0.0, while "half" or null is reported and leaves the old
            // probability.
            if (ads->contains("fill")) {
                const auto& v = ads->at("fill");
                if (v.is_string() && v.get<std::string>() == "no_fill")
                    s.adFillProbability = 0.0;
                else if (!v.is_number())
                    Fault("ads.fill", "must be a number from 0 to 1 or \"no_fill\"");
                else
                    Number(*ads, "ads.", "fill", s.adFillProbability, 0.0, 1.0);
            }
            Number(*ads, "ads.", "load_latency_seconds", s.adLoadLatencySeconds, 0.0, 3600.0);
            Number(*ads, "ads.", "countdown_seconds", s.adCountdownSeconds, 0.0, 3600.0);
            Number(*ads, "ads.", "revenue", s.adRevenue, 0.0, 1e6);
            Text(*ads, "ads.", "network_name", s.adNetworkName);
            std::string behaviour;
            // Parsed from a local, so a missing or unknown word leaves `adBehaviour` as it was,
            // which after Defaults() is unset.
            if (Text(*ads, "ads.", "behaviour", behaviour)) {
                if (auto parsed = ParseAdBehaviour(behaviour))
                    s.adBehaviour = parsed;
                else
                    Fault("ads.behaviour",
                          "unknown behaviour \"" + behaviour +
                              "\" (interactive, complete, close_early, fail_to_show, no_fill)");
            }
        }
        if (const auto* a = Section(root, "attribution")) {
            WarnUnknown(*a, "attribution.", {"dev_key", "app_id"});
            Text(*a, "attribution.", "dev_key", s.attributionDevKey);
            Text(*a, "attribution.", "app_id", s.attributionAppId);
        }
        if (const auto* store = Section(root, "store")) {
            WarnUnknown(*store, "store.", {"package"});
            // The package becomes part of the store link the system opens: only a package name is taken.
            std::string package;
            if (Text(*store, "store.", "package", package)) {
                if (IsValidPackageName(package))
                    s.storePackage = package;
                else
                    Fault("store.package", "must be a package name such as com.example.game");
            }
        }
        Bool(root, "", "network", s.network);
        if (const auto* rc = Section(root, "remote_config")) {
            WarnUnknown(*rc, "remote_config.", {"file", "throttled"});
            std::string path;
            if (Text(*rc, "remote_config.", "file", path)) {
                std::filesystem::path p(path);
                // With settings in /data/sdk.json, "rc.json" becomes /data/rc.json, while an
                // absolute path is kept. The empty text needs its own test because an empty path
                // counts as relative: joined to the folder it would no longer be empty.
                s.remoteConfigFile = p.is_relative() && !path.empty() ? folder / p : p;
            }
            Bool(*rc, "remote_config.", "throttled", s.remoteConfigThrottled);
        }
        if (const auto* an = Section(root, "analytics")) {
            WarnUnknown(*an, "analytics.", {"dependency"});
            std::string dep;
            if (Text(*an, "analytics.", "dependency", dep)) {
                if (auto parsed = ParseDependencyStatus(dep))
                    s.analyticsDependency = *parsed;
                else
                    Fault("analytics.dependency", "unknown status \"" + dep + "\"");
            }
        }
        if (const auto* r = Section(root, "review")) {
            WarnUnknown(*r, "review.", {"service_available"});
            Bool(*r, "review.", "service_available", s.reviewServiceAvailable);
        }
        if (const auto* so = Section(root, "social")) {
            WarnUnknown(*so, "social.", {"initialises"});
            Bool(*so, "social.", "initialises", s.socialInitialises);
        }
    }

  private:
    // Only logs; it does not undo anything. Callers must leave the target field untouched, or the
    // closing words of the message would be untrue.
    void Fault(const std::string& key, const std::string& what) {
        Report(logger, LogLevel::Error,
               "sdk settings: " + file + ": " + key + ": " + what + "; keeping the built-in value");
    }

    // Looks at one level only; each section is checked by a call of its own with its own prefix. A
    // misspelt "ads.fil" gives a warning and `fill` keeps its value.
    void WarnUnknown(const nlohmann::json& object, const std::string& prefix,
                     const std::vector<std::string>& known) {
        for (const auto& [key, value] : object.items())
            if (std::find(known.begin(), known.end(), key) == known.end())
                Report(logger, LogLevel::Warning,
                       "sdk settings: " + file + ": unknown setting " + prefix + key + " ignored");
    }

    // Returns a pointer into `root`, valid only while `root` lives unchanged. A missing section is
    // silent, but one of the wrong type, null included, is reported.
    const nlohmann::json* Section(const nlohmann::json& root, const std::string& key) {
        if (!root.contains(key)) return nullptr;
        const auto& v = root.at(key);
        if (!v.is_object()) {
            Fault(key, "must be an object");
            return nullptr;
        }
        return &v;
    }

    // Every value goes through the shared readers of outside data; a value they refuse is reported with
    // its key and the built-in value stays.
    template <class Read>
    bool Take(const nlohmann::json& object, const std::string& prefix, const std::string& key, Read&& read) {
        // A missing key is not a fault: the result is false, as for a refused value, but nothing
        // is logged.
        const nlohmann::json* v = base::Member(object, key);
        if (!v) return false;
        // Caught per value, so that one refused setting does not end Apply. Only base::DataFault
        // is caught; another exception passes through.
        try {
            read(*v, prefix + key);
            return true;
        } catch (const base::DataFault& fault) {
            Fault(fault.where, fault.what_);
            return false;
        }
    }

    // Returns true only if `out` was filled. The assignment runs after ReadText returns, so a
    // throw leaves `out` as it was.
    bool Text(const nlohmann::json& object, const std::string& prefix, const std::string& key,
              std::string& out) {
        return Take(object, prefix, key, [&](const nlohmann::json& v, const std::string& where) {
            out = base::ReadText(v, where);
        });
    }

    void Number(const nlohmann::json& object, const std::string& prefix, const std::string& key, double& out,
                double min, double max) {
        Take(object, prefix, key, [&](const nlohmann::json& v, const std::string& where) {
            out = base::ReadDouble(v, where, min, max);
        });
    }

    void Bool(const nlohmann::json& object, const std::string& prefix, const std::string& key, bool& out) {
        Take(object, prefix, key,
             [&](const nlohmann::json& v, const std::string& where) { out = base::ReadBool(v, where); });
    }

    std::string file;
    const Logger& logger;
};

} // namespace

std::string_view AdBehaviourName(AdBehaviour behaviour) {
    for (const auto& [b, name] : kBehaviourNames)
        if (b == behaviour) return name;
    return "interactive";
}

std::optional<AdBehaviour> ParseAdBehaviour(std::string_view text) {
    for (const auto& [b, name] : kBehaviourNames)
        if (name == text) return b;
    return std::nullopt;
}

std::string_view DependencyStatusName(DependencyStatus status) {
    for (const auto& d : kDependencyNames)
        if (d.status == status) return d.shown;
    return "UnavailableOther";
}

// Not the inverse of DependencyStatusName: text from that function, such as "Available", is
// refused here.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text) {
    for (const auto& d : kDependencyNames)
        if (d.setting == text) return d.status;
    return std::nullopt;
}

// Sets only the identifiers; the other fields come from their member initialisers. The ad
// identifiers have to pass ValidateAdIdentifiers, otherwise a game without a settings file would
// start with advertisements off.
SdkSettings SdkSettings::Defaults() {
    SdkSettings s;
    s.adSdkKey = std::string(kDefaultSdkKey);
    s.rewardedAdUnitId = "5a0e1d2c3b4a5968";
    s.interstitialAdUnitId = "6b1f2e3d4c5b6a79";
    s.bannerAdUnitId = "7c203f4e5d6c7b8a";
    s.attributionDevKey = "SpireLocalDevKey00000000";
    s.attributionAppId = "com.spire.towerpuzzle";
    s.storePackage = "com.spire.towerpuzzle";
    return s;
}

bool IsValidAdUnitId(std::string_view id) {
    return id.size() == 16 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

bool IsValidAdSdkKey(std::string_view key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '-' || c == '_';
           });
}

bool IsValidPackageName(std::string_view name) {
    // Dot-separated parts, at least two, each a letter followed by letters, digits or "_".
    int parts = 0;
    std::size_t start = 0;
    // `<=` gives a trailing dot its empty last part. For "com.example." the third pass has start =
    // 12 = size and refuses the empty part; with `<` the loop would end with two parts and accept
    // the name.
    while (start <= name.size()) {
        // After the last dot find gives npos, which min turns into the end of the name.
        // "com.example.game" yields parts at 0..3, 4..11 and 12..16, then start = 17 ends the
        // loop.
        const std::size_t end = std::min(name.find('.', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
        if (part.empty() || !letter(part[0]) || !std::all_of(part.begin(), part.end(), [&](char c) {
                return letter(c) || (c >= '0' && c <= '9') || c == '_';
            }))
            return false;
        ++parts;
        start = end + 1;
    }
    return parts >= 2;
}

// "abcdefghij" becomes "abcd...ij (10 characters)", which hides four; one character less and the
// result is just "(9 characters)".
std::string MaskSecret(std::string_view secret) {
    std::string length = "(" + std::to_string(secret.size()) + " characters)";
    // Short values would be shown nearly whole by the 4 + 2 rule, so only their length is told.
    if (secret.size() < 10) return length;
    return std::string(secret.substr(0, 4)) + "..." + std::string(secret.substr(secret.size() - 2)) + " " +
           length;
}

// Does not stop at the first malformed identifier, so one run reports all of them. The identifiers
// themselves are left as they are.
bool ValidateAdIdentifiers(SdkSettings& settings, const Logger& logger) {
    bool ok = true;
    auto fail = [&](std::string_view name, const std::string& value, std::string_view format) {
        ok = false;
        Report(logger, LogLevel::Error,
               "sdk settings: " + std::string(name) + " " + MaskSecret(value) + " is not " +
                   std::string(format) + "; advertisements are off");
    };
    if (!IsValidAdSdkKey(settings.adSdkKey))
        fail("ads.sdk_key", settings.adSdkKey, "86 letters, digits, \"-\" or \"_\"");
    const std::pair<std::string_view, const std::string*> units[] = {
        {"ads.rewarded_unit_id", &settings.rewardedAdUnitId},
        {"ads.interstitial_unit_id", &settings.interstitialAdUnitId},
        {"ads.banner_unit_id", &settings.bannerAdUnitId},
    };
    for (const auto& [name, value] : units)
        if (!IsValidAdUnitId(*value)) fail(name, *value, "16 lowercase hexadecimal digits");
    // Assigned in both cases, so a second call after correcting an identifier turns advertisements
    // on again.
    settings.adsEnabled = ok;
    return ok;
}

SdkSettings LoadSdkSettings(const std::filesystem::path& dataDirectory,
                            const std::optional<std::filesystem::path>& configFile, const Logger& logger) {
    SdkSettings settings = SdkSettings::Defaults();
    const std::filesystem::path path = configFile ? *configFile : dataDirectory / "sdk.json";
    std::string error;
    bool missing = false;
    auto text = ReadTextFile(path, base::kSettingsBytes, &error, &missing);
    if (!text) {
        // Only the absence of the default file is normal. A named file that is missing, or a file
        // that cannot be read, is logged as an error.
        if (missing && !configFile)
            Report(logger, LogLevel::Info,
                   "sdk settings: no " + path.string() + "; using the built-in settings");
        else
            Report(logger, LogLevel::Error, "sdk settings: " + error + "; using the built-in settings");
    } else {
        nlohmann::json root;
        try {
            root = base::ParseJson(*text);
            // Called for its check, not its result: a top level such as [1] has to be refused
            // before Apply looks up keys. This and ParseJson throw before any field has changed.
            base::ReadObject(root, "");
            SettingsReader(path.string(), logger).Apply(root, settings, path.parent_path());
        } catch (const base::DataFault& fault) {
            Report(logger, LogLevel::Error,
                   "sdk settings: " + path.string() +
                       " is malformed: " + (fault.where.empty() ? "" : fault.where + ": ") + fault.what_ +
                       "; using the built-in settings");
        }
    }
    // Runs after each outcome above, since identifiers from the file have had no format check yet.
    ValidateAdIdentifiers(settings, logger);
    return settings;
}

} // namespace sdk
