/*
 * Remembers each requested duration in order, and logs it when a logger was given.
 */
#include "sdk/RecordingVibrator.h"

#include <string>

namespace sdk {

void RecordingVibrator::Vibrate(std::int64_t milliseconds) {
    vibrations.push_back(milliseconds);
    if (logger)
        logger(static_cast<int>(LogLevel::Info), "vibrator: vibrate " + std::to_string(milliseconds) + " ms");
}

} // namespace sdk
