/*
 * Runs animations on tracks and tells listeners what happened to them. Changes to the tracks are
 * made first and recorded in a shared queue, which one delivery loop then works through, so
 * listeners see tracks that are already up to date. Calls made from inside a listener add to that
 * queue instead of starting a second loop. Posing is separate: it reads the tracks and their times
 * and touches neither the queue nor the listeners.
 */
#include "engine/anim/AnimationState.h"

#include "engine/anim/Skeleton.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

namespace {
// A tiny looping animation under a long frame would otherwise report thousands of loops in one Update;
// beyond this many only the latest passes are reported.
constexpr double MaxLoopsPerUpdate = 64.0;

// Track entries (with their shared count) come from a free list kept by each thread: a skeleton sets
// an animation on every walk, blow and pose, and that should allocate nothing once a scene runs.
template <class T> struct EntryAllocator {
    using value_type = T;
    EntryAllocator() = default;
    // allocate_shared rebinds the allocator to its own block type, which holds the entry and its
    // counts together, and needs this conversion.
    template <class U> EntryAllocator(const EntryAllocator<U>&) {}

    struct Free {
        Free* next;
    };
    // A freed block stores the list link in its own memory, so it must be large enough for one.
    static_assert(sizeof(T) >= sizeof(Free));
    // One list per type and thread: blocks on a list all have the same size, and no lock is
    // needed.
    static Free*& Head() {
        thread_local Free* head = nullptr;
        return head;
    }
    T* allocate(std::size_t n) {
        if (n == 1)
            if (Free* f = Head()) {
                Head() = f->next;
                return reinterpret_cast<T*>(f);
            }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    // Single blocks go onto the current thread's list for reuse instead of back to the heap;
    // arrays bypass the list in both directions.
    void deallocate(T* p, std::size_t n) noexcept {
        if (n != 1) {
            ::operator delete(p);
            return;
        }
        auto* f = reinterpret_cast<Free*>(p);
        f->next = Head();
        Head() = f;
    }
    // The allocator carries no state, so any copy may free what another allocated.
    template <class U> bool operator==(const EntryAllocator<U>&) const { return true; }
};

} // namespace

std::string_view AnimationStateEvent::EventName() const {
    return event ? std::string_view(event->data->name) : std::string_view();
}

float TrackEntry::AnimationTime() const {
    const double duration = animation->duration;
    if (!loop) return float(std::min(trackTime, duration));
    // With a duration of 2, track time 5 gives 1, and exactly 2 gives 0, where a one-shot would
    // hold 2. The test keeps fmod from dividing by zero, which would give NaN.
    return duration > 0.0 ? float(std::fmod(trackTime, duration)) : 0.0f;
}

std::string_view TrackEntryHandle::AnimationName() const {
    return entry ? std::string_view(entry->animation->name) : std::string_view();
}

float TrackEntryHandle::Duration() const {
    return entry ? entry->animation->duration : 0.0f;
}

void TrackEntryHandle::SetTimeScale(float scale) {
    if (entry) entry->timeScale = scale > 0.0f ? scale : 0.0f;
}

void TrackEntryHandle::SetListener(AnimationListener listener) {
    // An empty function is stored as null, which is what Drain tests before calling.
    if (entry && !entry->ended)
        entry->listener = listener ? std::make_shared<AnimationListener>(std::move(listener)) : nullptr;
}

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> skeletonData)
    : data(std::move(skeletonData)) {
    // Drain clears the queue without giving up its capacity, so ordinary frames need not allocate
    // here.
    queue.reserve(16);
}

AnimationState::~AnimationState() = default;

TrackEntryHandle AnimationState::SetAnimation(int track, std::string_view name, bool loop) {
    const Animation* animation = data->FindAnimation(name);
    if (!animation) {
        Log::Error(data->source + ": no animation named \"" + std::string(name) + "\" (asked for track " +
                   std::to_string(track) + ")");
        return {};
    }
    return SetAnimation(track, *animation, loop);
}

