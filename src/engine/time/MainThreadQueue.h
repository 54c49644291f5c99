#pragma once
// Continuations posted from any thread (SDK callbacks), run on the main thread in step 2 of the next
// frame, in posting order. A continuation posted while the queue drains runs in the following frame.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
  public:
    /// Thread-safe.
    void Post(std::function<void()> continuation);
    /// Runs everything posted before this call (main thread only). An exception thrown by a
    /// continuation is logged and the rest still run.
    void Drain();
    std::size_t Pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> running_;
};

} // namespace engine
