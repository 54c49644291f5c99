// Sound patches: any text is read as a patch or refused with a message naming the file.
#include "FuzzSupport.h"
#include "engine/audio/Synth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    std::string error;
    auto patch = engine::ParsePatch(fuzz::Text(data, size), "fuzz", &error);
    FUZZ_CHECK(patch || error.rfind("fuzz: ", 0) == 0);
    return 0;
}
