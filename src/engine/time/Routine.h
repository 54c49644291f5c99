#pragma once
// Timed routines: C++20 coroutines that span frames, owned by a component (or by the world).
//
//     engine::Routine Blink() {
//         co_await engine::Wait(0.4f);           // game time
//         co_await engine::NextFrame();
//         co_await engine::WaitUntil([&] { return ready; });
//         co_await SubRoutine();                  // runs nested, continues when it ends
//     }
//     StartRoutine(Blink());
//
// Timing (all resumptions happen in step 5 of World::Frame, in the order the routines were started):
// - Wait(t): from the frame after the one in which the wait began, each step 5 subtracts that frame's
//   scaled deltaTime from the remainder; the routine resumes in the first frame in which the remainder is
//   not above 0. So Wait(0) resumes in the next frame, and with a time scale of 0 it never resumes.
// - WaitRealtime(t): the same with the unscaled frame time.
// - NextFrame(): resumes in the next frame's step 5.
// - WaitUntil(p) / WaitWhile(p): from the next frame on, p is checked once per step 5; resumes in the
//   first frame in which p() is true (WaitUntil) or false (WaitWhile).
// - co_await SubRoutine(): the nested routine starts at once; the caller continues immediately when it
//   ends (in the same step), and an exception it throws is rethrown into the caller.
// An exception that leaves the outermost routine ends it and is logged with its owner's name.
// Lambdas: a lambda coroutine's captures live in the lambda object, not in the coroutine frame. Start
// it with Component::StartRoutine(lambda) (which keeps the lambda alive), never as `lambda()`.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;
class RoutineScheduler;

namespace detail {

enum class WaitKind : std::uint8_t { None, Seconds, Realtime, NextFrame, Until, While };

/// The scheduler's record of one running outermost routine (pooled; reused with a new generation).
struct RoutineRecord {
    std::coroutine_handle<> top;  // the outermost frame, owned
    std::coroutine_handle<> leaf; // the innermost suspended frame, resumed next
    Component* owner = nullptr;
    RoutineScheduler* scheduler = nullptr;
    RoutineRecord* ownerPrev = nullptr; // intrusive list of the owner's routines
    RoutineRecord* ownerNext = nullptr;
    std::function<bool()> predicate;
    std::uint64_t readyFrame = 0; // first frame whose step 5 may count or check this wait
    float remaining = 0;
    std::uint32_t generation = 0;
    WaitKind kind = WaitKind::None;
    bool alive = false;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};

} // namespace detail

class Routine {
  public:
    struct promise_type {
        detail::RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation; // the awaiting parent, for nested routines
        std::exception_ptr exception;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { exception = std::current_exception(); }
        // Frames come from per-size free lists kept by each thread, so that the many short routines of
        // a running game (a step, a wait, a label pulse) allocate nothing once each size has been used.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    bool Valid() const { return static_cast<bool>(handle_); }
    /// Gives up ownership of the frame (used by the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }

    /// Awaiting a routine runs it nested inside the current one.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent);
        void await_resume();
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{handle_}; }

  private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Weak handle to a started routine. Safe to keep after the routine ended (then it reads not running).
/// Must not be used after its World was destroyed.
class RoutineHandle {
  public:
    RoutineHandle() = default;
    bool IsRunning() const { return record_ && record_->generation == generation_ && record_->alive; }
    explicit operator bool() const { return IsRunning(); }
    /// Stops the routine (its frame is destroyed; if it is executing right now, as soon as it suspends).
    void Stop();

  private:
    friend class RoutineScheduler;
    RoutineHandle(detail::RoutineRecord* r, std::uint32_t g) : record_(r), generation_(g) {}
    detail::RoutineRecord* record_ = nullptr;
    std::uint32_t generation_ = 0;
};

// ---- awaitables ---------------------------------------------------------------------------------------

namespace detail {
struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0;
    std::function<bool()> predicate;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<Routine::promise_type> h);
    void await_resume() const noexcept {}
};
} // namespace detail

/// Game-time wait (see the header comment for the exact frame it ends in).
inline detail::WaitAwaiter Wait(float seconds) {
    return {detail::WaitKind::Seconds, seconds, {}};
}
/// Unscaled-time wait: runs on while the time scale is 0.
inline detail::WaitAwaiter WaitRealtime(float seconds) {
    return {detail::WaitKind::Realtime, seconds, {}};
}
inline detail::WaitAwaiter NextFrame() {
    return {detail::WaitKind::NextFrame, 0, {}};
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {detail::WaitKind::Until, 0, std::move(predicate)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> predicate) {
    return {detail::WaitKind::While, 0, std::move(predicate)};
}

/// Runs routines for the world: keeps them in start order and resumes them in step 5.
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    /// Starts `routine` for `owner` (may be null: a world routine) and runs it to its first suspension.
    RoutineHandle Start(Routine routine, Component* owner);
    void Stop(RoutineHandle& handle);
    void StopAll(Component* owner);
    /// Stops everything (used when the world shuts down).
    void StopEverything();

    /// Step 5: count down and check waits, resume the routines whose wait ended.
    void Resume(std::uint64_t frame, float deltaTime, float unscaledDeltaTime);

    /// Number of routines alive (running or waiting).
    std::size_t Count() const { return aliveCount_; }
    /// The frame number new waits count from: the frame after `frame`.
    void SetCurrentFrame(std::uint64_t frame) { currentFrame_ = frame; }
    std::uint64_t CurrentFrame() const { return currentFrame_; }

  private:
    detail::RoutineRecord* Allocate();
    void RunRecord(detail::RoutineRecord* r);
    void Finish(detail::RoutineRecord* r);
    void RequestStop(detail::RoutineRecord* r);
    void Compact();

    std::vector<detail::RoutineRecord*> order_; // start order; dead entries removed after each pass
    std::vector<detail::RoutineRecord*> free_;
    std::vector<std::unique_ptr<detail::RoutineRecord>> pool_;
    std::uint64_t currentFrame_ = 0;
    std::size_t aliveCount_ = 0;
    bool resuming_ = false;
};

} // namespace engine
