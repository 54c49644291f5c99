#pragma once
// The device vibrator as the game uses it: one vibration of a number of milliseconds.
#include <cstdint>

namespace sdk {

class Vibrator {
  public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(std::int64_t milliseconds) = 0;
};

} // namespace sdk
