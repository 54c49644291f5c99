#pragma once
// The frame clock, the single source of time. World::Frame advances it once per frame at the start.
// Game time (Time, DeltaTime) runs at TimeScale; unscaled time does not. With a fixed step (headless
// runs and tests) every frame lasts exactly that step, whatever the platform measured.
#include <cstdint>

namespace engine {

class Clock {
  public:
    /// Game-time length of this frame: the unscaled length times the time scale (0 while paused).
    float DeltaTime() const { return deltaTime_; }
    /// Real length of this frame, capped at MaximumDeltaTime.
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Game clock: the sum of DeltaTime over all frames so far.
    double Time() const { return time_; }
    /// The sum of UnscaledDeltaTime so far.
    double UnscaledTime() const { return unscaledTime_; }
    /// Real seconds since the clock began (uncapped; the fixed steps in fixed-step mode).
    double RealtimeSinceStartup() const { return realtime_; }
    /// Number of the current frame (1 during the first frame, 0 before it).
    std::uint64_t FrameCount() const { return frameCount_; }

    float TimeScale() const { return timeScale_; }
    /// Takes effect from the next frame on. Negative (and non-finite) values are ignored.
    void SetTimeScale(float scale);

    /// Frames per second the platform loop paces to; -1 means as fast as it can.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : -1; }

    /// Upper bound of a frame's length (a long stall never becomes one giant step). Default 1/3 s.
    float MaximumDeltaTime() const { return maximumDeltaTime_; }
    void SetMaximumDeltaTime(float seconds);

    /// Fixed-step mode: every frame lasts exactly `seconds` (0 turns it off).
    void SetFixedStep(float seconds) { fixedStep_ = seconds > 0 ? seconds : 0; }
    float FixedStep() const { return fixedStep_; }
    bool IsFixedStep() const { return fixedStep_ > 0; }

    /// Begins a frame that lasted `measuredSeconds` of real time (ignored in fixed-step mode).
    void BeginFrame(float measuredSeconds);

  private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double realtime_ = 0;
    std::uint64_t frameCount_ = 0;
    float timeScale_ = 1;
    int targetFrameRate_ = -1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
    float fixedStep_ = 0;
};

} // namespace engine
