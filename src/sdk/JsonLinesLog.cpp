#include "sdk/JsonLinesLog.h"

#include "sdk/SdkFiles.h"

#include <fstream>

namespace sdk {
namespace {

// Reads the end of the file only: the history may be long, the last number is all we need.
void ReadTail(const std::filesystem::path& file, std::int64_t& lastSeq, bool& needsNewline) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size <= 0) return;
    std::streamoff start = size > 65536 ? size - 65536 : 0;
    in.seekg(start);
    std::string tail(static_cast<std::size_t>(size - start), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    needsNewline = tail.back() != '\n';
    std::size_t end = tail.size();
    while (end > 0) {
        std::size_t begin = tail.rfind('\n', end - 1);
        begin = begin == std::string::npos ? 0 : begin + 1;
        auto parsed = nlohmann::json::parse(tail.begin() + static_cast<std::ptrdiff_t>(begin),
                                            tail.begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
        if (parsed.is_object() && parsed.contains("seq") && parsed["seq"].is_number_integer()) {
            lastSeq = parsed["seq"].get<std::int64_t>();
            return;
        }
        if (begin == 0) return;
        end = begin - 1;
    }
}

} // namespace

JsonLinesLog::JsonLinesLog(std::filesystem::path f, Logger l) : file(std::move(f)), logger(std::move(l)) {
    ReadTail(file, lastSeq, needsNewline);
}

std::int64_t JsonLinesLog::Append(const nlohmann::ordered_json& fields) {
    std::lock_guard lock(mutex);
    nlohmann::ordered_json record;
    record["seq"] = ++lastSeq;
    for (const auto& [key, value] : fields.items())
        record[key] = value;
    // Invalid UTF-8 in a name is written with replacement characters rather than dropping the line.
    std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string error;
    if (AppendToFile(file, (needsNewline ? "\n" : "") + line + "\n", &error)) {
        needsNewline = false;
    } else if (!reportedFailure) {
        reportedFailure = true;
        if (logger) logger(static_cast<int>(LogLevel::Error), "sdk: cannot record events: " + error);
    }
    lines.push_back(line);
    if (listener) listener(line);
    return lastSeq;
}

std::vector<std::string> JsonLinesLog::Lines() const {
    std::lock_guard lock(mutex);
    return lines;
}

void JsonLinesLog::SetListener(Listener l) {
    std::lock_guard lock(mutex);
    listener = std::move(l);
}

} // namespace sdk
