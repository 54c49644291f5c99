#pragma once
// Remote configuration as the game uses it: integer defaults, a fetch with a cache expiration, activation
// of what was fetched, the last fetch's status and time, and 64-bit integer values by key.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace sdk {

enum class FetchStatus {
    NoFetchYet,
    Pending, ///< a fetch is running
    Success,
    Failure,   ///< failed for a reason other than throttling (offline, no config, bad config)
    Throttled, ///< refused by the service until `throttledEndMillis`
};

struct FetchInfo {
    FetchStatus status = FetchStatus::NoFetchYet;
    std::int64_t fetchTimeMillis = 0;    ///< start of the last successful fetch (epoch ms); 0 before one
    std::int64_t throttledEndMillis = 0; ///< when status is Throttled: when fetching is allowed again
};

struct FetchResult {
    bool succeeded = false;
    std::string error; ///< why it failed; empty on success
};

class RemoteConfig {
  public:
    virtual ~RemoteConfig() = default;

    /// Values served for keys that nothing activated has.
    virtual void SetDefaults(const std::map<std::string, std::int64_t>& defaults) = 0;
    /// Fetches in the background unless the last successful fetch is younger than
    /// `cacheExpirationSeconds` (0: always fetch). `done` runs on the main thread.
    virtual void Fetch(std::int64_t cacheExpirationSeconds, std::function<void(const FetchResult&)> done) = 0;
    /// Makes the last fetched values the active ones; `done(true)` when they were not active yet.
    virtual void Activate(std::function<void(bool activated)> done) = 0;
    virtual FetchInfo LastFetch() const = 0;
    /// The active value, else the default, else 0.
    virtual std::int64_t GetInt(std::string_view key) const = 0;
};

} // namespace sdk
