// Tracks and callbacks: which callbacks fire, in which frame and in which order, for a fixed frame time.
#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonJson.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// At 60 frames a second, "attack" has its hit on frame 15 and its "last" key exactly at its end,
// on frame 30. "walk" lasts 1 s and has keys at 0 s, in the middle and at the very end, which
// tests both sides of the loop boundary. "pose" has no keys and so lasts 0 s.
constexpr const char* File = R"({
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root" } ],
  "events": { "hit": { "int": 3 }, "step": {}, "last": {} },
  "animations": {
    "attack": { "bones": { "arm": { "rotate": [ { "angle": 0 }, { "time": 0.5, "angle": 40 } ] } },
                "events": [ { "time": 0.25, "name": "hit" }, { "time": 0.5, "name": "last" } ] },
    "walk": { "bones": { "arm": { "rotate": [ { "time": 1, "angle": 10 } ] } },
              "events": [ { "time": 0, "name": "step" }, { "time": 0.5, "name": "step", "int": 7 },
                          { "time": 1, "name": "last" } ] },
    "pose": {}
  }
})";

// Without a default case, compilers can warn when a new event type is not handled; the "?" below
// is for values outside the enumeration.
const char* KindName(AnimationEventType type) {
    switch (type) {
    case AnimationEventType::Start:
        return "start";
    case AnimationEventType::Interrupt:
        return "interrupt";
    case AnimationEventType::End:
        return "end";
    case AnimationEventType::Complete:
        return "complete";
    case AnimationEventType::Event:
        return "event";
    }
    return "?";
}

/// Steps an AnimationState with a fixed frame time and writes down every callback with its frame.
struct Player {
    // Must stay declared before state and skeleton: members are initialised in declaration order,
    // and both are built from it.
    std::shared_ptr<const SkeletonData> data;
    AnimationState state;
    Skeleton skeleton;
    int frame = 0;
    std::vector<std::string> log;

    // The listener is added before a test can set an animation, so start callbacks are logged too.
    // It captures this, so a Player must not be copied or moved.
    Player() : data(Parse()), state(data), skeleton(data) {
        state.AddListener([this](const AnimationStateEvent& e) { log.push_back(Describe("", e)); });
    }
    static std::shared_ptr<const SkeletonData> Parse() {
        std::string error;
        auto d = SkeletonJson::Parse(File, "state.json", &error);
        EXPECT_TRUE(d) << error;
        return d;
    }
    // Writes one line per callback: frame, listener prefix, kind, animation and, for event keys,
    // the event's name and int, as in "15 event attack hit 3". The pointer e.event must be
    // checked, since the other kinds of callback carry no event.
    std::string Describe(const char* who, const AnimationStateEvent& e) const {
        std::string s =
            std::to_string(frame) + " " + who + KindName(e.type) + " " + std::string(e.entry.AnimationName());
        if (e.event) s += " " + std::string(e.EventName()) + " " + std::to_string(e.event->intValue);
        return s;
    }
    void Run(int frames, float step = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            // Counted up before the update, so callbacks of the first update belong to frame 1,
            // and frame 0 is left for those of calls made before any update.
            ++frame;
            state.Update(step);
            state.Apply(skeleton);
        }
    }
};

using Lines = std::vector<std::string>;

TEST(AnimState, OneShotFiresEachKeyOnceThenCompletesOnceAndHoldsItsLastFrame) {
    Player p;
    const TrackEntryHandle attack = p.state.SetAnimation(1, "attack", false);
    EXPECT_FLOAT_EQ(attack.Duration(), 0.5f);
    // Runs 90 frames past the end, so a key or a completion firing again would show up in the log.
    p.Run(120);
    // The key at 0.5 s lies exactly on the end of the animation. It must still fire, and before
    // the completion.
    EXPECT_EQ(p.log, (Lines{"0 start attack", "15 event attack hit 3", "30 event attack last 0",
                            "30 complete attack"}));
    EXPECT_TRUE(attack.IsComplete());
    EXPECT_FALSE(attack.HasEnded()) << "a finished one-shot stays current until replaced or cleared";
    EXPECT_EQ(p.state.GetCurrent(1), attack);
    EXPECT_FLOAT_EQ(p.skeleton.FindBone("arm")->rotation, 40);
}

TEST(AnimState, LoopCompletesAtEveryBoundaryAfterTheKeysBeforeIt) {
    Player p;
    p.state.SetAnimation(0, "walk", true);
    p.Run(150);
    // The start is reported by SetAnimation itself, in frame 0, while the key at 0 s waits for the
    // first update. At frame 60 one moment is both the end of one pass and the beginning of the
    // next: the end key comes first, then the completion, then the key at 0 s of the new pass.
    EXPECT_EQ(p.log, (Lines{"0 start walk", "1 event walk step 0", "30 event walk step 7",
                            "60 event walk last 0", "60 complete walk", "60 event walk step 0",
                            "90 event walk step 7", "120 event walk last 0", "120 complete walk",
                            "120 event walk step 0", "150 event walk step 7"}));
}

