#include "game/characters/SlotObjectNumbers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace SlotObjectNumbers {

namespace {

// Level records and fights keep numbers in 32 bits; sums are taken wider and held at the ends of the range
// rather than wrapping round.
int Saturate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
}

// Truncation toward zero that stays defined for numbers beyond the integer range.
int TruncateFloat(float v) {
    if (std::isnan(v)) return 0;
    if (v <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    if (v >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(v);
}

} // namespace

long long Strength(int damage, int shield) {
    return std::llabs(static_cast<long long>(damage)) + shield;
}

int PercentOf(float ratio, int power) {
    return TruncateFloat(ratio * static_cast<float>(power));
}

std::string PercentText(float ratio) {
    std::string text = ratio > 0 ? "+" : "";
    text += std::to_string(TruncateFloat(ratio * 100.0f));
    text += '%';
    return text;
}

std::string DamageLabel(int damage, float ratio) {
    return damage != 0 ? std::to_string(damage) : PercentText(ratio);
}

std::string ShieldLabel(int shield) {
    return "+" + std::to_string(shield);
}

int ApplyDamage(int& damage, int shield, int amount) {
    if (amount < 0) amount = Saturate(std::min<long long>(static_cast<long long>(amount) + shield, 0));
    if (damage >= 0)
        damage = Saturate(std::max<long long>(static_cast<long long>(damage) + amount, 0));
    else
        damage = Saturate(std::min<long long>(static_cast<long long>(damage) - amount, 0));
    return amount;
}

int ApplyShield(int shield, int amount) {
    return Saturate(std::max<long long>(static_cast<long long>(shield) + amount, 0));
}

} // namespace SlotObjectNumbers
