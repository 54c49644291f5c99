/*
 * Turns record values into text for failure messages and gives tests the bytes of a fixture and
 * the path of the save file. The functions are inline because more than one test source includes
 * them.
 */
#pragma once
// Helpers for tests of the player's record and its file: readable failure output, fixture loading.
#include "game/core/PlayerData.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlayerData, here the global one. Lists come out as "[1,2]", empty ones as "[]".
inline void PrintTo(const PlayerData::Values& v, std::ostream* os) {
    auto list = [&](const std::vector<std::int32_t>& l) {
        *os << '[';
        for (std::size_t i = 0; i < l.size(); ++i)
            *os << (i ? "," : "") << l[i];
        *os << ']';
    };
    *os << "{coin " << v.coin << ", level " << v.currentLevelId << ", skin " << v.currentSkin << ", wall "
        << v.wall << ", chair " << v.chair << ", hanging " << v.wallHanging << ", statue " << v.statue
        << ", skins ";
    list(v.boughtSkins);
    *os << ", walls ";
    list(v.boughtWalls);
    *os << ", chairs ";
    list(v.boughtChairs);
    *os << ", hangings ";
    list(v.boughtWallHangings);
    *os << ", statues ";
    list(v.boughtStatues);
    *os << '}';
}

inline std::vector<std::uint8_t> ReadFixture(const std::string& name) {
    std::ifstream in(std::string(SPIRE_FIXTURES) + "/save/" + name, std::ios::binary);
    // An ASSERT cannot be used in a function that returns a value, so a missing fixture is
    // recorded as a failure and the caller goes on with an empty vector.
    EXPECT_TRUE(in.good()) << "missing fixture " << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

/// Where the game keeps the record in a test's data directory.
inline std::filesystem::path SaveFileIn(const spire_test::TempDataDirectory& dir) {
    return dir.Path() / "player_data.tvt";
}
