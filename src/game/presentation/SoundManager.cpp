/*
 * Plays effects and background music from one pool of voices and keeps the player's switches in
 * the preferences store. An effect checks its switch, takes a free voice from GetAudioSource and
 * starts it. Music runs as a routine that fades the old tune out, picks a new one and fades it in,
 * one step per frame. bgSource marks the voice the music holds, and the volume changes act on it
 * too.
 */
#include "game/presentation/SoundManager.h"

#include "engine/io/Log.h"
#include "engine/scene/Math.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/presentation/Vibration.h"

using engine::AudioSource;

void SoundManager::Awake() {
    asPool.push_back(originAS);
}

bool SoundManager::Switch(const char* key) const {
    engine::World* w = world();
    // Stored values are inverted: 0 means on. A missing key therefore reads as on, and so does a
    // missing world.
    return !w || w->prefs().GetInt(key, 0) == 0;
}

void SoundManager::Store(const char* key, bool on) {
    if (engine::World* w = world()) w->prefs().SetInt(key, on ? 0 : 1);
}

bool SoundManager::music() const {
    return Switch(MusicKey);
}
bool SoundManager::sfx() const {
    return Switch(SfxKey);
}
bool SoundManager::vibration() const {
    return Switch(VibrationKey);
}
bool SoundManager::notifi() const {
    return Switch(NotifiKey);
}

void SoundManager::SetMusic(bool on) {
    // Stored first, because PlayBGMusics reads the switch again and would start nothing while it
    // still said off.
    Store(MusicKey, on);
    if (on) {
        if (bgClips) PlayBGMusics(*bgClips);
    } else {
        // Running fades end before the voice is stopped and released, so none of them carries on
        // and starts a tune after the switch went off.
        StopAllRoutines();
        if (AudioSource* bg = bgSource.get()) bg->Stop();
        bgSource = nullptr;
    }
    musicOnOff.Invoke();
}

void SoundManager::SetSfx(bool on) {
    Store(SfxKey, on);
    sfxOnOff.Invoke();
}

void SoundManager::SetVibration(bool on) {
    Store(VibrationKey, on);
    vibrationOnOff.Invoke();
}

void SoundManager::SetNotifi(bool on) {
    Store(NotifiKey, on);
}

AudioSource* SoundManager::GetAudioSource() {
    for (const auto& voice : asPool) {
        if (AudioSource* v = voice.get(); v && !v->IsPlaying()) return v;
    }
    AudioSource* origin = originAS.get();
    engine::World* w = world();
    if (!origin || !w) {
        engine::Log::Error("SoundManager has no template voice (originAS); the sound is skipped");
        return nullptr;
    }
    AudioSource* copy = w->Instantiate(*origin, origin->node()->Parent());
    asPool.emplace_back(copy);
    return copy;
}

AudioSource* SoundManager::PlaySfx(const AudioClipRef& clip, float delay) {
    if (!sfx()) return nullptr;
    AudioSource* voice = GetAudioSource();
    if (!voice) return nullptr;
    voice->clip = clip;
    // Loop and volume are reset because a pooled voice may have last played the music, which loops
    // and can end at volume 0.
    voice->SetLoop(false);
    voice->SetVolume(1.0f);
    // Play and PlayDelayed both start from the beginning of the clip.
    if (delay > 0.0f)
        voice->PlayDelayed(delay);
    else
        voice->Play();
    return voice;
}

void SoundManager::PlaySfxs(const std::vector<AudioClipRef>& clips) {
    for (const auto& clip : clips)
        PlaySfx(clip);
}

void SoundManager::PlayRndSfx(const std::vector<AudioClipRef>& clips) {
    PlayRndSfx(0.0f, clips);
}

