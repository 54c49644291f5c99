#pragma once
// Plays animations of one skeleton on numbered tracks and reports what happens to them.
//
// Time and posing are apart: Update(delta) advances every track and fires the callbacks; Apply(skeleton)
// only poses (lower tracks first, so a higher track wins where both key the same bone or slot).
//
// When each callback fires (all of them after Update has advanced every track, or inside SetAnimation
// and ClearTrack; for one occurrence the entry's own listener runs first, then the state's listeners in
// the order they were added; tracks are reported in index order, each track's events in time order):
// - Start: SetAnimation made the entry current. It is delivered before SetAnimation returns, so only
//   state listeners see it (a listener set on the returned handle comes too late).
// - Interrupt, then End: SetAnimation replaced the entry on its track. End alone: ClearTrack removed it.
//   After End an entry is never applied again, and its listener is dropped.
// - Event: a keyed event was passed: an Update whose time span (previous time, new time] holds the key,
//   the first Update of an entry including time 0. Each key fires exactly once per pass.
// - Complete, one-shot entry (loop false): once, in the Update in which its time reaches the animation's
//   duration; events keyed at the very end fire just before it. The entry then holds its last frame and
//   stays current (no End) until it is replaced or cleared.
// - Complete, looping entry: once for every loop boundary passed, after the events keyed before that
//   boundary (at the end time included) and before those of the next pass (time 0 included). A looping
//   animation of duration 0 completes on every Update that advances it.
// Nothing fires, and no time passes, while the scaled delta is 0 (a paused game).
// A listener may call SetAnimation or ClearTrack; the callbacks those cause are delivered after the ones
// already waiting. An entry's time only counts from the Update after SetAnimation, so with a fixed frame
// time the frame of every callback follows from the key times alone.
#include "engine/anim/Animation.h"
#include "engine/anim/SkeletonData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Skeleton;
struct TrackEntry;
class TrackEntryHandle;

enum class AnimationEventType : std::uint8_t { Start, Interrupt, End, Complete, Event };

/// What a listener receives. `event` is set for AnimationEventType::Event only.
struct AnimationStateEvent {
    AnimationEventType type;
    const TrackEntryHandle& entry;
    const EventKey* event = nullptr;

    std::string_view EventName() const;
};

using AnimationListener = std::function<void(const AnimationStateEvent&)>;

/// The playback of one animation on one track. Internal state, reached through TrackEntryHandle.
struct TrackEntry {
    const Animation* animation = nullptr;
    int track = 0;
    bool loop = false;
    float timeScale = 1.0f;
    double trackTime = 0.0; ///< Scaled seconds since the entry started; never wraps.
    bool advanced = false;  ///< Some Update has moved it on.
    bool completed = false; ///< Complete has fired at least once.
    bool ended = false;
    std::shared_ptr<AnimationListener> listener;

    /// Where in the animation the entry is: wrapped for a loop, held at the end for a one-shot.
    float AnimationTime() const;
};

/// A handle to a TrackEntry; cheap to copy and safe to keep after the entry ended. An empty handle (from
/// an unknown animation name) answers every question with a neutral value and ignores every change.
class TrackEntryHandle {
  public:
    TrackEntryHandle() = default;
    explicit TrackEntryHandle(std::shared_ptr<TrackEntry> played) : entry(std::move(played)) {}

    bool IsEmpty() const { return entry == nullptr; }
    explicit operator bool() const { return entry != nullptr; }
    bool operator==(const TrackEntryHandle& o) const { return entry == o.entry; }

    /// May be null (empty handle).
    const Animation* GetAnimation() const { return entry ? entry->animation : nullptr; }
    /// Empty text for an empty handle.
    std::string_view AnimationName() const;
    /// Seconds of the animation at speed 1; 0 for an empty handle.
    float Duration() const;
    int Track() const { return entry ? entry->track : -1; }
    bool Loop() const { return entry && entry->loop; }
    float TrackTime() const { return entry ? float(entry->trackTime) : 0.0f; }
    float AnimationTime() const { return entry ? entry->AnimationTime() : 0.0f; }
    bool IsComplete() const { return entry && entry->completed; }
    bool HasEnded() const { return !entry || entry->ended; }

    /// Speed of this entry alone, multiplied with the state's; negative counts as 0.
    void SetTimeScale(float scale);
    float TimeScale() const { return entry ? entry->timeScale : 0.0f; }
    /// Replaces the entry's listener (called before the state's listeners). Ignored after End.
    void SetListener(AnimationListener listener);

  private:
    friend class AnimationState;
    std::shared_ptr<TrackEntry> entry;
};

class AnimationState {
  public:
    static constexpr int MaxTracks = 16;

    /// `data` must not be null.
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    /// Replaces whatever plays on `track` (0..MaxTracks-1) with the named animation from its start.
    /// An unknown name or a bad track is logged as an error, leaves the track as it was and returns an
    /// empty handle: the game carries on without crashing, and the caller can test the handle.
    TrackEntryHandle SetAnimation(int track, std::string_view name, bool loop);
    /// The same with an animation of this state's skeleton data.
    TrackEntryHandle SetAnimation(int track, const Animation& animation, bool loop);
    /// Ends the entry on `track`, if any; the skeleton keeps the pose it has until the next Apply.
    void ClearTrack(int track);
    void ClearTracks();
    /// Empty when nothing plays there.
    TrackEntryHandle GetCurrent(int track) const;

    /// Advances every track by delta x TimeScale() x the entry's time scale (seconds), then fires the
    /// callbacks in the order described at the top of this file.
    void Update(float delta);
    /// Poses the skeleton: bones and slot colours start from the setup pose, then each track's animation
    /// is applied at its current time, lowest track first. Slot attachments persist between calls and
    /// change only where a key says so. Calls no listener, so it may pose several skeletons alike.
    void Apply(Skeleton& skeleton) const;

    /// Speed of every track; negative counts as 0.
    void SetTimeScale(float scale) { timeScale = scale > 0.0f ? scale : 0.0f; }
    float TimeScale() const { return timeScale; }

    using ListenerId = int;
    /// Called for every entry of this state, after the entry's own listener.
    ListenerId AddListener(AnimationListener listener);
    void RemoveListener(ListenerId id);

    const SkeletonData& Data() const { return *data; }

  private:
    struct Queued {
        AnimationEventType type;
        std::shared_ptr<TrackEntry> entry;
        const EventKey* event;
    };
    void QueueTimeEvents(const std::shared_ptr<TrackEntry>& entry, double delta);
    void QueueKeys(const std::shared_ptr<TrackEntry>& entry, double after, double upTo);
    void Drain();

    std::shared_ptr<const SkeletonData> data;
    std::vector<std::shared_ptr<TrackEntry>> tracks;
    float timeScale = 1.0f;
    std::vector<Queued> queue;
    bool draining = false;
    struct Registered {
        ListenerId id;
        std::shared_ptr<AnimationListener> listener; // null once removed
    };
    std::vector<Registered> listeners;
    ListenerId nextListenerId = 1;
};

} // namespace engine
