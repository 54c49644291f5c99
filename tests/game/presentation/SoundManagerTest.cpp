// The sound manager: the stored switches, the voice pool, effects with and without delay, and the
// background music routine with its fades, all on the fixed 1/60 s test clock.
#include "game/presentation/SoundManager.h"
#include "game/presentation/Vibration.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <set>

using engine::AudioSource;
using spire_test::TestWorld;

namespace {

// The length in seconds becomes samples at 100 per second, so 0.5 gives 50 silent samples. Tests
// tell clips apart by pointer, so a clip that is checked later has to be kept in a variable.
AudioClipRef Clip(const char* name, float seconds) {
    return std::make_shared<const engine::AudioClip>(
        name, std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 100.0f), 0), 100);
}

// A scene holding a sound manager whose template voice is a child node, as the boot scene has it.
struct SoundScene {
    // The constructor loads the scene itself, so `manager` and `origin` are set once it returns.
    // The builder writes them through `this`, which is why the object must not be moved.
    explicit SoundScene(engine::World& w) : world(w) {
        w.scenes().RegisterBuilder(0, [this](engine::World& scene) {
            engine::Node* root = scene.CreateNode("SoundManager");
            engine::Node* voiceNode = scene.CreateNode("Voice", root);
            origin = voiceNode->AddComponent<AudioSource>();
            manager = root->AddComponent<SoundManager>();
            manager->originAS = origin;
        });
        w.scenes().LoadSceneNow(0);
    }
    engine::World& world;
    SoundManager* manager = nullptr;
    AudioSource* origin = nullptr;
};

// Rounding, not truncation, keeps a product that lands just under a whole number from losing a
// frame: 0.6 s is 36 frames and 0.5 s is 30.
int Frames(float seconds) {
    return static_cast<int>(std::lround(seconds * 60.0f));
}

} // namespace

// The data directory is declared outside the inner block, so it outlives the first world and the
// second one opens the same store. The first world is destroyed at the end of the block, before
// the second starts.
TEST(SoundManager, SwitchesAreStoredAndHoldAcrossRestarts) {
    spire_test::TempDataDirectory dataDir;
    struct Case {
        const char* key;
        bool (SoundManager::*read)() const;
        void (SoundManager::*write)(bool);
    };
    // All four switches keep the same inverted form: 0 is on, 1 is off and a missing key is on.
    // The member pointers let one loop check this for every getter and setter.
    const Case cases[] = {{"music", &SoundManager::music, &SoundManager::SetMusic},
                          {"sfx", &SoundManager::sfx, &SoundManager::SetSfx},
                          {"vibration", &SoundManager::vibration, &SoundManager::SetVibration},
                          {"notifi", &SoundManager::notifi, &SoundManager::SetNotifi}};
    {
        engine::World world({1.0f / 60.0f, 1, {}});
        SoundScene scene(world);
        for (const Case& c : cases) {
            EXPECT_TRUE((scene.manager->*c.read)()) << c.key << " is on after a fresh install";
            // Reading a switch must not write its default; the key appears only with the first
            // change.
            EXPECT_FALSE(world.prefs().HasKey(c.key)) << c.key;
            (scene.manager->*c.write)(false);
            EXPECT_EQ(world.prefs().GetInt(c.key, -1), 1) << c.key;
            EXPECT_FALSE((scene.manager->*c.read)()) << c.key;
            (scene.manager->*c.write)(true);
            EXPECT_EQ(world.prefs().GetInt(c.key, -1), 0) << c.key;
            EXPECT_TRUE((scene.manager->*c.read)()) << c.key;
        }
        // The loop leaves every switch on. Turning two of them off gives the second run a mixed
        // state, which neither a lost store nor four equal values could imitate.
        scene.manager->SetSfx(false);
        scene.manager->SetVibration(false);
    }
    // A new run reads the same store from the data directory.
    engine::World world({1.0f / 60.0f, 1, {}});
    SoundScene scene(world);
    EXPECT_TRUE(scene.manager->music());
    EXPECT_FALSE(scene.manager->sfx());
    EXPECT_FALSE(scene.manager->vibration());
    EXPECT_TRUE(scene.manager->notifi());
    // Any other stored value than 0 reads as off.
    world.prefs().SetInt("music", 7);
    EXPECT_FALSE(scene.manager->music());
}

