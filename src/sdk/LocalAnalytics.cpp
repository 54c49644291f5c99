/*
 * Turns analytics calls into JSON objects and appends them to one log file. Event and Parameter
 * build the shared line layout, and the LogEvent overloads differ only in how they fill the params
 * array. The dependency check reports the status taken from the settings at construction.
 */
#include "sdk/LocalAnalytics.h"

namespace sdk {
namespace {

nlohmann::ordered_json Event(std::string_view name, nlohmann::ordered_json params) {
    nlohmann::ordered_json line;
    line["type"] = "event";
    line["name"] = name;
    line["params"] = std::move(params);
    return line;
}

nlohmann::ordered_json Parameter(const AnalyticsParameter& p) {
    nlohmann::ordered_json j;
    j["name"] = p.name;
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            // Picks the type label at compile time from the alternative held; whatever is neither
            // string nor 64-bit integer is labelled "double".
            if constexpr (std::is_same_v<T, std::string>)
                j["type"] = "string";
            else if constexpr (std::is_same_v<T, std::int64_t>)
                j["type"] = "int";
            else
                j["type"] = "double";
            j["value"] = v;
        },
        p.value);
    return j;
}

} // namespace

// The log's path and logger come from the member context, not from the moved-from argument, so
// context must stay declared before log.
LocalAnalytics::LocalAnalytics(Context c, const SdkSettings& settings)
    : context(std::move(c)), dependency(settings.analyticsDependency),
      log(context.dataDirectory / "analytics.jsonl", context.logger) {}

void LocalAnalytics::CheckAndFixDependencies(std::function<void(DependencyStatus)> done) {
    nlohmann::ordered_json line;
    line["type"] = "dependency_check";
    line["result"] = DependencyStatusName(dependency);
    log.Append(line);
    // The status is captured by value and the service is not, so the callback can run even after
    // this object is gone.
    context.Post([done = std::move(done), status = dependency] {
        if (done) done(status);
    });
}

void LocalAnalytics::LogEvent(std::string_view name) {
    // An explicit empty array, because a default-constructed JSON value would be written as null.
    log.Append(Event(name, nlohmann::ordered_json::array()));
}

void LocalAnalytics::LogEvent(std::string_view name, const std::optional<std::string>& parameterName,
                              const std::optional<std::string>& parameterValue) {
    auto params = nlohmann::ordered_json::array();
    // Without a name the value is ignored and params stays empty; a name without a value is
    // written as a "string" parameter holding null.
    if (parameterName) {
        nlohmann::ordered_json p;
        p["name"] = *parameterName;
        p["type"] = "string";
        p["value"] =
            parameterValue ? nlohmann::ordered_json(*parameterValue) : nlohmann::ordered_json(nullptr);
        params.push_back(std::move(p));
    }
    log.Append(Event(name, std::move(params)));
}

void LocalAnalytics::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    auto params = nlohmann::ordered_json::array();
    for (const auto& p : parameters)
        params.push_back(Parameter(p));
    log.Append(Event(name, std::move(params)));
}

void LocalAnalytics::LogAppOpen() {
    LogEvent(kAppOpenEvent);
}

void LocalAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::ordered_json line;
    line["type"] = "user_property";
    line["name"] = name;
    line["value"] = value;
    log.Append(line);
}

} // namespace sdk
