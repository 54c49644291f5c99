#pragma once
// Work the stand-ins keep off the game's frame, as the real SDKs do their network calls: on a thread of
// its own where the platform has threads; on the web page, which runs everything on the page's one thread,
// as a task posted to the main-thread queue, so it still runs only after the caller has returned and its
// results reach the game the same way.
#include "sdk/SdkContext.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace sdk {

class BackgroundWork {
  public:
    /// True where work gets a thread of its own (everywhere but the web page).
    static constexpr bool kPlatformThreads =
#ifdef __EMSCRIPTEN__
        false;
#else
        true;
#endif

    /// `mainThread` receives the posted work when `threads` is false.
    explicit BackgroundWork(Executor mainThread, bool threads = kPlatformThreads);
    /// Waits for work running on threads. Posted work not yet run stays in the queue: it must hold only
    /// weak references to what it works on.
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    void Run(Task work);
    /// Threads started and not yet finished.
    std::size_t Running() const;

  private:
    struct Worker {
        std::shared_ptr<std::atomic<bool>> finished;
        std::thread thread;
    };
    Executor mainThread;
    bool threads;
    std::vector<Worker> workers;
};

} // namespace sdk