TEST(SoundManager, SwitchChangesInvokeTheirCallbacks) {
    TestWorld world;
    SoundScene scene(world);
    int music = 0, sfx = 0, vibration = 0;
    scene.manager->musicOnOff.Add([&] { ++music; });
    scene.manager->sfxOnOff.Add([&] { ++sfx; });
    scene.manager->vibrationOnOff.Add([&] { ++vibration; });
    scene.manager->SetMusic(false);
    scene.manager->SetSfx(false);
    scene.manager->SetSfx(true);
    scene.manager->SetVibration(false);
    // This switch has no counter here, but changing it must not set off one of the other three.
    scene.manager->SetNotifi(false);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(sfx, 2);
    EXPECT_EQ(vibration, 1);
}

// asPool starts with the template voice alone. A sound takes an idle voice if there is one, and
// only when all are busy is a copy added at the end of the pool.
TEST(SoundManager, PoolGrowsOnlyWhenEveryVoiceIsBusy) {
    TestWorld world;
    SoundScene scene(world);
    ASSERT_EQ(scene.manager->asPool.size(), 1u);
    EXPECT_EQ(scene.manager->asPool[0].get(), scene.origin);

    // Half a second of sound with no frame stepped keeps every voice busy through the loop, so
    // five sounds need five voices: the template and four copies.
    const auto clip = Clip("hit", 0.5f);
    std::vector<AudioSource*> voices;
    voices.reserve(5);
    for (int i = 0; i < 5; ++i)
        voices.push_back(scene.manager->PlaySfx(clip));
    ASSERT_EQ(scene.manager->asPool.size(), 5u);
    EXPECT_EQ(voices[0], scene.origin);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(scene.manager->asPool[static_cast<std::size_t>(i)].get(),
                  voices[static_cast<std::size_t>(i)]);
        EXPECT_TRUE(voices[static_cast<std::size_t>(i)]->IsPlaying()) << i;
        // copies are made beside the template voice
        EXPECT_EQ(voices[static_cast<std::size_t>(i)]->node()->Parent(), scene.origin->node()->Parent()) << i;
    }

    // One voice frees up: the next sound takes it instead of growing the pool.
    voices[2]->Stop();
    EXPECT_EQ(scene.manager->PlaySfx(clip), voices[2]);
    EXPECT_EQ(scene.manager->asPool.size(), 5u);

    // After every sound ended, five more reuse the same five voices.
    world.RunFor(0.6f);
    for (AudioSource* v : voices)
        EXPECT_FALSE(v->IsPlaying());
    scene.manager->PlaySfxs({clip, clip, clip, clip, clip});
    EXPECT_EQ(scene.manager->asPool.size(), 5u);
    for (AudioSource* v : voices)
        EXPECT_TRUE(v->IsPlaying());
}

