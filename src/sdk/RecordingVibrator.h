#pragma once
// A vibrator with no motor: it logs and remembers every vibration. The desktop shell may put a haptic
// device behind the same interface.
#include "sdk/SdkContext.h"
#include "sdk/Vibrator.h"

#include <vector>

namespace sdk {

class RecordingVibrator final : public Vibrator {
  public:
    explicit RecordingVibrator(Logger log) : logger(std::move(log)) {}

    void Vibrate(std::int64_t milliseconds) override;
    const std::vector<std::int64_t>& Vibrations() const { return vibrations; }

  private:
    Logger logger;
    std::vector<std::int64_t> vibrations;
};

} // namespace sdk
