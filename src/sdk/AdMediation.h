#pragma once
// The ad mediation service as the game uses it: start it with the SDK key, load rewarded and interstitial
// advertisements by ad unit, ask whether one is ready, show it, and hear its events. Banners are created
// per ad unit and shown or hidden. Every event and the start-up completion arrive on the main thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sdk {

enum class AdFormat { Rewarded, Interstitial, Banner };
/// The format as the service reports it on impressions: "REWARDED", "INTERSTITIAL", "BANNER".
std::string_view AdFormatName(AdFormat format);

/// Error codes of load and display failures.
struct AdErrorCode {
    static constexpr int NoFill = 204;
    static constexpr int NetworkUnavailable = -1000;
    static constexpr int NotInitialized = -1001;
    static constexpr int InvalidAdUnit = -1002;
    static constexpr int NotReady = -1003;
    static constexpr int AlreadyShowing = -1004;
    static constexpr int DisplayFailed = -1005;
};

struct AdError {
    int code = 0;
    std::string message;
};

/// One advertisement: what the service knows of it when it loads, shows or pays.
struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Rewarded;
    std::string networkName; ///< the network that served it
    std::string placement;   ///< as given to Show; empty when none
    double revenue = 0.0;    ///< USD for this impression
};

struct AdReward {
    std::string label;
    int amount = 0;
};

/// Handlers of one ad format. Empty handlers are skipped. All run on the main thread.
struct AdEvents {
    std::function<void(const AdInfo&)> loaded;
    std::function<void(const std::string& adUnitId, const AdError&)> loadFailed;
    std::function<void(const AdInfo&)> displayed;
    std::function<void(const AdInfo&, const AdError&)> displayFailed;
    std::function<void(const AdInfo&)> clicked;
    std::function<void(const AdInfo&)> hidden;
    std::function<void(const AdInfo&, const AdReward&)> rewardReceived;
    std::function<void(const AdInfo&)> revenuePaid;
};

enum class BannerPosition { TopCenter, BottomCenter };

/// Colour as 0xRRGGBBAA.
using Rgba = std::uint32_t;

class AdMediation {
  public:
    virtual ~AdMediation() = default;

    /// Starts the service with `sdkKey`; `onInitialized` runs on the main thread once it is ready.
    virtual void Initialize(const std::string& sdkKey, std::function<void()> onInitialized) = 0;
    virtual bool IsInitialized() const = 0;

    /// Replaces the handlers of one format.
    virtual void SetEvents(AdFormat format, AdEvents events) = 0;

    /// Asks for an advertisement of `format` (rewarded or interstitial) for `adUnitId`; answered by a
    /// loaded or load-failed event.
    virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
    virtual bool IsReady(AdFormat format, const std::string& adUnitId) const = 0;
    /// Shows the ready advertisement; answered by displayed (then hidden, ...) or display failed.
    virtual void Show(AdFormat format, const std::string& adUnitId, const std::string& placement = {}) = 0;

    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                         const std::string& value) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Rgba color) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
};

} // namespace sdk