TEST(SoundManager, EffectsAreSkippedWhileSfxIsOff) {
    TestWorld world;
    SoundScene scene(world);
    const auto clip = Clip("coin", 0.5f);
    scene.manager->SetSfx(false);
    EXPECT_EQ(scene.manager->PlaySfx(clip), nullptr);
    // The generator is copied before the skipped calls. Its next number can match the world's only
    // if none of them drew, which shows that the switch is checked before a clip is picked.
    const engine::Random before = world.random();
    scene.manager->PlayRndSfx({clip, clip, clip});
    scene.manager->PlayRndSfx(0.2f, {clip, clip});
    scene.manager->PlayRndSfxAtPosition({1, 2, 0}, {clip, clip});
    engine::Random expected = before;
    EXPECT_EQ(world.random().NextU32(), expected.NextU32()) << "no random draw for a skipped effect";
    scene.manager->PlaySfxs({clip, clip});
    scene.manager->btnClickClip = clip;
    scene.manager->PlayBtnClick();
    EXPECT_FALSE(scene.origin->IsPlaying());
    EXPECT_EQ(scene.manager->asPool.size(), 1u);

    // Switching effects off lets a sounding effect play on.
    scene.manager->SetSfx(true);
    AudioSource* voice = scene.manager->PlaySfx(clip);
    scene.manager->SetSfx(false);
    // Three frames are 0.05 s, well inside the clip's 0.5 s, so a voice found silent here would
    // have been stopped by the switch and not by its own end.
    world.Step(3);
    EXPECT_TRUE(voice->IsPlaying());
}

TEST(SoundManager, DelayedEffectStartsAfterItsDelay) {
    TestWorld world;
    SoundScene scene(world);
    AudioSource* voice = scene.manager->PlaySfx(Clip("step", 1.0f), 0.5f);
    ASSERT_NE(voice, nullptr);
    EXPECT_FALSE(voice->Loop());
    EXPECT_EQ(voice->Volume(), 1.0f);
    // The delay of 0.5 s is 30 frames. The checks stand at frame 29, still waiting, and at frame
    // 31, already sounding, so the test does not depend on which side of frame 30 rounding puts
    // the start.
    world.Step(Frames(0.5f) - 1);
    EXPECT_TRUE(voice->IsPlaying()) << "a waiting voice is busy";
    EXPECT_EQ(voice->Time(), 0.0f);
    world.Step(2);
    EXPECT_GT(voice->Time(), 0.0f);
    // A waiting voice is not handed out again.
    EXPECT_NE(scene.manager->PlaySfx(Clip("other", 0.1f), 0.2f), voice);
}

TEST(SoundManager, RandomEffects) {
    TestWorld world;
    SoundScene scene(world);
    // An empty list must be ignored by each of the three variants, with no voice started, not even
    // a delayed one.
    scene.manager->PlayRndSfx({});
    scene.manager->PlayRndSfx(0.3f, {});
    scene.manager->PlayRndSfxAtPosition({1, 2, 0}, {});
    EXPECT_FALSE(scene.origin->IsPlaying());

    const std::vector<AudioClipRef> clips = {Clip("a", 0.1f), Clip("b", 0.1f), Clip("c", 0.1f)};
    std::set<const engine::AudioClip*> heard;
    for (int i = 0; i < 60; ++i) {
        scene.manager->PlayRndSfx(clips);
        heard.insert(scene.origin->clip.get());
        EXPECT_TRUE(scene.origin->IsPlaying());
        // Stopping the template voice frees it for the next round. Without this the next sound
        // would go to a new voice, and `origin->clip` would keep showing the first choice.
        scene.origin->Stop();
    }
    EXPECT_EQ(heard.size(), 3u) << "every clip of the list is chosen";
}

// The fade rises by 0.5 per second up to 0.6, hence 1.2 s. One frame adds 0.5 / 60, so 36 frames
// reach 0.3 and 72 reach 0.6.
TEST(SoundManager, BackgroundTuneFadesInOverOnePointTwoSeconds) {
    TestWorld world;
    SoundScene scene(world);
    const auto tune = Clip("home", 30.0f);
    scene.manager->PlayBGMusics({tune});
    world.Step(1);
    AudioSource* bg = scene.manager->bgSource.get();
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->IsPlaying());
    EXPECT_TRUE(bg->Loop());
    EXPECT_EQ(bg->clip, tune);
    EXPECT_NEAR(bg->Volume(), 0.5f / 60.0f, 1e-5f) << "the fade-in begins in the frame the tune starts";
    world.Step(Frames(0.6f) - 1);
    EXPECT_NEAR(bg->Volume(), 0.3f, 1e-3f);
    world.Step(Frames(0.6f));
    EXPECT_FLOAT_EQ(bg->Volume(), 0.6f);
    world.Step(2);
    EXPECT_EQ(world.routines().Count(), 0u) << "the routine ends once the tune is at full volume";
    // The clip is 30 s long, so a voice still playing after 40 s must have started it over.
    world.RunFor(40.0f);
    EXPECT_TRUE(bg->IsPlaying()) << "the tune loops";
}

