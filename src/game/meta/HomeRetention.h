#pragma once
// The retention counters of the home screen, as plain rules: on which day the player first came home, the
// largest distance from that day on which they came back, and on how many different days they came.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct HomeRetention {
    /// Day number of the first home visit; 0: none yet.
    std::int64_t firstDay = 0;
    /// Largest day distance from the first visit at which the home screen was opened.
    std::int32_t retention = 0;
    /// Number of different days on which the home screen was opened.
    std::int32_t dayPlayed = 0;

    /// The analytics user properties a visit sets, in order, as (name, value).
    using Properties = std::vector<std::pair<std::string, std::string>>;

    /// The counters after a visit on day `today`, and the user properties that visit sets. A visit on a
    /// day already counted (or an earlier one) changes nothing and sets nothing.
    static std::pair<HomeRetention, Properties> Visit(HomeRetention counters, std::int64_t today);

    bool operator==(const HomeRetention&) const = default;
};
