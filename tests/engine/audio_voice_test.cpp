// Voices keep their own time (so game logic behaves the same with or without a sound device), and the
// device hands each sounding voice its own mixer channel.
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/Node.h"
#include "support/TestWorld.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>

using namespace engine;

namespace {

// Drives voices by hand through Advance and checks their clock, then repeats the play with a
// device present and counts the mixer channels they hold. Voices are not handed a device: starting
// one while an AudioDevice is current takes a channel there, and stopping, running out or being
// destroyed gives it back. The device tests use SDL's dummy driver and skip when it cannot open.
// ClipOf makes clips at 1000 samples a second, so 0.5 seconds are 500 frames and the times in the
// tests are easy to follow.
std::shared_ptr<const AudioClip> ClipOf(float seconds, const char* name = "clip") {
    const auto frames = static_cast<std::size_t>(seconds * 1000.0f);
    return std::make_shared<const AudioClip>(name, std::vector<std::int16_t>(frames, 1000), 1000);
}

} // namespace

TEST(AudioSource, PlaysForTheClipLength) {
    AudioSource voice;
    voice.clip = ClipOf(0.5f);
    voice.Play();
    EXPECT_TRUE(voice.IsPlaying());
    voice.Advance(0.3f);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_FLOAT_EQ(voice.Time(), 0.3f);
    // 0.49 of 0.5 seconds played. The next 0.01 reaches the end, where the voice stops and its
    // time returns to 0.
    voice.Advance(0.19f);
    EXPECT_TRUE(voice.IsPlaying());
    voice.Advance(0.01f);
    EXPECT_FALSE(voice.IsPlaying());
    EXPECT_EQ(voice.Time(), 0.0f);
}

TEST(AudioSource, DelayedStartCountsAsPlaying) {
    struct Case {
        float delay;
        float steps[3];
        bool playingAfter[3];
    };
    const Case cases[] = {
        // waits 0.5, then plays 0.5: done at 1.0 (steps are exact binary fractions)
        {0.5f, {0.25f, 0.5f, 0.25f}, {true, true, false}},
        // no delay: a delay of 0 or less starts at once
        {0.0f, {0.25f, 0.125f, 0.125f}, {true, true, false}},
        {-1.0f, {0.25f, 0.125f, 0.125f}, {true, true, false}},
    };
    for (const Case& c : cases) {
        AudioSource voice;
        voice.clip = ClipOf(0.5f);
        voice.PlayDelayed(c.delay);
        EXPECT_TRUE(voice.IsPlaying()) << c.delay;
        // With a delay of 0.5 the steps reach 0.25, still waiting, then 0.75, which is 0.25 into
        // the clip, then 1.0, the end. Without a delay they reach 0.25, 0.375 and 0.5.
        for (int i = 0; i < 3; ++i) {
            voice.Advance(c.steps[i]);
            EXPECT_EQ(voice.IsPlaying(), c.playingAfter[i]) << "delay " << c.delay << " step " << i;
        }
    }
    // The time past the delayed start point counts as played.
    AudioSource voice;
    voice.clip = ClipOf(1.0f);
    voice.PlayDelayed(0.25f);
    voice.Advance(0.5f);
    EXPECT_FLOAT_EQ(voice.Time(), 0.25f);
}

TEST(AudioSource, LoopingAndStopping) {
    AudioSource voice;
    voice.clip = ClipOf(0.5f);
    voice.SetLoop(true);
    voice.Play();
    // One step may cover several passes: 1.2 seconds are two passes of 0.5 and 0.2 of a third.
    voice.Advance(1.2f);
    EXPECT_TRUE(voice.IsPlaying());
    EXPECT_NEAR(voice.Time(), 0.2f, 1e-5f);
    // Looping off: the pass that runs finishes, then the voice is free.
    voice.SetLoop(false);
    // Continues from 0.2 to 0.49. The 0.02 after it passes the end, and with looping off no new
    // pass begins.
    voice.Advance(0.29f);
    EXPECT_TRUE(voice.IsPlaying());
    voice.Advance(0.02f);
    EXPECT_FALSE(voice.IsPlaying());

    voice.SetLoop(true);
    voice.Play();
    voice.Stop();
    EXPECT_FALSE(voice.IsPlaying());
    // Time passing must not revive a stopped voice, even with looping on.
    voice.Advance(1.0f);
    EXPECT_FALSE(voice.IsPlaying());
}