TEST(SoundManager, NewListFadesTheOldTuneOutThenTheNewOneIn) {
    TestWorld world;
    SoundScene scene(world);
    const auto home = Clip("home", 30.0f), game = Clip("game", 30.0f);
    scene.manager->PlayBGMusics({home});
    // The fade-in takes 1.2 s; waiting 1.5 s makes sure the fade-out below starts from the full
    // 0.6.
    world.RunFor(1.5f);
    AudioSource* old = scene.manager->bgSource.get();
    ASSERT_FLOAT_EQ(old->Volume(), 0.6f);

    scene.manager->PlayBGMusics({game});
    world.RunFor(0.6f);
    EXPECT_EQ(scene.manager->bgSource.get(), old);
    // The routine takes its first step when it is started, then one per frame: 37 steps of 0.5/60.
    EXPECT_NEAR(old->Volume(), 0.6f - 37 * 0.5f / 60.0f, 1e-4f);
    EXPECT_EQ(old->clip, home);
    world.RunFor(0.6f); // silent now; it stops, one frame passes, the new tune starts
    world.Step(2);
    // The new tune may be given the very voice that played the old one, so `old` may rightly be
    // playing again. Only the old clip still sounding would be wrong.
    EXPECT_FALSE(old->IsPlaying() && old->clip == home);
    AudioSource* now = scene.manager->bgSource.get();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->clip, game);
    EXPECT_TRUE(now->IsPlaying());
    EXPECT_LT(now->Volume(), 0.05f) << "the new tune starts from silence";
    world.RunFor(1.2f);
    EXPECT_FLOAT_EQ(now->Volume(), 0.6f);
}

// Turning music off keeps the requested list but holds no voice for it; turning it on starts that
// list again without another PlayBGMusics call.
TEST(SoundManager, MusicSwitchStopsAndRestartsTheTune) {
    TestWorld world;
    SoundScene scene(world);
    const auto tune = Clip("home", 30.0f);
    scene.manager->SetMusic(false);
    scene.manager->PlayBGMusics({tune});
    world.RunFor(0.5f);
    EXPECT_EQ(scene.manager->bgSource.get(), nullptr);
    EXPECT_FALSE(scene.origin->IsPlaying());
    ASSERT_TRUE(scene.manager->bgClips.has_value()) << "the list is kept for when music comes back";

    scene.manager->SetMusic(true);
    world.RunFor(0.5f);
    AudioSource* bg = scene.manager->bgSource.get();
    ASSERT_NE(bg, nullptr);
    EXPECT_TRUE(bg->IsPlaying());
    EXPECT_EQ(bg->clip, tune);

    // Off during the fade-in: silence at once, nothing left running.
    scene.manager->SetMusic(false);
    // No frame is stepped before these checks: unlike a change of list, the switch cuts the tune
    // without a fade, ends its routine and clears `bgSource`. The voice itself stays in existence,
    // so `bg` can still be asked.
    EXPECT_FALSE(bg->IsPlaying());
    EXPECT_EQ(scene.manager->bgSource.get(), nullptr);
    EXPECT_EQ(world.routines().Count(), 0u);
    // On again: a new tune from silence.
    scene.manager->SetMusic(true);
    world.Step(2);
    ASSERT_NE(scene.manager->bgSource.get(), nullptr);
    // Two frames of fade-in reach at most 2 * 0.5 / 60, about 0.017. The tune cut off above had
    // already climbed to around 0.25, so resuming at its old volume would fail here.
    EXPECT_LT(scene.manager->bgSource->Volume(), 0.02f);
    EXPECT_TRUE(scene.manager->bgSource->IsPlaying());
}

