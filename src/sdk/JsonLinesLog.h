#pragma once
// An append-only event file of one JSON object per line, each numbered by "seq" in call order. The
// numbering carries on from the last line already in the file, so several runs read as one history.
// Every line is also kept in memory and shown to an optional listener. Safe to call from any thread.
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

    JsonLinesLog(std::filesystem::path file, Logger logger);

    /// Writes {"seq": N, ...fields} and returns N. A file that cannot be written is reported once; the
    /// line is still kept in memory.
    std::int64_t Append(const nlohmann::ordered_json& fields);

    std::vector<std::string> Lines() const;
    const std::filesystem::path& File() const { return file; }
    /// Called with each new line, under the log's lock: it must not write to this log.
    void SetListener(Listener listener);

  private:
    std::filesystem::path file;
    Logger logger;
    mutable std::mutex mutex;
    std::int64_t lastSeq = 0;
    bool needsNewline = false; // the file's last line was cut short (a crash mid-write)
    bool reportedFailure = false;
    std::vector<std::string> lines;
    Listener listener;
};

} // namespace sdk
