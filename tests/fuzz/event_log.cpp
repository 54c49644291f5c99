// The tail of an event file: whatever the file ends with, the next number is in range, and a second
// run carries on from it.
#include "FuzzSupport.h"
#include "sdk/JsonLinesLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = fuzz::Put("analytics.jsonl", data, size);
    std::error_code ec;
    std::filesystem::remove(file.string() + ".1", ec);
    std::int64_t seq = 0;
    {
        sdk::JsonLinesLog log(file, {});
        seq = log.Append({{"type", "probe"}});
    }
    FUZZ_CHECK(seq >= 1 && seq <= sdk::JsonLinesLog::kMaxSeq);
    sdk::JsonLinesLog again(file, {});
    const std::int64_t next = again.Append({{"type", "probe"}});
    FUZZ_CHECK(next == seq + 1 || (seq == sdk::JsonLinesLog::kMaxSeq && next == 1));
    return 0;
}
