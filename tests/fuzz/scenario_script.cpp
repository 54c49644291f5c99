// spire-sim's scenario scripts: any text is parsed or refused with a message, never an exception.
#include "FuzzSupport.h"
#include "game/scenario/ScenarioScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    std::string error;
    auto commands = ParseScenarioScript(std::string(fuzz::Text(data, size)), "fuzz.txt", error);
    FUZZ_CHECK(commands || !error.empty());
    return 0;
}
