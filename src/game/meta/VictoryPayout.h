#pragma once
// The coins a victory pays: a fixed base, and a bonus for watching a rewarded advertisement drawn from
// 300 to 400.
#include <string>

namespace VictoryPayout {

inline constexpr int kBaseCoins = 100;

/// The bonus for a draw `r` from [3, 4]: r x 100 cut toward zero.
int RewardFor(float r);

/// "+100", "+347": the texts of the panel's coin labels.
std::string CoinText(int coins);

} // namespace VictoryPayout
