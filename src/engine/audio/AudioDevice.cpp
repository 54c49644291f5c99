/*
 * Opens SDL_mixer on a separate thread and plays clips on numbered channels. Construction starts
 * the opener; most public calls then run Settle first, which picks up the opener's result on the
 * calling thread and either hands the promised channels to the mixer or drops them. `reserved`
 * records which channels have an owner in both phases, and `promised` runs parallel to it while
 * opening, so a channel number given out early stays valid afterwards. Of the later work only
 * FinishMix runs on the audio thread, and it touches nothing but the MixFinish.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/MasterLimiter.h"
#include "engine/io/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {
// SDL_mixer is one per process; a second device would fight over its channels.
AudioDevice* gOpenDevice = nullptr;

// Runs on the audio thread after the mixer summed every channel (in floats, which do not clip), before
// the samples go to the device: the limiter keeps the sum under full scale, and a mute silences it.
void FinishMix(void* finish, Uint8* stream, int bytes) {
    // The cast to float holds because TakeIntoUse installs this callback only when the mixer
    // reports AUDIO_F32SYS.
    auto* f = static_cast<AudioDevice::MixFinish*>(finish);
    auto* samples = reinterpret_cast<float*>(stream);
    const std::size_t count = static_cast<std::size_t>(bytes) / sizeof(float);
    if (f->muted.load(std::memory_order_relaxed)) {
        std::fill(samples, samples + count, 0.0f);
        return;
    }
    // `count` is samples over all channels, while the limiter wants frames: 8192 bytes are 2048
    // floats, or 1024 stereo frames.
    f->limiter.Process(samples, count / static_cast<std::size_t>(f->channels), f->channels);
}

int MixerVolume(float volume) {
    // MIX_MAX_VOLUME is 128, so 0.5 becomes 64; out-of-range volumes are clamped before scaling.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
} // namespace

AudioDevice::AudioDevice(bool wantSound) : AudioDevice(wantSound, OpenMixer) {}

AudioDevice::AudioDevice(bool wantSound, Opener openDevice) {
    if (!wantSound) {
        Log::Info("sound is off (no audio device requested)");
        return;
    }
    if (gOpenDevice) {
        Log::Warning("sound is off: another audio device is already open");
        return;
    }
    // The mixer is this device's from now on, while it opens too.
    gOpenDevice = this;
    // Everything the opener reads must be set before the thread starts. From then until
    // `openerDone`, `openerOk` and `openerWhy` belong to that thread.
    opening = true;
    reserved.assign(MIX_CHANNELS, false);
    promised.assign(MIX_CHANNELS, Promised{});
    openWith = std::move(openDevice);
    // An SDL thread: SDL keeps per-thread state (its error text) that it frees only for threads it made.
    opener = SDL_CreateThread(
        [](void* device) {
            auto* self = static_cast<AudioDevice*>(device);
            self->openerOk = self->openWith(self->openerWhy);
            // Release pairs with the acquire load in Settle: whoever sees true here also sees the
            // finished `openerOk` and `openerWhy`.
            self->openerDone.store(true, std::memory_order_release);
            return 0;
        },
        "audio open", this);
    // Without a thread the opening blocks right here. `openerDone` is set all the same, so the
    // next Settle finishes it the usual way and the null `opener` skips the join.
    if (!opener) {
        openerOk = openWith(openerWhy);
        openerDone = true;
    }
}

bool AudioDevice::OpenMixer(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("sound is off: no audio device (") + SDL_GetError() + ")";
        return false;
    }
    // Mixed in floats, so that voices summing past full scale reach the limiter intact.
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_F32SYS, 2, 1024) != 0) {
        why = std::string("sound is off: the mixer could not open the device (") + Mix_GetError() + ")";
        // Balances the successful init above. After a failed opening neither Settle nor the
        // destructor shuts the subsystem down, so an opener that returns false has to undo its own
        // steps.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

// Moves the device from opening to open or silent, exactly once: afterwards `opening` is false and
// further calls return at once. Without `wait` it never blocks on an unfinished opener.
void AudioDevice::Settle(bool wait) {
    if (!opening || (!wait && !openerDone.load(std::memory_order_acquire))) return;
    if (opener) SDL_WaitThread(opener, nullptr);
    opener = nullptr;
    opening = false;
    if (!openerOk) {
        Log::Warning(openerWhy);
        // The flags are cleared but the size stays, so a channel number a voice still holds is
        // simply not Reserved any more and Stop or SetVolume ignore it.
        std::fill(reserved.begin(), reserved.end(), false);
        promised.clear();
        gOpenDevice = nullptr;
        return;
    }
    TakeIntoUse();
}

void AudioDevice::TakeIntoUse() {
    int frequency = MIX_DEFAULT_FREQUENCY, channels = 2;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // The limiter is built from the rate and channel count the mixer really has, not from those
    // requested. The mute is copied in before the callback is installed, so a mute set while
    // opening already covers the first buffer.
    if (format == AUDIO_F32SYS && channels > 0) {
        finish = std::make_unique<MixFinish>(frequency, channels);
        finish->muted.store(muted, std::memory_order_relaxed);
        Mix_SetPostMix(FinishMix, finish.get());
    } else {
        Log::Warning("the mixer did not take float samples: loud moments may clip");
    }
    open = true;
    // An argument of -1 only asks for the count. If voices outgrew the mixer while opening (8
    // channels doubled to 16), the mixer grows to match; otherwise `reserved` takes the mixer's
    // size.
    const int have = Mix_AllocateChannels(-1);
    if (have < static_cast<int>(reserved.size()))
        reserved.resize(static_cast<std::size_t>(Mix_AllocateChannels(static_cast<int>(reserved.size()))),
                        false);
    else
        reserved.resize(static_cast<std::size_t>(have), false);
    // What the voices asked for meanwhile starts now, a moment late, from its beginning.
    std::vector<Promised> kept = std::move(promised);
    promised.clear();
    for (std::size_t channel = 0; channel < kept.size() && channel < reserved.size(); ++channel) {
        const Promised& p = kept[channel];
        // A channel stopped during the opening is no longer reserved and has nothing to start.
        if (!reserved[channel] || !p.clip) continue;
        Mix_Chunk* chunk = ChunkFor(p.clip);
        const int c = static_cast<int>(channel);
        // The channel stays reserved although it will not sound: its voice holds the number and
        // gives it back through Stop.
        if (!chunk) continue;
        Mix_Volume(c, MixerVolume(p.volume));
        if (Mix_PlayChannel(c, chunk, p.loop ? -1 : 0) < 0) {
            Log::Warning("sound \"" + p.clip->Name() + "\" could not start (" + Mix_GetError() + ")");
            continue;
        }
        // Either pause is enough: the whole device's, or the hold put on this one channel while
        // opening.
        if (paused || p.paused) Mix_Pause(c);
    }
}

void AudioDevice::Poll() {
    Settle();
}

bool AudioDevice::IsSilent() {
    Settle(true);
    return !open;
}

// The range test comes first so that -1 is never used as an index.
bool AudioDevice::Reserved(int channel) const {
    return channel >= 0 && channel < static_cast<int>(reserved.size()) &&
           reserved[static_cast<std::size_t>(channel)];
}

AudioDevice::~AudioDevice() {
    // The opener thread works on this object, so it has to end before the members go away.
    Settle(true);
    // A device that never opened must leave the mixer and `gOpenDevice` alone, since they may
    // belong to another device.
    if (!open) return;
    // The order matters: the callback is unhooked before `finish` dies, channels halt before their
    // chunks are freed, and the chunks go before the mixer closes.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [key, cached] : chunks)
        Mix_FreeChunk(cached.chunk);
    chunks.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpenDevice = nullptr;
}

AudioDevice* AudioDevice::Current() {
    return gOpenDevice;
}

// Converts a clip once and reuses the chunk for later voices. The key is the clip's address, which
// can be reused after the clip dies, so the weak pointer must also still lead to the same clip.
Mix_Chunk* AudioDevice::ChunkFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = chunks.find(clip.get());
    if (it != chunks.end()) {
        if (it->second.clip.lock() == clip) return it->second.chunk;
        // A clip that died left its chunk here, and a new clip took its address.
        Mix_FreeChunk(it->second.chunk);
        chunks.erase(it);
    }
    // Drop the chunks of clips nobody holds any more (never one a channel still plays: a playing voice
    // holds its clip).
    for (auto i = chunks.begin(); i != chunks.end();) {
        if (i->second.clip.expired()) {
            Mix_FreeChunk(i->second.chunk);
            i = chunks.erase(i);
        } else {
            ++i;
        }
    }
    const std::vector<std::uint8_t> wav = clip->ToWav();
    // The loader makes its own converted copy and, given 1, closes the stream, so `wav` may go out
    // of scope afterwards.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
        Log::Warning("sound \"" + clip->Name() + "\" could not be prepared for the mixer (" + Mix_GetError() +
                     ")");
        return nullptr;
    }
    // Held weakly, so the cache does not keep a clip alive.
    chunks[clip.get()] = CachedChunk{clip, chunk};
    return chunk;
}

int AudioDevice::Start(const std::shared_ptr<const AudioClip>& clip, bool loop, float volume) {
    Settle();
    // While opening, a channel is only booked: its index here becomes the mixer channel in
    // TakeIntoUse. Silent clips get -1 in both phases.
    if (opening && clip && !clip->Samples().empty()) {
        auto free = std::find(reserved.begin(), reserved.end(), false);
        if (free == reserved.end()) {
            reserved.resize(reserved.size() * 2, false);
            promised.resize(reserved.size());
            free = std::find(reserved.begin(), reserved.end(), false);
        }
        *free = true;
        const int channel = static_cast<int>(free - reserved.begin());
        promised[static_cast<std::size_t>(channel)] = Promised{clip, loop, volume, false};
        return channel;
    }
    if (!open || !clip || clip->Samples().empty()) return -1;
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return -1;
    auto free = std::find(reserved.begin(), reserved.end(), false);
    if (free == reserved.end()) {
        // The mixer returns the count it really has, so `reserved` follows that and not the number
        // asked for.
        const int grown = Mix_AllocateChannels(static_cast<int>(reserved.size()) * 2);
        reserved.resize(static_cast<std::size_t>(grown), false);
        free = std::find(reserved.begin(), reserved.end(), false);
        if (free == reserved.end()) return -1;
    }
    const int channel = static_cast<int>(free - reserved.begin());
    Mix_Volume(channel, MixerVolume(volume));
    // The channel is marked reserved only after this succeeds, so a failed start leaves it free
    // for the next voice.
    if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
        Log::Warning("sound \"" + clip->Name() + "\" could not start (" + Mix_GetError() + ")");
        return -1;
    }
    // A sound started during a device pause waits at its beginning until Resume.
    if (paused) Mix_Pause(channel);
    *free = true;
    return channel;
}

void AudioDevice::Stop(int channel) {
    Settle();
    if (!Reserved(channel)) return;
    reserved[static_cast<std::size_t>(channel)] = false;
    if (opening)
        promised[static_cast<std::size_t>(channel)] = Promised{};
    else if (open)
        Mix_HaltChannel(channel);
}

void AudioDevice::SetVolume(int channel, float volume) {
    Settle();
    if (!Reserved(channel)) return;
    if (opening)
        promised[static_cast<std::size_t>(channel)].volume = volume;
    else if (open)
        Mix_Volume(channel, MixerVolume(volume));
}

// Letting a channel go while the whole device is paused does nothing now, as it would sound at
// once; Resume starts it with the others.
void AudioDevice::PauseChannel(int channel, bool on) {
    Settle();
    if (!Reserved(channel)) return;
    if (opening)
        promised[static_cast<std::size_t>(channel)].paused = on;
    else if (!open)
        return;
    else if (on)
        Mix_Pause(channel);
    else if (!paused)
        Mix_Resume(channel);
}

bool AudioDevice::IsChannelPaused(int channel) {
    Settle();
    if (channel < 0 || channel >= static_cast<int>(reserved.size())) return false;
    if (opening) return paused || promised[static_cast<std::size_t>(channel)].paused;
    return open && Mix_Paused(channel) != 0;
}

void AudioDevice::Pause() {
    Settle();
    if (paused) return;
    paused = true;
    if (open) Mix_Pause(-1);
}

// Mix_Resume(-1) also wakes channels held through PauseChannel, so whoever holds one has to pause
// it again.
void AudioDevice::Resume() {
    Settle();
    if (!paused) return;
    paused = false;
    if (open) Mix_Resume(-1);
}

void AudioDevice::SetMuted(bool on) {
    Settle();
    muted = on;
    // `finish` is null while opening; TakeIntoUse then picks the value up from `muted`.
    if (finish) finish->muted.store(on, std::memory_order_relaxed);
}

int AudioDevice::ChannelsInUse() const {
    return static_cast<int>(std::count(reserved.begin(), reserved.end(), true));
}

} // namespace engine
