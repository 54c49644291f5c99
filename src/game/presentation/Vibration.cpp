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

Vibrator& Device() {
    static Vibrator device;
    if (!device.initialised) {
        device.initialised = true;
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            device.haptic = SDL_HapticOpen(0);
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
    Vibrator& d = Device();
    if (d.sink) {
        d.sink(milliseconds);
        return;
    }
    if (!d.haptic) {
        engine::Log::Info("vibrate " + std::to_string(milliseconds) + " ms (no vibrator)");
        return;
    }
    const auto length = static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, 60000));
    if (SDL_HapticRumblePlay(d.haptic, 1.0f, length) != 0) {
        engine::Log::Warning(std::string("vibration failed: ") + SDL_GetError());
    }
}

} // namespace

void Vibration::SetSink(Sink sink) { Device().sink = std::move(sink); }

void Vibration::Vibrate(std::int64_t milliseconds) {
    if (milliseconds <= 0) return;
    Rumble(milliseconds);
}

void Vibration::Vibrate(std::span<const std::int64_t> pattern, int repeat) {
    std::int64_t on = 0;
    for (std::size_t i = 1; i < pattern.size(); i += 2) on += std::max<std::int64_t>(pattern[i], 0);
    if (repeat >= 0) engine::Log::Info("vibration pattern repeat is not supported here; it plays once");
    Vibrate(on);
}

void Vibration::Vibrate() { Vibrate(400); }

void Vibration::Cancel() {
    Vibrator& d = Device();
    if (d.sink) {
        d.sink(0);
        return;
    }
    if (d.haptic) SDL_HapticRumbleStop(d.haptic);
}

bool Vibration::IsAndroid() { return std::strcmp(SDL_GetPlatform(), "Android") == 0; }
