#pragma once
// Decoration category: picks which item-in-use number and which owned list a decor operation touches.
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

enum class EDecor : std::int32_t {
    WALL = 0,
    CHAIR = 1,
    STATUE = 2,
    WALL_HANGING = 3,
    PLAYER = 4, // outfits
};

/// Names as they appear in content tables, for `Extension::ParseEnum`.
inline constexpr std::array<std::pair<std::string_view, EDecor>, 5> EDecorNames{{
    {"WALL", EDecor::WALL},
    {"CHAIR", EDecor::CHAIR},
    {"STATUE", EDecor::STATUE},
    {"WALL_HANGING", EDecor::WALL_HANGING},
    {"PLAYER", EDecor::PLAYER},
}};
