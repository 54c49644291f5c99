#pragma once
// The sound output: SDL_mixer channels, one per sounding voice. Silent when there is no audio device
// (headless runs, CI, a machine without sound) or when opening it fails: then every call is a no-op and
// the voices still keep their own time, so the game behaves the same with and without sound.
// The device opens on a thread of its own (finding a sound server, or finding that there is none, takes
// longer than the first frames): until it is open, channels are handed out and what they should play is
// kept, then started as soon as the device is there (Poll, or any later call). A device that turns out
// missing drops what was kept and is silent from then on.
// Main thread only. The mixer is process-wide, so at most one device is open at a time (a second one
// stays silent).
#include "engine/audio/AudioClip.h"
#include "engine/audio/MasterLimiter.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct Mix_Chunk;
struct SDL_Thread;

namespace engine {

class AudioDevice {
  public:
    /// Opens the mixer (44.1 kHz stereo, mixed in floats through a master limiter, so loud moments are
    /// turned down instead of clipping) when `wantSound`; otherwise, or when that fails, the device is
    /// silent (logged once).
    explicit AudioDevice(bool wantSound);
    /// Opens with `openDevice` on the opening thread instead of OpenMixer (tests hold the opening with it).
    using Opener = std::function<bool(std::string& why)>;
    AudioDevice(bool wantSound, Opener openDevice);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Whether nothing will be heard. Waits for the device to finish opening.
    bool IsSilent();
    /// Still opening: channels are promised, nothing sounds yet.
    bool IsOpening() const { return opening; }
    /// Takes the opened device into use once it is ready (once per frame; every other call does it too).
    void Poll();
    /// The audio subsystem and the mixer at 44.1 kHz stereo floats; on failure shuts the subsystem down
    /// again and says why. Any thread, once at a time.
    static bool OpenMixer(std::string& why);
    /// The device that is open now, or null: voices made without one stay silent.
    static AudioDevice* Current();

    /// Starts `clip` on a free channel at `volume` (0..1), repeating when `loop`. Returns the channel,
    /// which stays reserved for the caller until Stop, or -1 when silent.
    int Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume);
    /// Silences a channel from Start and frees it. Unknown channels and -1 are ignored.
    void Stop(int channel);
    void SetVolume(int channel, float volume);
    /// Holds one channel where it is, or lets it go on (unless the whole device is paused).
    void PauseChannel(int channel, bool on);
    bool IsChannelPaused(int channel);

    /// Focus loss: every channel pauses where it is, and resumes on Resume. Voices read IsPaused to stop
    /// counting their own time meanwhile.
    void Pause();
    void Resume();
    bool IsPaused() const { return paused; }

    /// Silences the whole mix while on (voices go on in time, unheard): the game is quiet under an
    /// advertisement, as on phones, and is heard again where it is now when it closes.
    void SetMuted(bool on);
    bool IsMuted() const { return muted; }

    /// Channels currently reserved by voices.
    int ChannelsInUse() const;

    /// What the audio thread applies to the finished mix (public for the mixer's callback).
    struct MixFinish {
        MixFinish(int rate, int channelCount) : limiter(rate), channels(channelCount) {}
        MasterLimiter limiter;
        int channels;
        std::atomic<bool> muted{false};
    };

  private:
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    /// Finishes the opening when the thread is done (or, with `wait`, once it is).
    void Settle(bool wait = false);
    void TakeIntoUse();
    bool Reserved(int channel) const;

    /// What a channel handed out while opening should play once the device is there.
    struct Promised {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        float volume = 1;
        bool paused = false;
    };

    struct CachedChunk {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    bool open = false;
    bool opening = false;
    Opener openWith;
    SDL_Thread* opener = nullptr;
    std::atomic<bool> openerDone{false};
    bool openerOk = false;
    std::string openerWhy;
    std::vector<Promised> promised; // by channel, while opening
    bool paused = false;
    bool muted = false;
    std::unique_ptr<MixFinish> finish;
    std::vector<bool> reserved; // by channel
    std::unordered_map<const AudioClip*, CachedChunk> chunks;
};

} // namespace engine
