/*
 * Runs one voice as a small state machine: stopped, waiting for a delayed start, or playing.
 * Update feeds frame time to Advance, which alone decides when a sound starts late, wraps or ends;
 * the device merely follows through the channel number. `playing` is set whenever the state is not
 * Stopped, and Advance relies on that.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Channel, state and `playing` keep their defaults: two voices sharing a channel number would stop
// each other's sound.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other), followsGameClock(other.followsGameClock), clip(other.clip),
      volume(other.volume), loop(other.loop) {}

AudioSource::~AudioSource() {
    ReleaseChannel();
}

void AudioSource::SetVolume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (channel >= 0) {
        if (AudioDevice* device = AudioDevice::Current()) device->SetVolume(channel, volume);
    }
}

void AudioSource::Play() {
    PlayDelayed(0.0f);
}

void AudioSource::PlayDelayed(float seconds) {
    ReleaseChannel();
    position = 0.0f;
    if (!clip) {
        state = State::Stopped;
        playing.reset();
        return;
    }
    playing = clip;
    if (seconds > 0.0f) {
        state = State::Waiting;
        delay = seconds;
        return;
    }
    state = State::Playing;
    delay = 0.0f;
    StartOnDevice();
}

void AudioSource::Stop() {
    ReleaseChannel();
    state = State::Stopped;
    position = 0.0f;
    delay = 0.0f;
    playing.reset();
}

void AudioSource::Advance(float seconds) {
    if (state == State::Stopped || seconds <= 0.0f) return;
    if (state == State::Waiting) {
        delay -= seconds;
        if (delay > 0.0f) return;
        // With 0.1 s of delay left and a step of 0.25 s, 0.15 s count as played.
        seconds = -delay; // the time past the start point already counts as played
        delay = 0.0f;
        state = State::Playing;
        StartOnDevice();
    }
    const float length = playing->Length();
    position += seconds;
    if (position < length) return;
    // `loop` is read only at the end of a pass, which lets SetLoop(false) finish the current one.
    // A clip of zero length stops even when looping, as fmod by zero gives no usable position.
    if (!loop || length <= 0.0f) {
        Stop();
        return;
    }
    position = std::fmod(position, length);
    // A sound started without looping (looping was turned on later) ended on the device: start it again.
    if (!channelLoops) StartOnDevice();
}

void AudioSource::Update() {
    World* w = world();
    if (!w) return;
    AudioDevice* device = AudioDevice::Current();
    if (device && device->IsPaused()) return;
    const bool hold = followsGameClock && w->clock().TimeScale() <= 0.0f;
    // Also entered once after the hold ends, to let the channel go and clear `held`.
    if (hold || held) {
        // Asked again every held frame: the device's own resume after a focus loss resumes every channel.
        if (device && channel >= 0) device->PauseChannel(channel, hold);
        held = hold;
        if (hold) return;
    }
    Advance(w->clock().UnscaledDeltaTime());
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

void AudioSource::StartOnDevice() {
    ReleaseChannel();
    AudioDevice* device = AudioDevice::Current();
    if (!device || !playing) return;
    channel = device->Start(playing, loop, volume);
    channelLoops = loop;
    // A voice played while held starts paused; a channel of -1 is ignored by the device.
    if (held) device->PauseChannel(channel, true);
}

void AudioSource::ReleaseChannel() {
    if (channel < 0) return;
    if (AudioDevice* device = AudioDevice::Current()) device->Stop(channel);
    channel = -1;
}

} // namespace engine
