#pragma once
// Product analytics as the game uses it: a dependency check at start-up, events with no parameter, one
// text parameter or an ordered list of typed parameters, user properties and the predefined app-open event.
#include "sdk/SdkSettings.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sdk {

/// One event parameter: a name with a text, a 64-bit integer or a double.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, std::int64_t, double> value;

    static AnalyticsParameter Text(std::string name, std::string value) {
        return {std::move(name), std::move(value)};
    }
    static AnalyticsParameter Integer(std::string name, std::int64_t value) {
        return {std::move(name), value};
    }
    static AnalyticsParameter Double(std::string name, double value) { return {std::move(name), value}; }
};

class Analytics {
  public:
    /// The name of the predefined app-open event.
    static constexpr std::string_view kAppOpenEvent = "app_open";

    virtual ~Analytics() = default;

    /// Checks (and where possible fixes) what the service needs; `done` runs on the main thread.
    virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    /// The one-parameter call: a missing name logs the event without a parameter; a name without a
    /// value logs the parameter with an empty (null) value.
    virtual void LogEvent(std::string_view name, const std::optional<std::string>& parameterName,
                          const std::optional<std::string>& parameterValue) = 0;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void LogAppOpen() = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
};

} // namespace sdk
