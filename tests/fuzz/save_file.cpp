// The save file reader: any bytes are refused or read; a record that reads and passes the range check
// writes back to a stream that reads as the same record.
#include "FuzzSupport.h"
#include "game/core/NrbfCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    auto record = NrbfCodec::Read({data, size});
    if (!record || !PlayerData::CheckRanges(*record)) return 0;
    FUZZ_CHECK(record->coin >= 0);
    const auto again = NrbfCodec::Read(NrbfCodec::Write(*record));
    FUZZ_CHECK(again && *again == *record);
    return 0;
}
