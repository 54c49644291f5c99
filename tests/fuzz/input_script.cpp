// Input scripts (--script): any text is parsed or refused with its line; every number parsed is finite
// and every scene index fits an int.
#include "FuzzSupport.h"
#include "engine/input/Script.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    std::string error;
    auto script = engine::ParseScript(std::string(fuzz::Text(data, size)), "fuzz.txt", error);
    if (!script) {
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0);
        return 0;
    }
    for (const auto& c : script->commands) {
        for (float n : c.numbers)
            FUZZ_CHECK(std::isfinite(n));
        if (c.kind == engine::ScriptCommand::Kind::ExpectScene)
            FUZZ_CHECK(c.numbers[0] >= 0 && c.numbers[0] <= engine::kMaxSceneIndex);
    }
    return 0;
}
