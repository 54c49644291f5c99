#pragma once
// A voice: a component that plays one clip at a time, now or after a delay, once or looping, at a volume.
// It keeps its own playback time (the unscaled frame time, paused while the audio device is paused), so
// IsPlaying answers the same whether a sound device exists or not; the device only makes it audible.
#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

#include <memory>

namespace engine {

class AudioSource : public ComponentOf<AudioSource> {
  public:
    AudioSource() = default;
    /// A copy has the same clip, volume and loop setting, and is not playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    /// A voice of the game's action (a block sliding) holds where it is while the game clock stands still
    /// (time scale 0: a paused explanation) and goes on with it; other voices (music, buttons) play on.
    bool followsGameClock = false;

    /// The clip Play starts. Changing it does not affect a sound already playing until the next Play.
    std::shared_ptr<const AudioClip> clip;

    float Volume() const { return volume; }
    /// 0 (silent) to 1; outside values are clamped. Applies at once to a playing sound.
    void SetVolume(float v);
    bool Loop() const { return loop; }
    /// Turning looping off while playing lets the current pass finish, then the voice stops.
    void SetLoop(bool on) { loop = on; }

    /// Starts the clip from its beginning (restarting it if it already plays). Nothing without a clip.
    void Play();
    /// Starts the clip after `seconds` (now when 0 or less). The voice counts as playing while it waits.
    void PlayDelayed(float seconds);
    void Stop();
    /// Playing, or waiting for a delayed start.
    bool IsPlaying() const { return state != State::Stopped; }
    /// Held by a stopped game clock (see followsGameClock).
    bool IsHeld() const { return held; }
    /// Seconds into the current pass of the clip (0 while waiting or stopped).
    float Time() const { return position; }

    /// Moves the voice's own time on by `seconds`: ends a clip that ran out, starts a delayed one. Update
    /// calls it each frame with the unscaled frame time; tools without a world may call it directly.
    void Advance(float seconds);

  protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    enum class State { Stopped, Waiting, Playing };
    void StartOnDevice();
    void ReleaseChannel();

    float volume = 1.0f;
    bool loop = false;
    State state = State::Stopped;
    float delay = 0.0f;
    float position = 0.0f;
    std::shared_ptr<const AudioClip> playing; // the clip of the current sound
    int channel = -1;
    bool channelLoops = false;
    bool held = false;
};

} // namespace engine
