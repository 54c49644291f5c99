/*
 * Serves integer values by key out of a JSON file and a set of defaults. Fetch notes the start
 * time and hands BackgroundWork a task that reads the file into the fetched map; Activate then
 * copies that map over the active one, which GetInt asks before the defaults. A new value
 * therefore shows only after both steps. One mutex guards the maps and the fetch state, and a
 * fetch's completion goes through the context's executor.
 */
#include "sdk/LocalRemoteConfig.h"

#include "sdk/SdkFiles.h"

#include "base/OutsideData.h"

#include <charconv>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>

namespace sdk {
namespace {

struct FileValues {
    bool ok = false;
    std::string error;
    std::map<std::string, std::int64_t> values;
    std::vector<std::string> warnings;
};

// Either fails as a whole with an error and no values, or succeeds with the usable entries and one
// warning for each skipped entry, so a single bad value does not cost the rest.
FileValues ReadValues(const std::filesystem::path& file) {
    FileValues out;
    std::string error;
    auto text = ReadTextFile(file, base::kSettingsBytes, &error);
    if (!text) {
        out.error = error;
        return out;
    }
    nlohmann::json root;
    try {
        root = base::ParseJson(*text);
        base::ReadObject(root, "");
    } catch (const base::DataFault& fault) {
        out.error = file.string() + ": malformed: " + (fault.where.empty() ? "" : fault.where + ": ") +
                    fault.what_ + " (expected a JSON object of integer values)";
        return out;
    }
    for (const auto& [key, value] : root.items()) {
        // A value is a whole number that fits 64 bits, written as a number or as a text of digits; anything
        // else (a fraction, 2^64-1, a number beyond 64 bits) is skipped with a warning.
        std::optional<std::int64_t> number = base::ExactInt<std::int64_t>(value);
        // The whole text must be consumed: "-6" gives -6, while "6x" stops at the x and " 6" or
        // "+6" does not parse at all, so those three are skipped with a warning.
        if (!number && value.is_string()) {
            const auto& s = value.get_ref<const std::string&>();
            std::int64_t parsed = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), parsed);
            if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) number = parsed;
        }
        if (number)
            out.values[key] = *number;
        else
            out.warnings.push_back(file.string() + ": " + key + " is not a 64-bit integer; ignored");
    }
    out.ok = true;
    return out;
}

} // namespace

// The fields above the mutex are filled by the constructor and only read afterwards, so they need
// no lock. Those below it change later and are accessed only with the mutex held.
struct LocalRemoteConfig::Impl {
    Context context;
    bool network;
    bool throttled;
    std::filesystem::path file;
    std::weak_ptr<Impl> self;

    mutable std::mutex mutex;
    std::map<std::string, std::int64_t> defaults;
    std::map<std::string, std::int64_t> fetched;
    std::map<std::string, std::int64_t> active;
    bool fetchedActivated = true; // nothing waits for activation before the first successful fetch
    FetchInfo last;

    void Complete(FetchResult result, std::vector<std::string> warnings,
                  std::function<void(const FetchResult&)> done) {
        // The weak pointer means that a completion still queued when the configuration is
        // destroyed neither logs nor calls done.
        context.Post([weak = self, result = std::move(result), warnings = std::move(warnings),
                      done = std::move(done)] {
            auto s = weak.lock();
            if (!s) return;
            for (const auto& w : warnings)
                s->context.Log(LogLevel::Warning, "remote config: " + w);
            if (!result.succeeded)
                s->context.Log(LogLevel::Warning, "remote config: fetch failed: " + result.error);
            if (done) done(result);
        });
    }
};

LocalRemoteConfig::LocalRemoteConfig(Context context, const SdkSettings& settings)
    : impl(std::make_shared<Impl>()), work(context.mainThread) {
    // Chosen before the context is moved from below, since the default path needs its data
    // directory.
    impl->file = settings.remoteConfigFile.empty() ? context.dataDirectory / "remote_config.json"
                                                   : settings.remoteConfigFile;
    impl->context = std::move(context);
    impl->network = settings.network;
    impl->throttled = settings.remoteConfigThrottled;
    impl->self = impl;
}

