#pragma once
// The save file's encoding: the player's record as an MS-NRBF stream laid out byte for byte the way .NET's
// BinaryFormatter writes the class, and a strict reader for any conforming stream of that class.
#include "game/core/PlayerData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

/// What is wrong with a stream and where: `offset` is the byte at which the faulty field starts.
struct NrbfError {
    std::size_t offset = 0;
    std::string message;

    /// "at byte 123: message"
    std::string Text() const;
};

class NrbfCodec {
  public:
    /// The stream BinaryFormatter writes for this record when every list was built by appending: library
    /// "Assembly-CSharp, ...", class "PlayerData", lists with .NET's growth capacities (0 when empty, else
    /// 4, 8, 16, ...) and a modification count equal to their size, empty lists sharing one array.
    static std::vector<std::uint8_t> Write(const PlayerData::Values& record);

    /// Reads a whole stream. Accepts what conforming writers produce: any library and namespace, members in
    /// any order (matched by name), class layouts repeated by reference, the type-less record kinds, objects
    /// written inline or referenced before or after they appear, arrays shared between lists, spare list
    /// capacity, and a null list (read as empty). Anything else, including a stream cut short or followed by
    /// extra bytes, is refused with the fault and its byte offset; nothing is allocated beyond what the
    /// remaining bytes can hold.
    static std::optional<PlayerData::Values> Read(std::span<const std::uint8_t> bytes,
                                                  NrbfError* error = nullptr);
};
