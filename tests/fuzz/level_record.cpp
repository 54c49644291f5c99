// The level record reader: any text is refused with a message or read into a record within the ranges a
// level may hold, with exactly one hero.
#include "FuzzSupport.h"
#include "game/board/LevelData.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Scratch();
    std::string error;
    auto level = ParseLevelData(fuzz::Text(data, size), "fuzz.json", &error);
    if (!level) {
        FUZZ_CHECK(error.rfind("level record fuzz.json: ", 0) == 0);
        return 0;
    }
    int heroes = 0;
    FUZZ_CHECK(!level->rowDatas.empty() && !level->rowDatas.front().slotDatas.empty());
    for (const auto& row : level->rowDatas)
        for (const auto& slot : row.slotDatas) {
            heroes += slot.characterType == EObject::Player;
            FUZZ_CHECK(std::abs(slot.startYOffset) <= LevelRanges::kOffset);
            FUZZ_CHECK(std::abs(slot.damage) <= LevelRanges::kPower && slot.shield >= 0);
        }
    FUZZ_CHECK(heroes == 1);
    return 0;
}