// An empty list is a request for silence: the current tune fades out over 1.2 s and the routine
// ends. `bgSource` still points to the stopped voice, whereas the music switch clears it.
TEST(SoundManager, EmptyListEndsAfterTheFadeOut) {
    TestWorld world;
    SoundScene scene(world);
    scene.manager->PlayBGMusics({Clip("home", 30.0f)});
    world.RunFor(1.5f);
    scene.manager->PlayBGMusics({});
    world.RunFor(1.5f);
    EXPECT_EQ(world.routines().Count(), 0u);
    EXPECT_FALSE(scene.manager->bgSource->IsPlaying());
}

// The argument is a share of the full 0.6, so 0.4 gives 0.24. Lowering takes effect at once, while
// raising runs as a routine over several frames.
TEST(SoundManager, DuckAndRestoreTheTune) {
    TestWorld world;
    SoundScene scene(world);
    // Nothing playing: nothing happens.
    scene.manager->ChangeMusicVolume(0.4f);
    scene.manager->ChangeMusicVolume(1.0f);
    EXPECT_EQ(world.routines().Count(), 0u);

    scene.manager->PlayBGMusics({Clip("game", 30.0f)});
    world.RunFor(1.5f);
    AudioSource* bg = scene.manager->bgSource.get();
    scene.manager->ChangeMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(bg->Volume(), 0.24f);
    // 3 volume units per second: 0.36 takes 0.12 s, 7.2 steps of a frame. The first step is taken at
    // the call, then one per frame.
    scene.manager->ChangeMusicVolume(1.0f);
    EXPECT_NEAR(bg->Volume(), 0.29f, 1e-4f);
    world.Step(6);
    EXPECT_NEAR(bg->Volume(), 0.59f, 1e-4f);
    // A full step from 0.59 would reach 0.64; the last one is cut short so that the volume ends
    // exactly at 0.6.
    world.Step(1);
    EXPECT_FLOAT_EQ(bg->Volume(), 0.6f);
    world.Step(2);
    EXPECT_EQ(world.routines().Count(), 0u);
}

// Ducking does not stop a fade-in that is under way. The fade goes on from the lowered 0.24 and
// needs (0.6 - 0.24) / 0.5 = 0.72 s to full volume, so the duck is gone well within the 1.5 s
// waited.
TEST(SoundManager, DuckDuringTheFadeInIsOvertaken) {
    TestWorld world;
    SoundScene scene(world);
    scene.manager->PlayBGMusics({Clip("game", 30.0f)});
    world.RunFor(0.6f);
    AudioSource* bg = scene.manager->bgSource.get();
    scene.manager->ChangeMusicVolume(0.4f); // 0.24, below the 0.3 reached
    EXPECT_FLOAT_EQ(bg->Volume(), 0.24f);
    world.RunFor(1.5f);
    EXPECT_FLOAT_EQ(bg->Volume(), 0.6f);
}

TEST(SoundManager, VibratesOnlyWhileTheSwitchIsOn) {
    TestWorld world;
    SoundScene scene(world);
    std::vector<std::int64_t> requests;
    // The sink belongs to the class and not to this scene, and it holds `requests` by reference.
    // It has to be replaced before the test returns, or a later vibration would write to a vector
    // that no longer exists.
    Vibration::SetSink([&](std::int64_t ms) { requests.push_back(ms); });
    scene.manager->Vibrate(40);
    scene.manager->SetVibration(false);
    scene.manager->Vibrate(80);
    scene.manager->SetVibration(true);
    scene.manager->Vibrate(120);
    Vibration::SetSink({});
    // The 80 asked for while the switch was off is missing for good: it is dropped, not sent when
    // vibration comes back on.
    EXPECT_EQ(requests, (std::vector<std::int64_t>{40, 120}));
}
