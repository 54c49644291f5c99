#pragma once
// The one sound manager: a looping background tune picked at random from a list (faded out and in on every
// change), short effects on a pool of reusable voices, device vibration, and the player's four on/off
// switches (music, sound effects, vibration, notifications), which live in the preferences store.
// Everything that sounds in the game goes through it; reach it with SoundManager::instance().
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "game/core/Notification.h"
#include "game/core/Singleton.h"

#include <memory>
#include <optional>
#include <vector>

using AudioClipRef = std::shared_ptr<const engine::AudioClip>;
/// A parameterless callback list.
using Gen = Notification<>;

class SoundManager : public engine::ComponentOf<SoundManager>, public Singleton<SoundManager> {
  public:
    /// Preference keys of the switches: 0 = on (also when absent), 1 = off.
    static constexpr const char* MusicKey = "music";
    static constexpr const char* SfxKey = "sfx";
    static constexpr const char* VibrationKey = "vibration";
    static constexpr const char* NotifiKey = "notifi";

    /// Volume of the background tune at full level (volumes run 0..1).
    float maxMusicVolume = 0.6f;
    /// The template voice: the first voice of the pool; every further voice is a copy of it, made beside it.
    engine::Handle<engine::AudioSource> originAS;
    /// The default button click.
    AudioClipRef btnClickClip;
    /// Called after the matching switch changed.
    Gen musicOnOff, sfxOnOff, vibrationOnOff;
    /// The background list last given to PlayBGMusics (empty until then).
    std::optional<std::vector<AudioClipRef>> bgClips;
    /// The voice of the background tune, or empty.
    engine::Handle<engine::AudioSource> bgSource;
    /// Every voice, in the order they were made. Never shrinks.
    std::vector<engine::Handle<engine::AudioSource>> asPool;

    // ---- switches (read from the preferences store on every read) ----------------------------------
    bool music() const;
    bool sfx() const;
    bool vibration() const;
    bool notifi() const;
    /// Stores the switch. On: starts the stored background list. Off: stops the tune at once. Then
    /// invokes musicOnOff.
    void SetMusic(bool on);
    /// Stores the switch, then invokes sfxOnOff; effects already sounding play on.
    void SetSfx(bool on);
    void SetVibration(bool on);
    void SetNotifi(bool on);

    // ---- effects (all do nothing while sfx is off) ------------------------------------------------------
    /// Plays `clip` once at full volume on a free voice, now or after `delay` seconds (when above 0).
    /// Returns the voice, which the caller may keep to stop or query it; null while sfx is off.
    engine::AudioSource* PlaySfx(const AudioClipRef& clip, float delay = 0.0f);
    /// Every clip at once, each on its own voice.
    void PlaySfxs(const std::vector<AudioClipRef>& clips);
    /// One clip chosen uniformly at random; nothing for an empty list.
    void PlayRndSfx(const std::vector<AudioClipRef>& clips);
    void PlayRndSfx(float delay, const std::vector<AudioClipRef>& clips);
    /// The same as PlayRndSfx: sounds are not placed in space, the position is accepted for the callers.
    void PlayRndSfxAtPosition(engine::Vec3 position, const std::vector<AudioClipRef>& clips);
    void PlayBtnClick();

    // ---- music -----------------------------------------------------------------------------------
    /// Remembers `clips` as the background list; when music is on, fades the running tune out and a random
    /// tune of the list in (stopping any fade that runs).
    void PlayBGMusics(std::vector<AudioClipRef> clips);
    /// Ducks the tune (ratio below 1: volume maxMusicVolume × ratio at once) or brings it back (ratio 1 or
    /// more: a fade at 3 volume units per second). Only while a tune plays.
    void ChangeMusicVolume(float ratio);

    /// Vibrates for `milliseconds` when vibration is on.
    void Vibrate(int milliseconds);

    /// The first voice that is not playing, in pool order; when all are busy, a new copy of originAS.
    /// Null only when the scene gave no originAS.
    engine::AudioSource* GetAudioSource();

  protected:
    void Awake() override;

  private:
    bool Switch(const char* key) const;
    void Store(const char* key, bool on);
    engine::Routine BackgroundRoutine();
    engine::Routine VolumeFadeRoutine(float target);
};