TEST(AnimState, EventFramesFollowFromKeyTimesForEachFrameTime) {
    // A key fires in the first frame whose time reaches it: with 1/30 s frames, 0.25 s is 7.5
    // frames and so falls in frame 8. With 0.7 s frames "walk" stands at 0.7, 1.4 and 2.1 s, so
    // the third frame passes the keys at 1.5 and 2 s, completes, and fires the key at 0 s again. A
    // looping animation of length 0 completes once per update instead of endlessly.
    struct Case {
        float step;
        bool loop;
        const char* animation;
        int frames;
        Lines expected;
    } cases[] = {
        {1.0f / 30.0f,
         false,
         "attack",
         30,
         {"8 event attack hit 3", "15 event attack last 0", "15 complete attack"}},
        {0.1f, false, "attack", 10, {"3 event attack hit 3", "5 event attack last 0", "5 complete attack"}},
        {0.25f, false, "attack", 4, {"1 event attack hit 3", "2 event attack last 0", "2 complete attack"}},
        {2.0f, false, "attack", 2, {"1 event attack hit 3", "1 event attack last 0", "1 complete attack"}},
        // Frames longer than half the loop: every key still fires once per pass, in time order.
        {0.7f,
         true,
         "walk",
         3,
         {"1 event walk step 0", "1 event walk step 7", "2 event walk last 0", "2 complete walk",
          "2 event walk step 0", "3 event walk step 7", "3 event walk last 0", "3 complete walk",
          "3 event walk step 0"}},
        {0.1f, true, "pose", 3, {"1 complete pose", "2 complete pose", "3 complete pose"}},
    };
    for (const Case& c : cases) {
        Player p;
        p.state.SetAnimation(0, c.animation, c.loop);
        // Drops the start line, which does not depend on the frame time.
        p.log.clear();
        p.Run(c.frames, c.step);
        EXPECT_EQ(p.log, c.expected) << c.animation << " at frame time " << c.step;
    }
}

TEST(AnimState, ReplacingOrClearingEndsTheEntryAndTheEntryListenerHearsFirst) {
    Player p;
    TrackEntryHandle attack = p.state.SetAnimation(0, "attack", false);
    // Attached after SetAnimation has already reported the start, so there is no "own start" line
    // below.
    attack.SetListener([&](const AnimationStateEvent& e) { p.log.push_back(p.Describe("own ", e)); });
    p.Run(10);
    const TrackEntryHandle walk = p.state.SetAnimation(0, "walk", true);
    // The old entry is interrupted and ended before the new one starts, and for each of these
    // callbacks its own listener is called ahead of the state's.
    EXPECT_EQ(p.log, (Lines{"0 start attack", "10 own interrupt attack", "10 interrupt attack",
                            "10 own end attack", "10 end attack", "10 start walk"}));
    EXPECT_TRUE(attack.HasEnded());
    EXPECT_EQ(p.state.GetCurrent(0), walk);

    p.log.clear();
    p.Run(5);
    // The handle still exists but its entry has ended, so the listener must be ignored; were it
    // ever called, its text would appear in the log.
    attack.SetListener([&](const AnimationStateEvent&) { p.log.emplace_back("ended entries stay silent"); });
    // Clearing ends the entry without an interrupt, since nothing takes its place. The 60 frames
    // after it show that the track stays silent.
    p.state.ClearTrack(0);
    p.Run(60);
    EXPECT_EQ(p.log, (Lines{"11 event walk step 0", "15 end walk"}));
    EXPECT_TRUE(walk.HasEnded());
    EXPECT_TRUE(p.state.GetCurrent(0).IsEmpty());
}

TEST(AnimState, AnimationSetFromACompleteHandlerStartsOnTheNextUpdate) {
    Player p;
    // Player's own listener was added earlier, so the completion is logged before this handler
    // replaces the animation.
    p.state.AddListener([&](const AnimationStateEvent& e) {
        if (e.type == AnimationEventType::Complete && e.entry.AnimationName() == "attack")
            p.state.SetAnimation(0, "walk", true);
    });
    p.state.SetAnimation(0, "attack", false);
    p.Run(31);
    // The replacement happens within frame 30, but the new entry is not advanced in that same
    // update: its key at 0 s fires in frame 31, and after that frame its track time is a single
    // step.
    EXPECT_EQ(p.log, (Lines{"0 start attack", "15 event attack hit 3", "30 event attack last 0",
                            "30 complete attack", "30 interrupt attack", "30 end attack", "30 start walk",
                            "31 event walk step 0"}));
    EXPECT_FLOAT_EQ(p.state.GetCurrent(0).TrackTime(), 1.0f / 60.0f);
}

