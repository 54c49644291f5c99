#pragma once
// Deployment identifiers and the behaviour of the local SDK stand-ins, read from one JSON file
// ("sdk.json" in the data directory, or the file the game was given with --sdk-config).
//
// Layout (every key optional; a missing key keeps its built-in value):
//   {
//     "ads": {"sdk_key": "...", "rewarded_unit_id": "...", "interstitial_unit_id": "...",
//             "banner_unit_id": "...", "fill": 1.0 | "no_fill", "load_latency_seconds": 1.0,
//             "behaviour": "interactive" | "complete" | "close_early" | "fail_to_show" | "no_fill",
//             "countdown_seconds": 5, "revenue": 0.01, "network_name": "..."},
//     "attribution": {"dev_key": "...", "app_id": "..."},
//     "store": {"package": "..."},
//     "network": true,
//     "remote_config": {"file": "...", "throttled": false},
//     "analytics": {"dependency": "available" | "unavailable_other" | ...},
//     "review": {"service_available": true},
//     "social": {"initialises": true}
//   }
#include "sdk/SdkContext.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sdk {

/// How the test advertisement behaves once shown.
enum class AdBehaviour {
    Interactive, ///< waits for the person: counts down, then waits for Close()
    Complete,    ///< watched to the end, then closed by itself
    CloseEarly,  ///< closed by itself before the end: no reward
    FailToShow,  ///< every show fails
    NoFill,      ///< no load ever fills
};
std::string_view AdBehaviourName(AdBehaviour behaviour);
std::optional<AdBehaviour> ParseAdBehaviour(std::string_view text);

/// Result of the analytics dependency check.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};
/// The upper-camel name the game prints ("Available", "UnavailableOther", ...).
std::string_view DependencyStatusName(DependencyStatus status);
/// Parses the settings spelling ("available", "unavailable_other", ...).
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view text);

struct SdkSettings {
    // Deployment identifiers. The built-in ones are well-formed stand-ins that no real service knows.
    std::string adSdkKey;
    std::string rewardedAdUnitId;
    std::string interstitialAdUnitId;
    std::string bannerAdUnitId;
    std::string attributionDevKey;
    std::string attributionAppId;
    std::string storePackage;

    // Advertisement stand-in.
    double adFillProbability = 1.0;    ///< chance that one load fills, 0..1
    double adLoadLatencySeconds = 1.0; ///< time from a load request to its answer
    /// Unset: the game chooses (interactive in a window, complete when headless).
    std::optional<AdBehaviour> adBehaviour;
    double adCountdownSeconds = 5.0; ///< how long a test advertisement runs before it counts as watched
    double adRevenue = 0.01;         ///< revenue of one impression, in USD
    std::string adNetworkName = "Spire Test Network";

    bool network = true; ///< false: ad loads and remote configuration fetches fail as offline

    std::filesystem::path remoteConfigFile; ///< empty: "remote_config.json" in the data directory
    bool remoteConfigThrottled = false;     ///< true: every fetch fails as throttled

    DependencyStatus analyticsDependency = DependencyStatus::Available;
    bool reviewServiceAvailable = true;
    bool socialInitialises = true;

    /// False when an ad identifier is malformed: advertisements then stay off, everything else works.
    bool adsEnabled = true;

    /// The built-in settings (valid identifiers, ads on).
    static SdkSettings Defaults();
};

/// Ad unit identifiers are 16 lowercase hexadecimal digits.
bool IsValidAdUnitId(std::string_view id);
/// The ad SDK key is 86 characters of letters, digits, "-" and "_".
bool IsValidAdSdkKey(std::string_view key);

/// A store package name: two or more dot-separated parts, each a letter followed by letters, digits or "_".
bool IsValidPackageName(std::string_view name);

/// A secret shortened for logs: at most its first 4 and last 2 characters, and its length.
std::string MaskSecret(std::string_view secret);

/// Checks the ad identifiers; logs an error naming each malformed one (value masked) and clears
/// `adsEnabled` when any is malformed. Returns `adsEnabled`.
bool ValidateAdIdentifiers(SdkSettings& settings, const Logger& logger);

/// Reads the settings: `configFile` when given (a missing file is then an error), else "sdk.json" in
/// `dataDirectory` (a missing one is normal). A malformed file is reported with its path and the fault
/// and the built-in settings are used; a bad value is reported with its key and keeps its built-in value.
/// A relative remote configuration path is taken relative to the settings file's folder. The result has
/// been through ValidateAdIdentifiers.
SdkSettings LoadSdkSettings(const std::filesystem::path& dataDirectory,
                            const std::optional<std::filesystem::path>& configFile, const Logger& logger);

} // namespace sdk
