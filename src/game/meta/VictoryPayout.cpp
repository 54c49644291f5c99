/*
 * Turns a bonus draw into whole coins, and coins into label text.
 */
#include "game/meta/VictoryPayout.h"

namespace VictoryPayout {

int RewardFor(float r) {
    return static_cast<int>(r * 100.0f);
}

std::string CoinText(int coins) {
    return "+" + std::to_string(coins);
}

} // namespace VictoryPayout
