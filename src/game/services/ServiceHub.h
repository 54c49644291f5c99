#pragma once
// Owns the local stand-ins of the outside services (ads, analytics, remote configuration, attribution,
// social, review, notifications, vibrator) for the running game, wires their callbacks to the world's
// main-thread queue and advances them once per frame. Made once at start-up, before the boot scene
// loads, and destroyed before the world; the service facades reach it through Current().
#include "sdk/LocalServices.h"
#include "sdk/SdkSettings.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace engine {
class World;
struct LaunchOptions;
} // namespace engine

class ServiceHub {
  public:
    struct Options {
        /// Chooses the advertisement behaviour when the settings leave it open: watched to the end by
        /// itself when headless, waiting for the person in a window.
        bool headless = false;
        /// Seed of the advertisement fill draws.
        std::uint32_t seed = 1;
        /// Wall clock of the stand-ins (fetch times); empty: the system clock.
        sdk::WallClock clock;
        /// Where the stand-ins deliver their callbacks; empty: the world's main-thread queue. Whatever
        /// is given must still run the tasks on the main thread.
        sdk::Executor mainThread;
    };

    /// `settings` are expected to have been checked (LoadSdkSettings does it). The stand-ins keep their
    /// files in the current data directory.
    ServiceHub(engine::World& world, sdk::SdkSettings settings, const Options& options);
    ServiceHub(engine::World& world, sdk::SdkSettings settings)
        : ServiceHub(world, std::move(settings), Options{}) {}
    ~ServiceHub();
    ServiceHub(const ServiceHub&) = delete;
    ServiceHub& operator=(const ServiceHub&) = delete;

    /// The game's start-up: reads "sdk.json" from the data directory, or the file given with
    /// --sdk-config, and makes the hub (headless runs default to advertisements that complete).
    static std::unique_ptr<ServiceHub> Start(engine::World& world, const engine::LaunchOptions& launch);

    /// The hub of the running game; null when none was made (the facades then do nothing).
    static ServiceHub* Current();

    engine::World& world() const { return world_; }
    const sdk::SdkSettings& Settings() const { return local_.settings; }
    /// The stand-ins themselves: the test advertisement's screen, simulated visibility, event lines.
    sdk::LocalServices& Local() { return local_; }

    sdk::AdMediation& Ads() { return ads_ ? *ads_ : local_.ads; }
    sdk::Analytics& Analytics() { return local_.analytics; }
    sdk::RemoteConfig& RemoteConfig() { return local_.remoteConfig; }
    sdk::Attribution& Attribution() { return local_.attribution; }
    sdk::Social& Social() { return local_.social; }
    sdk::Review& Review() { return local_.review; }
    sdk::Notifications& Notifications() { return local_.notifications; }
    sdk::Vibrator& Vibrator() { return local_.vibrator; }

    /// Sends the game's ad calls to another mediation service (null: the local one). The local one
    /// is still advanced each frame. Set it before the ad objects are created.
    void RouteAds(sdk::AdMediation* ads) { ads_ = ads; }

    /// The context the stand-ins were made with.
    static sdk::Context MakeContext(engine::World& world, const Options& options);

  private:
    engine::World& world_;
    sdk::LocalServices local_;
    sdk::AdMediation* ads_ = nullptr;
    std::uint64_t hook_ = 0;
    ServiceHub* previous_ = nullptr;
};
