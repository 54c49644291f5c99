/*
 * Turns vibration requests into SDL rumbles or hands them to a sink. The Vibrate overloads reduce
 * to one length in milliseconds, which Rumble passes on. Sink and device share the one static
 * Vibrator; State reaches it without opening hardware, Device opens the haptic device on its first
 * call.
 */
#include "game/presentation/Vibration.h"

#include "engine/io/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Class-wide handles, made on first use like the phone build's vibrator service.
struct Vibrator {
    bool initialised = false;
    SDL_Haptic* haptic = nullptr;
    Vibration::Sink sink;
};

Vibrator& State() {
    static Vibrator device;
    return device;
}

// Opens the haptic device the first time a vibration really goes to it.
Vibrator& Device() {
    Vibrator& device = State();
    if (!device.initialised) {
        // Set before the attempt, so a failed opening is neither tried nor logged again.
        device.initialised = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            device.haptic = SDL_HapticOpen(0);
            // A device that cannot rumble is closed and then treated like a missing one.
            if (device.haptic && SDL_HapticRumbleInit(device.haptic) != 0) {
                SDL_HapticClose(device.haptic);
                device.haptic = nullptr;
            }
        }
        engine::Log::Info(device.haptic ? std::string("vibration: rumble on ") + SDL_HapticName(0)
                                        : std::string("vibration: no haptic device, vibrations are skipped"));
    }
    return device;
}

void Rumble(std::int64_t milliseconds) {
    // The sink is asked first, so with one set the haptic device is not opened.
    if (State().sink) {
        State().sink(milliseconds);
        return;
    }
    Vibrator& d = Device();
    if (!d.haptic) {
        engine::Log::Info("vibrate " + std::to_string(milliseconds) + " ms (no vibrator)");
        return;
    }
    // Limited before the cast to 32 bits: 90000 ms plays as 60000.
    const auto length = static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, 60000));
    if (SDL_HapticRumblePlay(d.haptic, 1.0f, length) != 0) {
        engine::Log::Warning(std::string("vibration failed: ") + SDL_GetError());
    }
}

} // namespace

void Vibration::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

void Vibration::Vibrate(std::int64_t milliseconds) {
    // Stopping 0 here keeps it free to mean Cancel for the sink.
    if (milliseconds <= 0) return;
    Rumble(milliseconds);
}

void Vibration::Vibrate(std::span<const std::int64_t> pattern, int repeat) {
    std::int64_t on = 0;
    // On times stand at the odd indexes: 0, 100, 50, 200 gives 100 + 200 = 300 ms. Negative
    // entries count as 0, and a pattern of fewer than two entries vibrates not at all.
    for (std::size_t i = 1; i < pattern.size(); i += 2)
        on += std::max<std::int64_t>(pattern[i], 0);
    if (repeat >= 0) engine::Log::Info("vibration pattern repeat is not supported here; it plays once");
    Vibrate(on);
}

void Vibration::Vibrate() {
    Vibrate(400);
}

void Vibration::Cancel() {
    if (State().sink) {
        State().sink(0);
        return;
    }
    Vibrator& d = Device();
    if (d.haptic) SDL_HapticRumbleStop(d.haptic);
}

bool Vibration::IsAndroid() {
    return std::strcmp(SDL_GetPlatform(), "Android") == 0;
}
