#include "game/meta/HomeRetention.h"

std::pair<HomeRetention, HomeRetention::Properties> HomeRetention::Visit(HomeRetention counters,
                                                                         std::int64_t today) {
    if (counters.firstDay == 0) {
        counters = {today, 0, 1};
        return {counters, {{"retent_type", "0"}, {"days_played", "1"}}};
    }
    const std::int64_t distance = today - counters.firstDay;
    if (distance <= counters.retention) return {counters, {}};
    // The counter is a 32-bit store value; a distance beyond it is not a real calendar.
    counters.retention = static_cast<std::int32_t>(distance);
    counters.dayPlayed += 1;
    return {counters,
            {{"retent_type", std::to_string(counters.retention)},
             {"days_played", std::to_string(counters.dayPlayed)}}};
}
