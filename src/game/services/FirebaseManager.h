#pragma once
// The game's way to product analytics and remote configuration: events and user properties go to the
// analytics service from anywhere (static calls), and the component, held by the ad bridge, checks the
// service's dependencies when it starts, logs the app opening and pulls the two advertising settings
// into GameConfig once per run.
#include "engine/scene/Component.h"
#include "sdk/RemoteConfig.h"
#include "sdk/SdkSettings.h"

#include <concepts>
#include <cstdint>
#include <future>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace KIVO {

/// One analytics event parameter: a name with a text, an integer or a double.
struct Parameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;

    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v ? v : "")) {}
    template <std::integral I>
        requires(!std::same_as<I, bool>)
    Parameter(std::string n, I v) : name(std::move(n)), value(static_cast<std::int64_t>(v)) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
};

class FirebaseManager : public engine::ComponentOf<FirebaseManager> {
public:
    /// Completes when the remote configuration fetch and its handling are over (failed or not).
    using FetchTask = std::shared_future<void>;

    /// The result of the dependency check; "unavailable for another reason" until the check answers.
    sdk::DependencyStatus dependencyStatus = sdk::DependencyStatus::UnavailableOther;

    /// The analytics service's one-parameter call: the three texts go through unchanged, none where
    /// not given.
    static void LogEvent(std::string_view eventName, const std::optional<std::string>& paramName = std::nullopt,
                         const std::optional<std::string>& paramValue = std::nullopt);
    /// An event with these parameters in this order: LogEvent("level_fail", {{"level", "005"}, {"failcount", 2}}).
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
