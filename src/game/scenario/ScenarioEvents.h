#pragma once
// The scenario's record of analytics and attribution calls, filled by the services' listeners as the run
// goes and printed with the state. Only the scenario's own files include it.
#include "game/scenario/Scenario.h"

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

/// Every analytics and attribution call of the run, in call order across both services (each service's
/// own file numbers only its own lines).
struct Scenario::Events {
    mutable std::mutex mutex;
    std::vector<std::pair<const char*, std::string>> lines; // service, logged line

    void Add(const char* service, const std::string& line) {
        std::lock_guard lock(mutex);
        lines.emplace_back(service, line);
    }

    /// The calls as the state prints them: service, name and parameters.
    nlohmann::ordered_json ToJson() const;
};
