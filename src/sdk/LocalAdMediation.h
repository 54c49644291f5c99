#pragma once
// The local ad mediation service: loads answer after a set latency and fill, and a shown advertisement
// is a test advertisement whose state the game's shell draws (a countdown and a close button).
// Rewarded: watched to the end it grants the reward and pays its revenue; closed early it grants nothing.
// Interstitial: the same countdown, no reward. Time moves only through Advance, so runs repeat.
// Main thread only (events go through the executor even so, as the real service's do).
#include "sdk/AdMediation.h"
#include "sdk/SdkContext.h"
#include "sdk/SdkSettings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

/// What the shell draws while a test advertisement is up.
struct TestAdScreen {
    bool onScreen = false;
    AdFormat format = AdFormat::Rewarded;
    std::string adUnitId;
    double secondsRemaining = 0.0; ///< countdown to "watched"; 0 once it has run out
    bool rewardEarned = false;     ///< rewarded only: the countdown ran out and the reward was granted
};

struct BannerState {
    BannerPosition position = BannerPosition::BottomCenter;
    bool visible = false;
    bool loaded = false;
    Rgba background = 0x000000ff;
    std::vector<std::pair<std::string, std::string>> extraParameters;
};

class LocalAdMediation final : public AdMediation {
  public:
    /// `seed` drives the fill draws. The behaviour is the settings' one, interactive when unset.
    LocalAdMediation(Context context, const SdkSettings& settings, std::uint32_t seed);
    ~LocalAdMediation() override;
    LocalAdMediation(const LocalAdMediation&) = delete;
    LocalAdMediation& operator=(const LocalAdMediation&) = delete;

    void Initialize(const std::string& sdkKey, std::function<void()> onInitialized) override;
    bool IsInitialized() const override;
    void SetEvents(AdFormat format, AdEvents events) override;
    void Load(AdFormat format, const std::string& adUnitId) override;
    bool IsReady(AdFormat format, const std::string& adUnitId) const override;
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement = {}) override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                 const std::string& value) override;
    void SetBannerBackgroundColor(const std::string& adUnitId, Rgba color) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;

    /// Moves the service's time on by `seconds` (the game's unscaled frame time): pending loads
    /// answer, the test advertisement counts down.
    void Advance(double seconds);

    const TestAdScreen& Screen() const;
    /// The shell's close button: hides the test advertisement (granting nothing unless already earned).
    void Close();
    /// A tap on the test advertisement: reported as a click.
    void Click();

    std::optional<BannerState> Banner(const std::string& adUnitId) const;
    AdBehaviour Behaviour() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl;
};

} // namespace sdk