TrackEntryHandle AnimationState::SetAnimation(int track, const Animation& animation, bool loop) {
    if (track < 0 || track >= MaxTracks) {
        Log::Error(data->source + ": track " + std::to_string(track) + " is out of range for animation \"" +
                   animation.name + "\"");
        return {};
    }
    // The vector grows to the highest track used; tracks skipped on the way stay null, so loops
    // over it test each entry.
    if (std::size_t(track) >= tracks.size()) tracks.resize(std::size_t(track) + 1);
    if (const auto& old = tracks[std::size_t(track)]) {
        // Set before delivery, so HasEnded is already true when listeners receive Interrupt. The
        // queued copies keep the old entry alive once its place is overwritten below.
        old->ended = true;
        queue.push_back({AnimationEventType::Interrupt, old, nullptr});
        queue.push_back({AnimationEventType::End, old, nullptr});
    }
    auto entry = std::allocate_shared<TrackEntry>(EntryAllocator<TrackEntry>{});
    entry->animation = &animation;
    entry->track = track;
    entry->loop = loop;
    tracks[std::size_t(track)] = entry;
    queue.push_back({AnimationEventType::Start, entry, nullptr});
    // Comes after the track is replaced, so a listener calling GetCurrent finds the new entry.
    // Within a listener this returns at once and the outer loop delivers the new items later.
    Drain();
    return TrackEntryHandle(std::move(entry));
}

void AnimationState::ClearTrack(int track) {
    if (track < 0 || std::size_t(track) >= tracks.size() || !tracks[std::size_t(track)]) return;
    // Moving out leaves the track null, so it already reads as empty when End is delivered.
    auto old = std::move(tracks[std::size_t(track)]);
    old->ended = true;
    queue.push_back({AnimationEventType::End, std::move(old), nullptr});
    Drain();
}

void AnimationState::ClearTracks() {
    // Kept so that a call from within a listener leaves the flag raised for the loop already
    // running.
    const bool wasDraining = draining;
    draining = true; // deliver everything together, in track order
    for (int i = 0; i < int(tracks.size()); ++i)
        ClearTrack(i);
    draining = wasDraining;
    Drain();
}

TrackEntryHandle AnimationState::GetCurrent(int track) const {
    if (track < 0 || std::size_t(track) >= tracks.size()) return {};
    return TrackEntryHandle(tracks[std::size_t(track)]);
}

void AnimationState::Update(float delta) {
    const double scaled = double(std::max(delta, 0.0f)) * timeScale;
    for (const auto& entry : tracks) {
        if (!entry) continue;
        const double step = scaled * entry->timeScale;
        // A zero step leaves the entry not yet advanced, so keys at time 0 wait for the first
        // Update that really moves it.
        if (step > 0.0) QueueTimeEvents(entry, step);
    }
    // Delivery waits until the loop is done, because a listener's SetAnimation may resize the
    // tracks being walked.
    Drain();
}

void AnimationState::QueueKeys(const std::shared_ptr<TrackEntry>& entry, double after, double upTo) {
    for (const EventKey& key : entry->animation->events) {
        // Stopping here relies on the keys being in ascending time order.
        if (key.time > upTo) break;
        if (key.time > after) queue.push_back({AnimationEventType::Event, entry, &key});
    }
}

