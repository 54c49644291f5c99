/*
 * Runs coroutines that wait across frames. Start takes over a coroutine frame, enters its record
 * in the owner's list and in the start-order list, and runs it to its first wait. The awaiters
 * write the wait and the innermost suspended frame into that record, and Resume later checks the
 * wait and continues from that frame. Finish ends a routine and destroys its frames, while the
 * dead record keeps its place in the start-order list until Compact moves it to the free list.
 */
#include "engine/time/Routine.h"

#include "engine/io/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

#include <algorithm>

namespace engine {

namespace {

// Frames are kept in classes of 64 bytes up to 4 KiB; larger ones go straight to the heap. A freed frame
// holds the link to the next free one of its class. The lists are never emptied: what they keep is at
// most the most frames of each size that were ever alive together.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 64;
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* tFreeFrames[kFrameClasses] = {};

std::size_t FrameClass(std::size_t size) {
    // Sizes 1 to 64 give class 0, 65 gives class 1 and 4096 gives class 63; 4097 gives 64, which
    // is past the lists and means the heap.
    return size == 0 ? 0 : (size - 1) / kFrameGrain;
}

} // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) return ::operator new(size);
    if (FreeFrame* frame = tFreeFrames[c]) {
        tFreeFrames[c] = frame->next;
        return frame;
    }
    // Allocates the full class size, so that any later frame of the class fits: a request for 100
    // bytes falls in class 1 and gets 128.
    return ::operator new((c + 1) * kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses) {
        ::operator delete(frame);
        return;
    }
    // The link overwrites the start of the dead frame, so the list needs no memory of its own.
    auto* freed = static_cast<FreeFrame*>(frame);
    freed->next = tFreeFrames[c];
    tFreeFrames[c] = freed;
}

// A nested routine passes control straight to its parent, which becomes the leaf again. An
// outermost one only sets the finished flag and returns control to RunRecord, which reads the
// exception and then destroys the suspended frame.
std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.record) p.record->leaf = p.continuation;
        return p.continuation;
    }
    if (p.record) p.record->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(std::coroutine_handle<promise_type> parent) {
    detail::RoutineRecord* record = parent.promise().record;
    if (record && record->stopRequested) return std::noop_coroutine(); // stopped: do not start the child
    // The child shares its parent's record, so a wait anywhere in the chain is stored in one place
    // and Resume can go directly to the innermost frame.
    child.promise().record = record;
    child.promise().continuation = parent;
    if (record) record->leaf = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() {
    if (child && child.promise().exception) std::rethrow_exception(child.promise().exception);
}

bool detail::WaitAwaiter::await_suspend(std::coroutine_handle<Routine::promise_type> h) {
    RoutineRecord* r = h.promise().record;
    if (!r) return false; // not run by a scheduler: nothing would resume it, so do not wait
    r->leaf = h;
    r->kind = kind;
    r->remaining = seconds;
    r->predicate = std::move(predicate);
    // A wait begun while the current frame is 10 is first looked at when Resume is given frame 11.
    r->readyFrame = r->scheduler->CurrentFrame() + 1;
    return true;
}

void RoutineHandle::Stop() {
    if (IsRunning()) record_->scheduler->Stop(*this);
}

// ---- scheduler --------------------------------------------------------------------------------------------

namespace {
std::string OwnerName(const Component* owner) {
    if (!owner) return "the world";
    std::string name = owner->node() ? owner->node()->Name() : std::string("?");
    return "'" + name + "' (" + owner->TypeName() + ")";
}
} // namespace

// The owners of routines still alive must exist at this point, because Finish writes to their
// lists.
RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

// Records stay in the pool for the scheduler's whole life and their addresses never move, so an
// old handle can still read the generation and see that its routine ended.
detail::RoutineRecord* RoutineScheduler::Allocate() {
    if (!free_.empty()) {
        detail::RoutineRecord* r = free_.back();
        free_.pop_back();
        return r;
    }
    pool_.push_back(std::make_unique<detail::RoutineRecord>());
    return pool_.back().get();
}

// Compaction waits until dead entries clearly outnumber live ones: with 10 alive it happens at 84
// entries. It is skipped during a pass, because Resume walks the list by index.
RoutineHandle RoutineScheduler::Start(Routine routine, Component* owner) {
    if (!routine.Valid()) return {};
    // Records of routines that ended outside step 5 are reclaimed here now and then.
    if (!resuming_ && order_.size() >= 2 * aliveCount_ + 64) Compact();
    Routine::Handle h = routine.Release();
    detail::RoutineRecord* r = Allocate();
    r->top = h;
    r->leaf = h;
    r->owner = owner;
    r->scheduler = this;
    r->kind = detail::WaitKind::None;
    r->alive = true;
    r->running = false;
    r->stopRequested = false;
    r->finished = false;
    r->ownerPrev = nullptr;
    r->ownerNext = nullptr;
    if (owner) {
        r->ownerNext = owner->routines_;
        if (owner->routines_) owner->routines_->ownerPrev = r;
        owner->routines_ = r;
    }
    h.promise().record = r;
    order_.push_back(r);
    ++aliveCount_;
    // Made before the first run, because a routine that ends during it raises the generation, and
    // the handle must not match whatever uses the record next.
    RoutineHandle handle(r, r->generation);
    RunRecord(r);
    return handle;
}

void RoutineScheduler::RunRecord(detail::RoutineRecord* r) {
    // While this is set, a stop request is only noted; it is carried out below once the coroutine
    // has suspended.
    r->running = true;
    r->kind = detail::WaitKind::None;
    r->leaf.resume();
    r->running = false;
    if (r->finished) {
        auto top = Routine::Handle::from_address(r->top.address());
        if (std::exception_ptr e = top.promise().exception) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                Log::Error("a routine of " + OwnerName(r->owner) + " stopped with an error: " + ex.what());
            } catch (...) {
                Log::Error("a routine of " + OwnerName(r->owner) + " stopped with an unknown exception");
            }
        }
        Finish(r);
    } else if (r->stopRequested) {
        Finish(r);
    }
}

