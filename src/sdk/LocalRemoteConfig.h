#pragma once
// Local remote configuration: a fetch runs in the background (see BackgroundWork) and reads a JSON object of
// integer values
// ({"level_show_inter": 6, "inters_delay": 45}; integer texts such as "6" are read too) from
// "remote_config.json" in the data directory or the file the settings name. A missing or malformed file,
// or the network switched off in the settings, is a failed fetch; the throttle setting makes every fetch
// fail as throttled for an hour. Completions are posted to the main thread. Fetch and Activate are called
// from the main thread (they read the game's clock); defaults and values may be used from any thread.
#include "sdk/BackgroundWork.h"
#include "sdk/RemoteConfig.h"
#include "sdk/SdkContext.h"
#include "sdk/SdkSettings.h"

#include <filesystem>
#include <memory>

namespace sdk {

class LocalRemoteConfig final : public RemoteConfig {
  public:
    static constexpr std::int64_t kThrottleSeconds = 3600;

    LocalRemoteConfig(Context context, const SdkSettings& settings);
    /// Waits for running fetches; their completions are then dropped.
    ~LocalRemoteConfig() override;
    LocalRemoteConfig(const LocalRemoteConfig&) = delete;
    LocalRemoteConfig& operator=(const LocalRemoteConfig&) = delete;

    void SetDefaults(const std::map<std::string, std::int64_t>& defaults) override;
    void Fetch(std::int64_t cacheExpirationSeconds, std::function<void(const FetchResult&)> done) override;
    void Activate(std::function<void(bool activated)> done) override;
    FetchInfo LastFetch() const override;
    std::int64_t GetInt(std::string_view key) const override;

    const std::filesystem::path& File() const;

  private:
    struct Impl;
    std::shared_ptr<Impl> impl;
    BackgroundWork work; // declared after impl: its threads are joined before impl goes
};

} // namespace sdk
