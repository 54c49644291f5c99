/*
 * Sends events and user properties straight to the analytics service, and runs a start-up chain on
 * the live component. The chain goes from the dependency check to logging the app opening and
 * setting defaults, then to fetching, activating and storing two values in GameConfig. Each step
 * starts from the answer to the one before, and a failed check ends the chain. Handlers hold the
 * component by handle, since answers may come after it is gone.
 */
#include "game/services/FirebaseManager.h"

#include "engine/io/Log.h"
#include "engine/scene/World.h"
#include "game/services/GameConfig.h"
#include "game/services/ServiceHub.h"

#include <ctime>

#include <map>

namespace KIVO {
namespace {

// Null without a hub, which makes the logging calls drop their events quietly; only Start warns
// about it.
sdk::Analytics* AnalyticsService() {
    ServiceHub* hub = ServiceHub::Current();
    return hub ? &hub->Analytics() : nullptr;
}

// A local date and time for the log, like "2025-12-23 02:35:00".
std::string FormatMillis(std::int64_t millis) {
    // Whole seconds are enough for the log, so the rest is cut: 1999 ms becomes 1 s.
    time_t seconds = static_cast<time_t>(millis / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    // A four-digit year gives 19 characters and the terminator, which fits in 32.
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

} // namespace

void FirebaseManager::LogEvent(std::string_view eventName, const std::optional<std::string>& paramName,
                               const std::optional<std::string>& paramValue) {
    if (sdk::Analytics* analytics = AnalyticsService()) analytics->LogEvent(eventName, paramName, paramValue);
}

void FirebaseManager::LogEvent(std::string_view eventName, std::initializer_list<Parameter> parameters) {
    if (sdk::Analytics* analytics = AnalyticsService())
        analytics->LogEvent(eventName, std::vector<Parameter>(parameters));
}

void FirebaseManager::LogEvent(std::string_view eventName, const std::vector<Parameter>& parameters) {
    if (sdk::Analytics* analytics = AnalyticsService()) analytics->LogEvent(eventName, parameters);
}

void FirebaseManager::SetUserProperty(std::string_view name, std::string_view property) {
    if (sdk::Analytics* analytics = AnalyticsService()) analytics->SetUserProperty(name, property);
}

FirebaseManager* FirebaseManager::Current() {
    engine::World* world = engine::World::Current();
    return world ? world->FindFirst<FirebaseManager>() : nullptr;
}

void FirebaseManager::Awake() {
    dependencyStatus = sdk::DependencyStatus::UnavailableOther;
}

void FirebaseManager::Start() {
    sdk::Analytics* analytics = AnalyticsService();
    if (!analytics) {
        engine::Log::Warning("analytics: no services were started; events are dropped");
        return;
    }
    analytics->CheckAndFixDependencies(
        [self = engine::Handle<FirebaseManager>(this)](sdk::DependencyStatus status) {
            if (FirebaseManager* manager = self.get()) manager->OnDependencies(status);
        });
}

void FirebaseManager::OnDependencies(sdk::DependencyStatus status) {
    // Stored before it is tested, so a failed check can be read from outside too. In that case
    // nothing is fetched and GameConfig keeps its values.
    dependencyStatus = status;
    if (status != sdk::DependencyStatus::Available) {
        engine::Log::Error("Could not resolve all Firebase dependencies: " +
                           std::string(sdk::DependencyStatusName(status)));
        return;
    }
    // The defaults must be set before the fetch: a key that the server does not send then reads
    // back as the current setting, and storing it changes nothing.
    InitializeFirebase();
    FetchDataAsync();
}

void FirebaseManager::InitializeFirebase() {
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) return;
    hub->Analytics().LogAppOpen();
    // The defaults are what GameConfig holds now: the last fetched values once there was a fetch.
    std::map<std::string, std::int64_t> defaults{
        {GameConfig::levelShowInterKey, GameConfig::LevelShowInters()},
        {GameConfig::interDelayKey, GameConfig::IntersDelay()}};
    // With nothing stored yet these are 4 and 30. After a fetch that brought a delay of 45, the
    // next start passes 45 here.
    hub->RemoteConfig().SetDefaults(defaults);
}

// Do not block the main thread on the returned task: the completion that fulfils it runs on that
// same thread.
FirebaseManager::FetchTask FirebaseManager::FetchDataAsync() {
    // A promise can only be moved, yet the fetch handler, FetchComplete and the activation handler
    // all need it. The shared pointer keeps it alive until the last of them lets go.
    auto done = std::make_shared<std::promise<void>>();
    FetchTask task = done->get_future().share();
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) {
        // No answer will come without a hub, so the task is completed now; otherwise it would end
        // in a broken-promise error.
        done->set_value();
        return task;
    }
    engine::Log::Info("Fetching data...");
    // If the component is gone when the answer arrives, the task is still completed, but no value
    // is stored.
    hub->RemoteConfig().Fetch(
        0, [self = engine::Handle<FirebaseManager>(this), done](const sdk::FetchResult& result) {
            if (FirebaseManager* manager = self.get())
                manager->FetchComplete(result, done);
            else
                done->set_value();
        });
    return task;
}

// Every path must fulfil `done` exactly once, because a second set_value throws. The success case
// leaves that to the activation handler and returns early; the other statuses fall through to the
// last line. `result` only chooses the first log message, and the status of the last fetch decides
// what happens next.
void FirebaseManager::FetchComplete(const sdk::FetchResult& result,
                                    const std::shared_ptr<std::promise<void>>& done) {
    // The local service cannot cancel a fetch, so the "canceled" message of the real one never appears.
    if (result.succeeded)
        engine::Log::Info("Fetch completed successfully!");
    else
        engine::Log::Warning("Fetch encountered an error.");
    ServiceHub* hub = ServiceHub::Current();
    if (!hub) {
        done->set_value();
        return;
    }
    const sdk::FetchInfo info = hub->RemoteConfig().LastFetch();
    switch (info.status) {
    case sdk::FetchStatus::Success:
        // Fetched values take effect only once activated, so they are read inside this handler. It
        // copies `info`, a local that may be gone by then.
        hub->RemoteConfig().Activate([info, done](bool) {
            engine::Log::Info("Remote data loaded and ready (last fetch time " +
                              FormatMillis(info.fetchTimeMillis) + ").");
            // Looked up again, since the hub found earlier may no longer be the current one when
            // activation answers.
            if (ServiceHub* current = ServiceHub::Current()) {
                // Cut to 32 bits as the stored integers are.
                GameConfig::SetLevelShowInters(
                    static_cast<std::int32_t>(current->RemoteConfig().GetInt(GameConfig::levelShowInterKey)));
                // Only the low 32 bits are kept: 4294967326, which is 2^32 + 30, would be stored
                // as 30.
                GameConfig::SetIntersDelay(
                    static_cast<std::int32_t>(current->RemoteConfig().GetInt(GameConfig::interDelayKey)));
            }
            done->set_value();
        });
        return;
    case sdk::FetchStatus::Throttled:
        engine::Log::Warning("Fetch throttled until " + FormatMillis(info.throttledEndMillis));
        break;
    case sdk::FetchStatus::Failure:
        engine::Log::Warning("Fetch failed for unknown reason");
        break;
    case sdk::FetchStatus::Pending:
        engine::Log::Info("Latest Fetch call still pending.");
        break;
    case sdk::FetchStatus::NoFetchYet:
        break;
    }
    done->set_value();
}

} // namespace KIVO
