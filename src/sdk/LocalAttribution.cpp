/*
 * Records attribution calls as JSON lines in a log file, masking the developer key both there and
 * in the message log.
 */
#include "sdk/LocalAttribution.h"

#include "sdk/SdkSettings.h"

namespace sdk {

// Reads the member context, as the argument has been moved from; context must stay declared before
// log.
LocalAttribution::LocalAttribution(Context c)
    : context(std::move(c)), log(context.dataDirectory / "attribution.jsonl", context.logger) {}

void LocalAttribution::Start(const std::string& devKey, const std::string& appId) {
    nlohmann::ordered_json line;
    line["type"] = "start";
    line["dev_key"] = MaskSecret(devKey);
    line["app_id"] = appId;
    log.Append(line);
    context.Log(LogLevel::Info,
                "attribution: started for " + appId + " with developer key " + MaskSecret(devKey));
}

void LocalAttribution::LogEvent(std::string_view name, const AttributionParameters& parameters) {
    // Built afresh for every call: one event's parameters can never leak into the next.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    // Assigning by key keeps first-insertion order, and a repeated key would keep only its last
    // value.
    for (const auto& [key, value] : parameters)
        params[key] = value;
    nlohmann::ordered_json line;
    line["type"] = "event";
    line["name"] = name;
    line["params"] = std::move(params);
    log.Append(line);
}

} // namespace sdk