TEST(AudioSource, NothingToPlayAndCopies) {
    AudioSource empty;
    // Without a clip there is nothing to time, so neither way of starting makes the voice count as
    // playing.
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    empty.PlayDelayed(1.0f);
    EXPECT_FALSE(empty.IsPlaying());

    AudioSource voice;
    voice.clip = ClipOf(1.0f);
    // Volumes are clamped to 0..1.
    voice.SetVolume(1.7f);
    EXPECT_EQ(voice.Volume(), 1.0f);
    voice.SetVolume(-0.5f);
    EXPECT_EQ(voice.Volume(), 0.0f);
    voice.SetVolume(0.3f);
    voice.SetLoop(true);
    voice.Play();
    // Clip, volume and loop setting are copied, the playing state is not. Two voices would
    // otherwise claim the same channel.
    const AudioSource copy(voice);
    EXPECT_EQ(copy.clip, voice.clip);
    EXPECT_EQ(copy.Volume(), 0.3f);
    EXPECT_TRUE(copy.Loop());
    EXPECT_FALSE(copy.IsPlaying()) << "a copy of a sounding voice is a fresh, silent voice";
}

TEST(AudioDevice, SilentWhenNotWanted) {
    AudioDevice device(false);
    EXPECT_TRUE(device.IsSilent());
    EXPECT_EQ(AudioDevice::Current(), nullptr);
    // -1 means that no channel was given out.
    EXPECT_EQ(device.Start(ClipOf(0.1f), false, 1.0f), -1);
    // The pause state is kept even without sound.
    device.Pause();
    EXPECT_TRUE(device.IsPaused());
    device.Resume();
    EXPECT_FALSE(device.IsPaused());
}

TEST(AudioDevice, VoicesReserveChannelsAndThePoolGrows) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The 0 given to setenv leaves a driver already chosen in the environment in place.
    AudioDevice device(true);
    if (device.IsSilent()) GTEST_SKIP() << "no dummy audio driver here";
    EXPECT_EQ(AudioDevice::Current(), &device);
    {
        AudioDevice second(true);
        EXPECT_TRUE(second.IsSilent()) << "the mixer is one per process";
    }
    // The second device is gone by now, and its end must not have cleared the current one.
    EXPECT_EQ(AudioDevice::Current(), &device);

    const auto clip = ClipOf(5.0f);
    // Created at full size, because a vector that grew would copy or move voices while they hold
    // channels.
    std::vector<AudioSource> voices(20);
    for (AudioSource& v : voices) {
        v.clip = clip;
        v.Play();
    }
    // More voices than the mixer's first 8 channels: it grew, and each voice has a channel of its own.
    EXPECT_EQ(device.ChannelsInUse(), 20);
    voices[3].Stop();
    // Ten seconds run past the end of the five-second clip, which frees the channel just as Stop
    // does: 20 - 2 = 18.
    voices[7].Advance(10.0f); // ran out
    EXPECT_EQ(device.ChannelsInUse(), 18);
    voices[3].PlayDelayed(1.0f);
    EXPECT_EQ(device.ChannelsInUse(), 18) << "a waiting voice takes no channel yet";
    // Reaches the end of the delay, and the voice takes its channel at that moment.
    voices[3].Advance(1.0f);
    EXPECT_EQ(device.ChannelsInUse(), 19);
    device.Pause();
    EXPECT_TRUE(device.IsPaused());
    device.Resume();
    // Destroying a sounding voice gives its channel back.
    voices.clear();
    EXPECT_EQ(device.ChannelsInUse(), 0);
}