TEST(AnimState, TracksReportInIndexOrderWithinAFrame) {
    Player p;
    // Track 1 is set before track 0 on purpose: were the order that of the calls, "attack" would
    // come first in frame 30.
    p.state.SetAnimation(1, "attack", false);
    p.state.SetAnimation(0, "walk", true);
    p.log.clear();
    p.Run(30);
    EXPECT_EQ(p.log, (Lines{"1 event walk step 0", "15 event attack hit 3", "30 event walk step 7",
                            "30 event attack last 0", "30 complete attack"}));
}

TEST(AnimState, PlaybackSpeedMultipliesStateAndEntryScales) {
    // The two scales multiply: at 2 x 1 the hit comes after 0.25 s / (2 / 60 s) = 7.5 frames, so
    // in frame 8. A product of zero or below stops the track.
    struct Case {
        float stateScale, entryScale;
        int hitFrame, completeFrame; // 0: never within the run
    } cases[] = {
        {1, 1, 15, 30}, {2, 1, 8, 15}, {1, 0.5f, 30, 60}, {2, 0.5f, 15, 30}, {0, 1, 0, 0}, {1, -3, 0, 0},
    };
    for (const Case& c : cases) {
        Player p;
        p.state.SetTimeScale(c.stateScale);
        TrackEntryHandle attack = p.state.SetAnimation(0, "attack", false);
        // Set before the first update, so the whole run goes at this speed.
        attack.SetTimeScale(c.entryScale);
        int hit = 0, complete = 0;
        p.state.AddListener([&](const AnimationStateEvent& e) {
            if (e.type == AnimationEventType::Event && e.EventName() == "hit") hit = p.frame;
            if (e.type == AnimationEventType::Complete) complete = p.frame;
        });
        p.Run(90);
        EXPECT_EQ(hit, c.hitFrame) << c.stateScale << " x " << c.entryScale;
        EXPECT_EQ(complete, c.completeFrame) << c.stateScale << " x " << c.entryScale;
        if (c.completeFrame == 0) {
            // This covers the entry scale of -3 too: time stays at 0 and does not go below it.
            EXPECT_FLOAT_EQ(attack.TrackTime(), 0) << "a stopped clock moves nothing";
        }
    }
}

TEST(AnimState, UnknownNameIsLoggedAndLeavesTheTrackPlaying) {
    LogCapture capture;
    Player p;
    const TrackEntryHandle attack = p.state.SetAnimation(0, "attack", false);
    // A failed call returns an empty handle and does not touch the track, so "attack" is neither
    // interrupted nor restarted.
    TrackEntryHandle missing = p.state.SetAnimation(0, "atack", true);
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_FALSE(missing);
    EXPECT_TRUE(capture.Contains("state.json: no animation named \"atack\"")) << capture.Text();
    EXPECT_EQ(p.state.GetCurrent(0), attack);
    // An empty handle can be used without a check: it answers with zero, an empty name and
    // "ended", and ignores what is set on it.
    EXPECT_EQ(missing.Duration(), 0.0f);
    EXPECT_EQ(missing.AnimationName(), "");
    EXPECT_TRUE(missing.HasEnded());
    missing.SetListener([](const AnimationStateEvent&) {}); // ignored, does not crash
    missing.SetTimeScale(2);

    // Valid tracks run from 0 to MaxTracks - 1, so MaxTracks itself is the first one refused.
    EXPECT_TRUE(p.state.SetAnimation(AnimationState::MaxTracks, "attack", false).IsEmpty());
    EXPECT_TRUE(p.state.SetAnimation(-1, "attack", false).IsEmpty());
    EXPECT_TRUE(capture.Contains("track -1 is out of range")) << capture.Text();
    p.Run(30);
    // A single start and the usual frames: none of the refused calls above left a trace in the
    // playback.
    EXPECT_EQ(p.log, (Lines{"0 start attack", "15 event attack hit 3", "30 event attack last 0",
                            "30 complete attack"}));
}

TEST(AnimState, ListenersRemovedWhileDeliveringHearNothingMore) {
    Player p;
    int heardBySecond = 0;
    // Captured by reference in the first listener, because the id is known only once the second
    // listener has been added.
    AnimationState::ListenerId second = 0;
    // Added first and therefore told first, so it removes the other listener while the hit is
    // still being delivered. It does so again at the "last" key, when the id is already gone, and
    // that call must have no effect.
    p.state.AddListener([&](const AnimationStateEvent& e) {
        if (e.type == AnimationEventType::Event) p.state.RemoveListener(second);
    });
    second = p.state.AddListener([&](const AnimationStateEvent&) { ++heardBySecond; });
    p.state.SetAnimation(0, "attack", false);
    EXPECT_EQ(heardBySecond, 1) << "start";
    // The run also takes in the "last" key and the completion, so a count still at 1 covers every
    // callback after the removal as well.
    p.Run(30);
    EXPECT_EQ(heardBySecond, 1) << "removed at the hit, before it was told of it";
}

} // namespace
} // namespace engine
