/*
 * Lets callers post, log and read the time without testing the injected functions, as each call
 * has a fallback for an empty one; an empty task is dropped.
 */
#include "sdk/SdkContext.h"

#include <chrono>

namespace sdk {

void Context::Post(Task task) const {
    if (!task) return;
    if (mainThread)
        mainThread(std::move(task));
    else
        task();
}

void Context::Log(LogLevel level, std::string_view message) const {
    if (logger) logger(static_cast<int>(level), message);
}

std::int64_t Context::NowMillis() const {
    if (clock) return clock();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace sdk
