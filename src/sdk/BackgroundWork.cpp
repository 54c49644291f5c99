#include "sdk/BackgroundWork.h"

#include <algorithm>

namespace sdk {

BackgroundWork::BackgroundWork(Executor onMainThread, bool withThreads)
    : mainThread(std::move(onMainThread)), threads(withThreads) {}

BackgroundWork::~BackgroundWork() {
    for (auto& w : workers)
        if (w.thread.joinable()) w.thread.join();
}

void BackgroundWork::Run(Task work) {
    if (!threads) {
        if (mainThread)
            mainThread(std::move(work));
        else
            work(); // no queue (tools): at once
        return;
    }
    // Finished threads are reaped here so a long run does not collect them.
    std::erase_if(workers, [](Worker& w) {
        if (!w.finished->load()) return false;
        w.thread.join();
        return true;
    });
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([finished, work = std::move(work)]() mutable {
        work();
        work = nullptr; // what the work holds goes before it counts as finished
        finished->store(true);
    });
    workers.push_back(Worker{std::move(finished), std::move(thread)});
}

std::size_t BackgroundWork::Running() const {
    return static_cast<std::size_t>(
        std::count_if(workers.begin(), workers.end(), [](const Worker& w) { return !w.finished->load(); }));
}

} // namespace sdk
