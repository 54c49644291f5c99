// Skeleton files: any text is loaded as skeleton data or refused with a message naming the file.
#include "FuzzSupport.h"
#include "engine/anim/SkeletonJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    std::string error;
    auto skeleton = engine::SkeletonJson::Parse(fuzz::Text(data, size), "fuzz.json", &error);
    FUZZ_CHECK(skeleton || error.rfind("fuzz.json: ", 0) == 0);
    return 0;
}