TEST(AudioDevice, VoicesStartedWhileTheDeviceOpensSoundOnceItIsThere) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The opening waits for the test, as a slow sound server would keep it waiting.
    std::mutex mutex;
    // Declared, like the mutex and the flag, before the device: the opening function holds
    // references to them, so they must be destroyed after it.
    std::condition_variable released;
    bool go = false;
    AudioDevice device(true, [&](std::string& why) {
        std::unique_lock lock(mutex);
        // The condition is tested under the lock, so it does not matter whether the notification
        // comes before or after the wait begins.
        released.wait(lock, [&] { return go; });
        return AudioDevice::OpenMixer(why);
    });
    // IsSilent must not be asked yet: it waits for the opening, which itself waits for go, and the
    // test would hang.
    ASSERT_TRUE(device.IsOpening());
    EXPECT_EQ(AudioDevice::Current(), &device);
    std::vector<AudioSource> voices(10);
    for (AudioSource& v : voices) {
        v.clip = ClipOf(5.0f);
        v.SetLoop(true);
        v.Play();
    }
    // Frees channel 2 of 0 to 9, the gap looked for in the mixer below.
    voices[2].Stop();
    voices[4].SetVolume(0.25f);
    EXPECT_EQ(device.ChannelsInUse(), 9) << "channels are handed out before the device is there";
    device.PauseChannel(0, true);
    EXPECT_TRUE(device.IsChannelPaused(0));
    EXPECT_TRUE(device.IsOpening()) << "nothing waited for the opening";
    {
        std::lock_guard lock(mutex);
        go = true;
    }
    released.notify_all();
    // Waits until the opening has finished, which is why IsOpening is false right after it.
    if (device.IsSilent()) GTEST_SKIP() << "no dummy audio driver here";
    EXPECT_FALSE(device.IsOpening());
    EXPECT_EQ(device.ChannelsInUse(), 9);
    // An argument of -1 asks for the number of channels without changing it. Ten are needed
    // although nine are in use, because the highest one handed out is number 9.
    EXPECT_GE(Mix_AllocateChannels(-1), 10) << "the mixer has every channel handed out";
    // Channel 0 is paused but still counts as playing for the mixer. Only the stopped voice's
    // channel is idle.
    for (int channel = 0; channel < 10; ++channel)
        EXPECT_EQ(Mix_Playing(channel) != 0, channel != 2) << "channel " << channel;
    EXPECT_TRUE(device.IsChannelPaused(0)) << "the hold asked for meanwhile holds";
    EXPECT_FALSE(device.IsChannelPaused(1));
    // A volume of -1 only reads the value. The 0.25 set before the opening has to arrive as a
    // quarter of the mixer's maximum.
    EXPECT_EQ(Mix_Volume(4, -1), MIX_MAX_VOLUME / 4);
}

TEST(AudioDevice, ADeviceThatCannotOpenDropsWhatWasAskedAndIsSilent) {
    engine::LogCapture log;
    // Returning false reports the failure, and the text left in why goes to the log.
    AudioDevice device(true, [](std::string& why) {
        why = "sound is off: no audio device (no sound server)";
        return false;
    });
    AudioSource music;
    music.clip = ClipOf(5.0f);
    music.SetLoop(true);
    music.Play();
    // Settles the opening first, so the checks below see the final state: no current device and
    // the requested channel dropped.
    EXPECT_TRUE(device.IsSilent());
    EXPECT_EQ(AudioDevice::Current(), nullptr);
    EXPECT_EQ(device.ChannelsInUse(), 0);
    EXPECT_TRUE(log.Contains("no sound server")) << log.Text();
    music.Advance(1.0f);
    EXPECT_TRUE(music.IsPlaying()) << "the voice keeps its own time without a device";
    music.Stop();
}

TEST(AudioSource, ActionVoicesHoldWhileTheGameClockStandsStill) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    AudioDevice device(true);
    if (device.IsSilent()) GTEST_SKIP() << "no dummy audio driver here";
    spire_test::TestWorld world;
    auto* slide = world.CreateNode("block")->AddComponent<AudioSource>();
    slide->followsGameClock = true;
    auto* tune = world.CreateNode("music")->AddComponent<AudioSource>();
    for (AudioSource* v : {slide, tune}) {
        v->clip = ClipOf(5.0f);
        v->SetLoop(true);
        v->Play();
    }
    world.Step(6);
    // Both positions are taken before the clock stops, to compare with later.
    const float slideAt = slide->Time(), tuneAt = tune->Time();
    world.clock().SetTimeScale(0); // a paused explanation
    // With a time scale of 0 the slide must not move at all, while the tune has to gain more than
    // 0.4 seconds over the same steps.
    world.Step(30);
    EXPECT_TRUE(slide->IsHeld());
    EXPECT_FLOAT_EQ(slide->Time(), slideAt);
    // The block's voice took the first channel, the tune the second.
    EXPECT_TRUE(device.IsChannelPaused(0)) << "the slide is silent while it holds";
    EXPECT_FALSE(device.IsChannelPaused(1));
    EXPECT_GT(tune->Time(), tuneAt + 0.4f) << "music plays on under the explanation";
    // Resuming the device lifts its own pause. A channel held by its voice has to stay paused
    // through that.
    device.Pause(); // focus lost and found while the explanation shows
    device.Resume();
    world.Step();
    EXPECT_TRUE(slide->IsHeld());
    EXPECT_TRUE(device.IsChannelPaused(0)) << "coming back to the game does not end the hold";
    world.clock().SetTimeScale(1);
    // With the clock running again the voice releases its own hold and continues from slideAt, not
    // from the start of the clip.
    world.Step(6);
    EXPECT_FALSE(slide->IsHeld());
    EXPECT_FALSE(device.IsChannelPaused(0));
    EXPECT_GT(slide->Time(), slideAt + 0.05f) << "it goes on from where it stood";
}
