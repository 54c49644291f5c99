/*
 * Saves files either directly in the call or through one record per path that is written later.
 * Write fills the record, Advance or Flush marks it due, and WriteOneDue takes its content and
 * writes it, on the worker or, without threads, on the calling thread. The mutex guards the
 * records and the stop flag but is released during the write itself. The worker sleeps on wake_,
 * and callers that need a result on disk sleep on done_.
 */
#include "engine/io/SaveWriter.h"

#include "engine/io/AtomicFile.h"

#include <algorithm>
#include <utility>

namespace engine {

SaveWriter::SaveWriter(WriteFunction write, bool threads) : write_(std::move(write)), threads_(threads) {
    if (!write_)
        write_ = [](const std::filesystem::path& path, std::span<const std::uint8_t> data,
                    std::string* error) { return WriteFileAtomically(path, data, error); };
}

// The flush comes first, while the worker can still be started and woken. The stop flag is set
// under the lock so the worker cannot miss it between its check and its wait.
SaveWriter::~SaveWriter() {
    Flush();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void SaveWriter::SetBackground(bool on) {
    // Older content must be out before direct writes begin, or it could land later and overwrite
    // newer data.
    if (!on) Flush();
    background_ = on;
}

bool SaveWriter::Write(const std::filesystem::path& path, std::vector<std::uint8_t> data,
                       FailureFunction failed) {
    if (!background_) {
        std::string error;
        const bool ok = write_(path, data, &error);
        {
            std::lock_guard lock(mutex_);
            ++writesDone_;
        }
        if (!ok && failed) failed(error);
        return ok;
    }
    {
        std::lock_guard lock(mutex_);
        auto it =
            std::find_if(files_.begin(), files_.end(), [&](const Pending& p) { return p.path == path; });
        if (it == files_.end()) {
            files_.push_back(Pending{path});
            it = files_.end() - 1;
        }
        // A record still waiting is simply replaced: its own wait goes on, so a stream of save points
        // cannot put the write off for ever.
        if (!it->waiting) {
            it->age = 0;
            // With no settle time the record is due at once and does not need Advance.
            it->due = settleSeconds_ <= 0;
        }
        it->waiting = true;
        it->data = std::move(data);
        it->failed = std::move(failed);
        if (!it->due) return true;
    }
    // The lock has to be gone by here, because StartWorker takes the same non-recursive mutex.
    if (threads_) {
        StartWorker();
        wake_.notify_one();
    } else {
        std::unique_lock lock(mutex_);
        while (WriteOneDue(lock)) {
        }
    }
    // Without threads a due write has already run here, yet its failure is told only through the
    // handler.
    return true;
}

// With a settle time of 2, a record at age 1.5 becomes due after another 0.6 seconds, even if its
// data was replaced meanwhile.
void SaveWriter::Advance(float seconds) {
    std::unique_lock lock(mutex_);
    bool anyDue = false;
    for (Pending& p : files_) {
        if (!p.waiting || p.due) continue;
        p.age += seconds;
        if (p.age >= settleSeconds_) p.due = anyDue = true;
    }
    if (!anyDue) return;
    if (threads_) {
        lock.unlock();
        StartWorker();
        wake_.notify_one();
        return;
    }
    while (WriteOneDue(lock)) {
    }
}

void SaveWriter::Flush(const std::filesystem::path& path) {
    std::unique_lock lock(mutex_);
    for (Pending& p : files_)
        if (p.path == path && p.waiting) p.due = true;
    WaitFor(lock, &path);
}

void SaveWriter::Flush() {
    std::unique_lock lock(mutex_);
    for (Pending& p : files_)
        if (p.waiting) p.due = true;
    WaitFor(lock, nullptr);
}

void SaveWriter::Drain() {
    std::unique_lock lock(mutex_);
    WaitFor(lock, nullptr);
}

void SaveWriter::WaitFor(std::unique_lock<std::mutex>& lock, const std::filesystem::path* path) {
    // A running write counts as busy too; otherwise a flush could return while earlier content is
    // still going out.
    const auto busy = [&] {
        return std::any_of(files_.begin(), files_.end(), [&](const Pending& p) {
            return (!path || p.path == *path) && ((p.waiting && p.due) || p.writing);
        });
    };
    if (!busy()) return;
    // This empties the whole due list, so flushing one path may also write other files that are
    // due.
    if (!threads_) {
        while (WriteOneDue(lock)) {
        }
        return;
    }
    lock.unlock();
    StartWorker();
    wake_.notify_one();
    lock.lock();
    done_.wait(lock, [&] { return !busy(); });
}

bool SaveWriter::Idle() const {
    std::lock_guard lock(mutex_);
    return std::none_of(files_.begin(), files_.end(),
                        [](const Pending& p) { return p.waiting || p.writing; });
}

std::uint64_t SaveWriter::WritesDone() const {
    std::lock_guard lock(mutex_);
    return writesDone_;
}

// Content is moved out before unlocking, so Write can queue newer data for the same path
// meanwhile. Skipping entries that are being written keeps writes of one file from overlapping.
bool SaveWriter::WriteOneDue(std::unique_lock<std::mutex>& lock) {
    auto it = std::find_if(files_.begin(), files_.end(),
                           [](const Pending& p) { return p.waiting && p.due && !p.writing; });
    if (it == files_.end()) return false;
    // Entries are only ever added, and only under the lock, so the index stays valid while it is released.
    const std::size_t index = static_cast<std::size_t>(it - files_.begin());
    std::filesystem::path path = it->path;
    std::vector<std::uint8_t> data = std::move(it->data);
    FailureFunction failed = std::move(it->failed);
    it->data.clear();
    it->waiting = false;
    it->due = false;
    it->writing = true;
    lock.unlock();
    std::string error;
    // The handler runs before the writing mark is cleared, so a waiting flush returns only after
    // the failure was told.
    if (!write_(path, data, &error) && failed) failed(error);
    lock.lock();
    files_[index].writing = false;
    ++writesDone_;
    done_.notify_all();
    return true;
}

void SaveWriter::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Due work goes before the stop check, so stopping leaves no due record behind.
        if (WriteOneDue(lock)) continue;
        if (stopping_) return;
        wake_.wait(lock);
    }
}

void SaveWriter::StartWorker() {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable() && !stopping_) worker_ = std::thread([this] { Work(); });
}

} // namespace engine
