#pragma once
// The gateway to the device vibrator: a rumble on the first haptic device SDL finds (a phone's vibrator,
// a game pad), opened the first time a vibration is asked for. Without one every request is a logged
// no-op. Main thread only.
#include <cstdint>
#include <functional>
#include <span>

class Vibration {
  public:
    /// Vibrates for `milliseconds` (nothing for 0 or less).
    static void Vibrate(std::int64_t milliseconds);
    /// Android-style pattern: alternating off and on times in milliseconds, starting with an off time.
    /// The rumble lasts the sum of the on times. A `repeat` index of 0 or more (repeat until Cancel) is not
    /// supported by a rumble: the pattern plays once and that is logged.
    static void Vibrate(std::span<const std::int64_t> pattern, int repeat);
    /// A short default buzz (400 ms).
    static void Vibrate();
    /// Stops a running vibration.
    static void Cancel();

    /// The game treats every device as having a vibrator: requests without one are harmless no-ops.
    static bool HasVibrator() { return true; }
    static bool IsAndroid();

    /// Where requests go instead of the haptic device (tests, tools); an empty function restores the
    /// device. The sink receives each duration in milliseconds, 0 for a Cancel.
    using Sink = std::function<void(std::int64_t milliseconds)>;
    static void SetSink(Sink sink);
};
