#pragma once
// The game's way to product analytics and remote configuration: events and user properties go to the
// analytics service from anywhere (static calls), and the component, held by the ad bridge, checks the
// service's dependencies when it starts, logs the app opening and pulls the two advertising settings
// into GameConfig once per run.
#include "engine/scene/Component.h"
#include "sdk/Analytics.h"
#include "sdk/RemoteConfig.h"
#include "sdk/SdkSettings.h"

#include <cstdint>
#include <future>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace KIVO {

/// One analytics event parameter: a name with a text, a 64-bit integer or a double. Written as
/// {"level", "005"}, {"failcount", 2} or {"value", 0.5}; the value's own type decides the kind.
using Parameter = sdk::AnalyticsParameter;

class FirebaseManager : public engine::ComponentOf<FirebaseManager> {
  public:
    /// Completes when the remote configuration fetch and its handling are over (failed or not).
    using FetchTask = std::shared_future<void>;

    /// The result of the dependency check; "unavailable for another reason" until the check answers.
    sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;

    /// The live manager of the loaded scenes, or null. The logging calls are static and work without one.
    static FirebaseManager* Current();

    /// The analytics service's one-parameter call: the three texts go through unchanged, none where
    /// not given.
    static void LogEvent(std::string_view eventName,
                         const std::optional<std::string>& paramName = std::nullopt,
                         const std::optional<std::string>& paramValue = std::nullopt);
    /// An event with these parameters in this order: LogEvent("level_fail", {{"level", "005"}, {"failcount",
    /// 2}}).
    static void LogEvent(std::string_view eventName, std::initializer_list<Parameter> parameters);
    static void LogEvent(std::string_view eventName, const std::vector<Parameter>& parameters);
    /// Sets the analytics user property `name`.
    static void SetUserProperty(std::string_view name, std::string_view property);

    /// Starts a remote configuration fetch that is never served from the cache; its completion runs
    /// on the main thread and stores the fetched values in GameConfig.
    FetchTask FetchDataAsync();

  protected:
    void Awake() override;
    void Start() override;

  private:
    void OnDependencies(sdk::DependencyStatus status);
    void InitializeFirebase();
    void FetchComplete(const sdk::FetchResult& result, const std::shared_ptr<std::promise<void>>& done);
};

} // namespace KIVO
