#pragma once
// Test doubles for the SDK stand-ins' injected dependencies: a main-thread queue drained by hand, a clock
// set by hand, a log that remembers its lines, and a fresh temporary data directory.
#include "sdk/SdkContext.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace sdktest {

/// The game's main-thread queue: tasks wait until the test runs them.
class ManualExecutor {
  public:
    sdk::Executor Executor() {
        return [this](sdk::Task task) {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(task));
            posters.push_back(std::this_thread::get_id());
            changed.notify_all();
        };
    }

    /// Runs queued tasks, including those they post, until none is left. Returns how many ran.
    int RunPending() {
        int ran = 0;
        for (;;) {
            sdk::Task task;
            {
                std::lock_guard lock(mutex);
                if (queue.empty()) return ran;
                task = std::move(queue.front());
                queue.pop_front();
            }
            task();
            ++ran;
        }
    }

    /// Blocks until `count` tasks are queued (posted by a worker thread). The generous limit only keeps
    /// a broken worker from hanging the suite; no result depends on it.
    bool WaitForQueued(std::size_t count = 1) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), [&] { return queue.size() >= count; });
    }

    std::size_t Queued() const {
        std::lock_guard lock(mutex);
        return queue.size();
    }

    /// The thread that posted each task so far.
    std::vector<std::thread::id> Posters() const {
        std::lock_guard lock(mutex);
        return posters;
    }

  private:
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<sdk::Task> queue;
    std::vector<std::thread::id> posters;
};

class ManualClock {
  public:
    explicit ManualClock(std::int64_t millis = 1'700'000'000'000) : now(millis) {}
    sdk::WallClock Clock() {
        return [this] { return now; };
    }
    std::int64_t now;
};

class LogRecorder {
  public:
    sdk::Logger Logger() {
        return [this](int level, std::string_view message) {
            std::lock_guard lock(mutex);
            lines.emplace_back(level, std::string(message));
        };
    }

    /// Whether a line of `level` contains every fragment.
    bool Has(sdk::LogLevel level, std::initializer_list<std::string_view> fragments) const {
        std::lock_guard lock(mutex);
        for (const auto& [l, text] : lines) {
            if (l != static_cast<int>(level)) continue;
            bool all = true;
            for (auto f : fragments)
                all = all && text.find(f) != std::string::npos;
            if (all) return true;
        }
        return false;
    }

    int Count(sdk::LogLevel level) const {
        std::lock_guard lock(mutex);
        int n = 0;
        for (const auto& line : lines)
            n += line.first == static_cast<int>(level);
        return n;
    }

    std::string All() const {
        std::lock_guard lock(mutex);
        std::string all;
        for (const auto& line : lines)
            all += line.second + "\n";
        return all;
    }

  private:
    mutable std::mutex mutex;
    std::vector<std::pair<int, std::string>> lines;
};

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "spire-sdk-test-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    void Write(const std::string& name, const std::string& text) const { std::ofstream(path / name) << text; }
    std::string Read(const std::string& name) const {
        std::ifstream in(path / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> ReadLines(const std::string& name) const {
        std::vector<std::string> lines;
        std::ifstream in(path / name);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::filesystem::path path;
};

/// Everything a stand-in needs, wired to the doubles above.
struct Harness {
    ManualExecutor executor;
    ManualClock clock;
    LogRecorder log;
    TempDir dir;

    sdk::Context Context() {
        return sdk::Context{executor.Executor(), log.Logger(), dir.path, clock.Clock()};
    }
};

} // namespace sdktest