// Ends a routine once; later calls return at the first check. The record is marked dead, unlinked
// and cleared before the frame is destroyed, so destructors that call back into the scheduler find
// it already ended. The raised generation makes existing handles read as not running.
void RoutineScheduler::Finish(detail::RoutineRecord* r) {
    if (!r->alive) return;
    r->alive = false;
    ++r->generation;
    --aliveCount_;
    if (r->owner) {
        if (r->ownerPrev)
            r->ownerPrev->ownerNext = r->ownerNext;
        else
            r->owner->routines_ = r->ownerNext;
        if (r->ownerNext) r->ownerNext->ownerPrev = r->ownerPrev;
    }
    r->owner = nullptr;
    r->ownerPrev = r->ownerNext = nullptr;
    r->kind = detail::WaitKind::None;
    std::coroutine_handle<> top = r->top;
    r->top = {};
    r->leaf = {};
    r->predicate = nullptr;
    // Destroying the frame runs the destructors of its locals (nested routines included).
    if (top) top.destroy();
}

void RoutineScheduler::RequestStop(detail::RoutineRecord* r) {
    if (!r->alive) return;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a running one has to
    // wait.
    if (r->running) {
        r->stopRequested = true; // destroyed as soon as it suspends
        return;
    }
    Finish(r);
}

void RoutineScheduler::Stop(RoutineHandle& handle) {
    if (handle.IsRunning()) RequestStop(handle.record_);
    handle = {};
}

void RoutineScheduler::StopAll(Component* owner) {
    if (!owner) return;
    detail::RoutineRecord* r = owner->routines_;
    while (r) {
        // Read first, because Finish clears the link.
        detail::RoutineRecord* next = r->ownerNext;
        RequestStop(r);
        r = next;
    }
}

void RoutineScheduler::StopEverything() {
    bool wasResuming = std::exchange(resuming_, true);
    // The size is read again on each turn, so routines started by destructors during the loop are
    // stopped too.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        detail::RoutineRecord* r = order_[i];
        if (r->alive) {
            r->running = false;
            Finish(r);
        }
    }
    resuming_ = wasResuming;
    if (!resuming_) Compact();
}

// Slides live records forward in place, which keeps the start order that Resume follows.
void RoutineScheduler::Compact() {
    if (aliveCount_ == order_.size()) return;
    std::size_t w = 0;
    for (detail::RoutineRecord* r : order_) {
        if (r->alive)
            order_[w++] = r;
        else
            free_.push_back(r);
    }
    order_.resize(w);
}

void RoutineScheduler::Resume(std::uint64_t frame, float deltaTime, float unscaledDeltaTime) {
    resuming_ = true;
    // Routines started during this pass are appended beyond n and wait for the next one.
    std::size_t n = order_.size();
    for (std::size_t i = 0; i < n; ++i) {
        detail::RoutineRecord* r = order_[i];
        if (!r->alive || r->running || r->readyFrame > frame) continue;
        switch (r->kind) {
        case detail::WaitKind::Seconds:
            // With a wait of 0.5 and steps of 0.2 the remainder goes 0.3, 0.1, -0.1, so the third
            // step resumes. The excess is not credited to the next wait.
            r->remaining -= deltaTime;
            if (r->remaining > 0) continue;
            break;
        case detail::WaitKind::Realtime:
            r->remaining -= unscaledDeltaTime;
            if (r->remaining > 0) continue;
            break;
        case detail::WaitKind::NextFrame:
            break;
        case detail::WaitKind::Until:
        case detail::WaitKind::While: {
            bool want = r->kind == detail::WaitKind::Until;
            bool value;
            try {
                // An empty predicate counts as a condition already met, so the wait ends at its
                // first check.
                value = r->predicate ? r->predicate() : want;
            } catch (const std::exception& e) {
                Log::Error("a wait condition of a routine of " + OwnerName(r->owner) +
                           " failed: " + e.what());
                Finish(r);
                continue;
            } catch (...) {
                Log::Error("a wait condition of a routine of " + OwnerName(r->owner) + " failed");
                Finish(r);
                continue;
            }
            if (!r->alive) continue; // the condition stopped its own routine
            if (value != want) continue;
            // Releases the condition's captures before the routine goes on and perhaps sets a new
            // wait.
            r->predicate = nullptr;
            break;
        }
        case detail::WaitKind::None:
            continue;
        }
        RunRecord(r);
    }
    resuming_ = false;
    Compact();
}

} // namespace engine
