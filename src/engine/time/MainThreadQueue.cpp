/*
 * Hands work from any thread to the main one: Post appends under the mutex, and Drain takes the
 * whole batch at once and runs it with the lock released.
 */
#include "engine/time/MainThreadQueue.h"

#include "engine/io/Log.h"

#include <exception>

namespace engine {

void MainThreadQueue::Post(std::function<void()> continuation) {
    if (!continuation) return;
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(continuation));
}

void MainThreadQueue::Drain() {
    {
        std::lock_guard lock(mutex_);
        if (posted_.empty()) return;
        // With the batch moved out, a continuation can call Post itself without deadlocking.
        running_.swap(posted_);
    }
    for (auto& fn : running_) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("a posted continuation failed: ") + e.what());
        } catch (...) {
            Log::Error("a posted continuation failed with an unknown exception");
        }
    }
    running_.clear();
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return posted_.size();
}

} // namespace engine
