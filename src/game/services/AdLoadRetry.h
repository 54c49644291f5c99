#pragma once
// The back-off of advertisement loads: after `retryAttempt` failures in a row the next load waits
// 2^min(6, retryAttempt) seconds of game time (2, 4, 8, 16, 32, 64, then 64 s each time). Loads retry
// forever, so a player who comes back online gets advertisements again within about a minute.
#include <algorithm>

namespace KIVO {

inline float AdLoadRetryDelay(int retryAttempt) {
    return static_cast<float>(1 << std::clamp(retryAttempt, 0, 6));
}

} // namespace KIVO
