// The shared JSON rules: parsing never throws, and a number taken exactly dumps and reads back the same.
#include "FuzzSupport.h"
#include "base/OutsideData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json root;
    std::string error;
    if (!base::Guarded("fuzz.json", &error, [&] { root = base::ParseJson(fuzz::Text(data, size)); })) {
        FUZZ_CHECK(error.rfind("fuzz.json: ", 0) == 0);
        return 0;
    }
    const std::string text = root.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    nlohmann::json again;
    FUZZ_CHECK(base::Guarded("dump", &error, [&] { again = base::ParseJson(text); }));
    if (auto n = base::ExactInt<int>(root)) FUZZ_CHECK(base::ExactInt<int>(again) == n);
    if (auto n = base::ExactInt<std::int64_t>(root)) FUZZ_CHECK(base::ExactInt<std::int64_t>(again) == n);
    return 0;
}