LocalRemoteConfig::~LocalRemoteConfig() = default;

void LocalRemoteConfig::SetDefaults(const std::map<std::string, std::int64_t>& defaults) {
    std::lock_guard lock(impl->mutex);
    // Replaces the whole set: a key absent from the new map loses its earlier default.
    impl->defaults = defaults;
}

void LocalRemoteConfig::Fetch(std::int64_t cacheExpirationSeconds,
                              std::function<void(const FetchResult&)> done) {
    // Read here and passed to the task because the clock belongs to the main thread; a success is
    // thus dated from the start of its fetch.
    const std::int64_t now = impl->context.NowMillis();
    {
        std::lock_guard lock(impl->mutex);
        // With an expiration of 60 and a success at 100000 ms, a call at 159999 is answered from
        // the cache and one at 160000 reads the file again.
        if (impl->last.status == FetchStatus::Success && cacheExpirationSeconds > 0 &&
            now - impl->last.fetchTimeMillis < cacheExpirationSeconds * 1000) {
            impl->Complete(FetchResult{true, {}}, {}, std::move(done)); // served from the cache
            return;
        }
        impl->last.status = FetchStatus::Pending;
    }
    // The fetch holds the configuration weakly: work still waiting in the main-thread queue when the
    // configuration goes (the web page's posted work) then does nothing.
    work.Run([weak = std::weak_ptr<Impl>(impl), now, done = std::move(done)]() mutable {
        auto config = weak.lock();
        if (!config) return;
        FetchResult result;
        FileValues read;
        // Offline is tested before throttling, so with both set the fetch ends as Failure, not
        // Throttled; the status branches below keep the same order.
        if (!config->network) {
            result.error = "no network connection";
        } else if (config->throttled) {
            result.error = "throttled by the service";
        } else {
            // Read before the mutex is taken, so GetInt on another thread does not wait for the
            // disk.
            read = ReadValues(config->file);
            result.succeeded = read.ok;
            result.error = read.error;
        }
        {
            std::lock_guard lock(config->mutex);
            if (result.succeeded) {
                config->fetched = std::move(read.values);
                config->fetchedActivated = false;
                config->last.status = FetchStatus::Success;
                config->last.fetchTimeMillis = now;
            } else if (config->network && config->throttled) {
                config->last.status = FetchStatus::Throttled;
                // A throttled fetch started at 1000000 ms gives 4600000.
                config->last.throttledEndMillis = now + kThrottleSeconds * 1000;
            } else {
                // The fetched map and its flag stay as they were, so values from an earlier
                // success can still be activated.
                config->last.status = FetchStatus::Failure;
            }
        }
        // Called with the mutex released: without an executor done runs inline here, and it may
        // call GetInt, which locks the same mutex.
        config->Complete(std::move(result), std::move(read.warnings), std::move(done));
    });
}

void LocalRemoteConfig::Activate(std::function<void(bool activated)> done) {
    bool activated = false;
    {
        std::lock_guard lock(impl->mutex);
        if (!impl->fetchedActivated) {
            impl->active = impl->fetched;
            impl->fetchedActivated = true;
            activated = true;
        }
    }
    // The new values are already served when this is posted. The task holds no pointer to the
    // configuration, so done runs even if that is gone by then.
    impl->context.Post([done = std::move(done), activated] {
        if (done) done(activated);
    });
}

FetchInfo LocalRemoteConfig::LastFetch() const {
    std::lock_guard lock(impl->mutex);
    return impl->last;
}

std::int64_t LocalRemoteConfig::GetInt(std::string_view key) const {
    std::lock_guard lock(impl->mutex);
    std::string k(key);
    // Presence decides, not the value: an active 0 wins over a default of 5.
    if (auto it = impl->active.find(k); it != impl->active.end()) return it->second;
    if (auto it = impl->defaults.find(k); it != impl->defaults.end()) return it->second;
    return 0;
}

const std::filesystem::path& LocalRemoteConfig::File() const {
    return impl->file;
}

} // namespace sdk
