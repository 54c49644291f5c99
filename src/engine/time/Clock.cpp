/*
 * Advances the frame clock: each frame's length feeds an uncapped real-time total, a capped
 * unscaled total and a scaled game total.
 */
#include "engine/time/Clock.h"

#include <cmath>

namespace engine {

void Clock::SetTimeScale(float scale) {
    if (std::isfinite(scale) && scale >= 0) timeScale_ = scale;
}

void Clock::SetMaximumDeltaTime(float seconds) {
    if (std::isfinite(seconds) && seconds > 0) maximumDeltaTime_ = seconds;
}

void Clock::BeginFrame(float measuredSeconds) {
    float real = IsFixedStep() ? fixedStep_ : measuredSeconds;
    if (!std::isfinite(real) || real < 0) real = 0;
    ++frameCount_;
    realtime_ += real;
    // With the default cap, a 0.5 s stall adds 0.5 to realtime_ but only 1/3 to unscaledTime_.
    unscaledDeltaTime_ = real < maximumDeltaTime_ ? real : maximumDeltaTime_;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
}

} // namespace engine
