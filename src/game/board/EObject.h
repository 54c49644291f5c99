#pragma once
// Kind of a block's occupant. Level records store these numbers, so the values never change.
#include <cstdint>
#include <string_view>

enum class EObject : std::int32_t {
    Monster = 0,
    Player = 1,
    Sword = 2,
    Axe = 3,
    Fruit = 4,
    Wall = 5,
    Trap = 6,
    Empty = 7,
    RescueTarget = 8,
    Healer = 9,
    Bow = 10,
    Shield = 11,
    Glove = 12,
    Stick = 13,
};

inline constexpr std::int32_t kFirstEObject = 0;
inline constexpr std::int32_t kLastEObject = 13;

/// The enumerator's name ("Monster", "RescueTarget", ...); "?" for a value outside the kinds.
std::string_view EObjectName(EObject kind);