void SoundManager::PlayRndSfx(float delay, const std::vector<AudioClipRef>& clips) {
    // With effects off nothing is drawn either: the game's one random generator must run the same
    // whichever way the player set the switch, so a seeded run repeats exactly.
    if (!sfx() || clips.empty()) return;
    engine::World* w = world();
    const int index = w ? w->random().Range(0, static_cast<int>(clips.size())) : 0;
    PlaySfx(clips[static_cast<std::size_t>(index)], delay);
}

void SoundManager::PlayRndSfxAtPosition(engine::Vec3, const std::vector<AudioClipRef>& clips) {
    PlayRndSfx(clips);
}

void SoundManager::PlayBtnClick() {
    PlaySfx(btnClickClip);
}

void SoundManager::PlayBGMusics(std::vector<AudioClipRef> clips) {
    // The list is kept even while music is off, so that SetMusic(true) has something to start
    // later.
    bgClips = std::move(clips);
    if (!music()) return;
    // Only one background routine may run; two would pull the volume in opposite directions.
    StopAllRoutines();
    StartRoutine(BackgroundRoutine());
}

engine::Routine SoundManager::BackgroundRoutine() {
    engine::World& w = *world();
    const auto frameTime = [&w] { return w.clock().DeltaTime(); };
    // With no music voice yet, a free one is taken at volume 0. It is not playing, so the fade-out
    // below is passed over.
    if (!bgSource) {
        bgSource = GetAudioSource();
        if (bgSource) bgSource->SetVolume(0.0f);
    }
    if (AudioSource* old = bgSource.get(); old && old->IsPlaying()) {
        while (bgSource && bgSource->Volume() > 0.0f) {
            // Half a volume unit per second: from 0.6 the fade-out takes about 1.2 s. The handle
            // is tested again after every frame, so the loop ends if the voice goes away or is
            // cleared.
            bgSource->SetVolume(engine::MoveTowards(bgSource->Volume(), 0.0f, 0.5f * frameTime()));
            co_await engine::NextFrame();
        }
        if (AudioSource* faded = bgSource.get()) {
            faded->SetLoop(false);
            faded->Stop();
        }
        co_await engine::NextFrame();
    } else {
        co_await engine::NextFrame();
    }
    if (!bgClips || bgClips->empty()) co_return;
    // The old voice has been stopped by now, so it may be picked again from the pool.
    AudioSource* voice = GetAudioSource();
    bgSource = voice;
    if (!voice) co_return;
    voice->clip =
        (*bgClips)[static_cast<std::size_t>(w.random().Range(0, static_cast<int>(bgClips->size())))];
    voice->SetVolume(0.0f);
    voice->SetLoop(true);
    voice->Play();
    while (bgSource && bgSource->Volume() < maxMusicVolume) {
        bgSource->SetVolume(engine::MoveTowards(bgSource->Volume(), maxMusicVolume, 0.5f * frameTime()));
        co_await engine::NextFrame();
    }
}

void SoundManager::ChangeMusicVolume(float ratio) {
    AudioSource* bg = bgSource.get();
    if (!bg || !bg->IsPlaying()) return;
    // Voices cannot go past full volume; a target above it would leave the fade running for ever.
    const float target = engine::Clamp01(maxMusicVolume * ratio);
    // With a maximum of 0.6, ratio 0.5 drops the tune to 0.3 at once; ratio 1 then brings it back
    // to 0.6 in about 0.1 s.
    if (ratio < 1.0f) {
        bg->SetVolume(target);
        return;
    }
    StartRoutine(VolumeFadeRoutine(target));
}

engine::Routine SoundManager::VolumeFadeRoutine(float target) {
    engine::World& w = *world();
    // The exact comparison relies on MoveTowards landing on the target instead of stepping past
    // it.
    while (bgSource && bgSource->Volume() != target) {
        bgSource->SetVolume(engine::MoveTowards(bgSource->Volume(), target, 3.0f * w.clock().DeltaTime()));
        co_await engine::NextFrame();
    }
}

void SoundManager::Vibrate(int milliseconds) {
    if (vibration()) Vibration::Vibrate(static_cast<std::int64_t>(milliseconds));
}