void AnimationState::QueueTimeEvents(const std::shared_ptr<TrackEntry>& entry, double delta) {
    const bool first = !entry->advanced;
    const double before = entry->trackTime;
    const double now = before + delta;
    entry->trackTime = now;
    entry->advanced = true;
    const double duration = entry->animation->duration;
    // Key times are compared against half-open spans (after, upTo]; an `after` below 0 lets the first
    // span take the keys at time 0.
    if (!entry->loop) {
        // Clamping both ends keeps the last keys from firing twice: with duration 1, going from
        // 0.9 to 1.1 covers (0.9, 1], and the next Update covers the empty span (1, 1].
        QueueKeys(entry, first ? -1.0 : std::min(before, duration), std::min(now, duration));
        if (!entry->completed && now >= duration) {
            entry->completed = true;
            queue.push_back({AnimationEventType::Complete, entry, nullptr});
        }
        return;
    }
    if (duration <= 0.0) {
        if (first) QueueKeys(entry, -1.0, 0.0);
        entry->completed = true;
        queue.push_back({AnimationEventType::Complete, entry, nullptr});
        return;
    }
    // With duration 1, going from 0.75 to 2.25 gives passes 0 to 2: keys in (0.75, 1], Complete,
    // the whole of pass 1, Complete, then keys up to 0.25.
    double loop = first ? 0.0 : std::floor(before / duration);
    const double lastLoop = std::floor(now / duration);
    double after = first ? -1.0 : before - loop * duration;
    if (lastLoop - loop > MaxLoopsPerUpdate) {
        // If the last pass is 1000, reporting starts at 936: 64 full passes with their Completes,
        // then the current one. The first reported pass is taken from its start.
        loop = lastLoop - MaxLoopsPerUpdate;
        after = -1.0;
    }
    for (; loop <= lastLoop; loop += 1.0) {
        const bool current = loop == lastLoop;
        QueueKeys(entry, after, current ? now - loop * duration : duration);
        if (current) break;
        entry->completed = true;
        queue.push_back({AnimationEventType::Complete, entry, nullptr});
        after = -1.0;
    }
}

void AnimationState::Drain() {
    if (draining) return;
    draining = true;
    // A destructor does the cleanup, so the flag is lowered and the queue emptied even if a
    // listener throws.
    struct Reset {
        AnimationState& state;
        ~Reset() {
            state.queue.clear();
            state.draining = false;
            std::erase_if(state.listeners, [](const Registered& r) { return !r.listener; });
        }
    } reset{*this};
    // The size is read again on every pass: listeners may queue more (SetAnimation in a Complete handler).
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const Queued item = queue[i]; // copied: pushes from listeners may move the vector
        const TrackEntryHandle handle(item.entry);
        const AnimationStateEvent event{item.type, handle, item.event};
        // The local copy keeps the function alive while it runs, even if it replaces its own
        // listener; the loop below does the same against removal.
        if (const auto own = item.entry->listener) (*own)(event);
        // A listener added while this occurrence is delivered hears from the next one on.
        const std::size_t listening = listeners.size();
        for (std::size_t l = 0; l < listening; ++l)
            if (const auto listener = listeners[l].listener) (*listener)(event);
        // An ended entry is never reported again; dropping its listener also frees whatever it captured.
        if (item.type == AnimationEventType::End) item.entry->listener.reset();
    }
}

AnimationState::ListenerId AnimationState::AddListener(AnimationListener listener) {
    const ListenerId id = nextListenerId++;
    listeners.push_back({id, std::make_shared<AnimationListener>(std::move(listener))});
    return id;
}

void AnimationState::RemoveListener(ListenerId id) {
    // The listener is only nulled at first, since erasing during delivery would shift the indices
    // Drain is walking. Drain sweeps the empty places out at its end.
    for (Registered& r : listeners)
        if (r.id == id) r.listener.reset();
    if (!draining) std::erase_if(listeners, [](const Registered& r) { return !r.listener; });
}

void AnimationState::Apply(Skeleton& skeleton) const {
    // Animations leave alone what they do not key, so without this reset values from a replaced
    // animation would linger.
    skeleton.SetBonesToSetupPose();
    for (Slot& slot : skeleton.Slots())
        slot.color = slot.data->color;
    for (const auto& entry : tracks)
        if (entry) entry->animation->Apply(skeleton, entry->AnimationTime());
}

} // namespace engine
