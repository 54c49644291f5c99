#pragma once
// An append-only event file of one JSON object per line, each numbered by "seq" in call order. The
// numbering carries on from the last line already in the file, so several runs read as one history.
// In memory the log holds only the next number and the open file, however long the game runs; past
// kRotateBytes the file is renamed to "<file>.1" (replacing the previous one) and a new file begins, with
// the numbering carrying on. Each new line is also shown to an optional listener. Safe to call from any
// thread.
#include "sdk/SdkContext.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sdk {

class JsonLinesLog {
  public:
    using Listener = std::function<void(const std::string& line)>;
    /// Size past which the file is rotated.
    static constexpr std::int64_t kRotateBytes = 4 << 20;
    /// Numbers run from 1 to this, the largest integer every JSON reader holds exactly. A file whose last
    /// number lies outside 0..kMaxSeq holds no history of ours: it is rotated aside and numbering restarts.
    static constexpr std::int64_t kMaxSeq = (std::int64_t{1} << 53) - 1;

    JsonLinesLog(std::filesystem::path file, Logger logger, std::int64_t rotateBytes = kRotateBytes);
    ~JsonLinesLog();
    JsonLinesLog(const JsonLinesLog&) = delete;
    JsonLinesLog& operator=(const JsonLinesLog&) = delete;

    /// Writes {"seq": N, ...fields} and returns N. A file that cannot be written is reported once.
    std::int64_t Append(const nlohmann::ordered_json& fields);

    /// The lines this run wrote, read back from the file (since its last rotation). Meant for tests and
    /// tools: the log itself keeps none of them.
    std::vector<std::string> Lines() const;
    const std::filesystem::path& File() const { return file; }
    /// Called with each new line, under the log's lock: it must not write to this log.
    void SetListener(Listener listener);

  private:
    bool Open();
    void Rotate(const std::string& why);

    std::filesystem::path file;
    Logger logger;
    mutable std::mutex mutex;
    int fd = -1;
    std::int64_t rotateBytes;
    std::int64_t size = 0;     ///< bytes in the file
    std::int64_t runStart = 0; ///< where this run's lines begin
    std::int64_t lastSeq = 0;
    bool needsNewline = false; // the file's last line was cut short (a crash mid-write)
    bool reportedFailure = false;
    Listener listener;
};

} // namespace sdk
