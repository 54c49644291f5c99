#pragma once
// Writes saved files without holding up a frame. A save point hands over the whole new content of a file;
// the write itself (temporary file, flush to disk, rename, all as WriteFileAtomically does it) runs on a
// worker thread. Per file only the latest content is kept: a newer record replaces one still waiting, so a
// burst of save points (a victory's level step and its payout, a shower of coins arriving) costs one write.
// Writes of one file happen in the order they were asked for, one at a time, and the last content asked
// for is what the file holds once the writer is flushed.
//
// A record waits `SettleSeconds` of frame time (counted by Advance) before it is written, so the save points
// of one moment join. Flush writes everything at once and waits for it: before the process ends, before it
// is suspended, and before the game reads a file it may still have waiting.
//
// Off (the default) every Write is done at once on the calling thread and returns its result, which is what
// tests and the headless tools rely on. Where the platform has no threads the writes happen on the main
// thread when they are due (still joined, still atomic).
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class SaveWriter {
  public:
    /// Writes `data` to `path`; false with `error` set on failure, the previous file left as it was.
    using WriteFunction = std::function<bool(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> data, std::string* error)>;
    /// Told about a write that failed (on the thread that wrote: it must be thread-safe).
    using FailureFunction = std::function<void(const std::string& error)>;

    /// Time a record waits for newer ones before it is written: longer than a victory's pause between the
    /// level step and the payout, short enough that little is at risk if the process is killed.
    static constexpr float kSettleSeconds = 2.0f;

    /// `write` defaults to WriteFileAtomically. `threads` false writes on the calling thread (in Advance
    /// and Flush) instead of a worker.
    explicit SaveWriter(WriteFunction write = {}, bool threads = kPlatformThreads);
    /// Flushes, then stops the worker.
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    static constexpr bool kPlatformThreads =
#ifdef __EMSCRIPTEN__
        false;
#else
        true;
#endif

    /// Whether writes wait and join (on) or happen at once in Write (off, the default). Turning it off
    /// flushes first.
    void SetBackground(bool on);
    bool Background() const {
        return background_;
    }
    /// How long a record waits (kSettleSeconds unless set; 0 writes as soon as the worker can).
    void SetSettleSeconds(float seconds) {
        settleSeconds_ = seconds;
    }

    /// Asks for `path` to hold `data`. A failed write is told to `failed` and leaves the file as it was.
    /// Off: writes now and returns whether it succeeded. On: returns true at once and writes later.
    bool Write(const std::filesystem::path& path, std::vector<std::uint8_t> data,
               FailureFunction failed = {});

    /// Counts `seconds` of frame time against the waiting records and starts those that are due.
    void Advance(float seconds);
    /// Writes what waits for `path` and returns once it is on disk (or failed).
    void Flush(const std::filesystem::path& path);
    /// The same for every file.
    void Flush();
    /// Waits for the writes that are due or running; what still waits its time goes on waiting.
    void Drain();

    /// Whether anything is waiting or being written.
    bool Idle() const;
    /// Files written (or failed) since the start: what joining saved.
    std::uint64_t WritesDone() const;

  private:
    struct Pending {
        std::filesystem::path path;
        std::vector<std::uint8_t> data;
        FailureFunction failed;
        bool waiting = false; // has content not yet taken by a writer
        bool due = false;     // may be written now
        bool writing = false; // a writer holds its previous content
        float age = 0;
    };

    void Work();
    /// Writes one due file, lock held on entry and exit. False when nothing was due.
    bool WriteOneDue(std::unique_lock<std::mutex>& lock);
    void WaitFor(std::unique_lock<std::mutex>& lock, const std::filesystem::path* path);
    void StartWorker();

    WriteFunction write_;
    bool threads_;
    bool background_ = false;
    float settleSeconds_ = kSettleSeconds;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Pending> files_; // one entry per path ever written: a handful
    std::uint64_t writesDone_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

} // namespace engine
