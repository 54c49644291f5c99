/*
 * Checks the byte format of the player's save, then the files that hold it. The codec tests
 * compare reads and writes with fixtures, pin the offsets of a fresh record, and feed in streams
 * built or damaged by hand, where a refusal has to name the fault and its byte offset. The later
 * tests go through SaveLoadSystem in a temporary data directory: saving, loading, recovery from
 * damage, range checks and failing writes. Fixtures[1], the varied record, is used by index in
 * both halves, so its place in the table matters.
 */
#include "engine/io/Log.h"
#include "game/core/NrbfCodec.h"
#include "game/core/SaveLoadSystem.h"

#include "game/core/RecordTestSupport.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Values = PlayerData::Values;

constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();

// What each fixture holds (see tests/fixtures/save/README.txt), and whether the formatter's choices for it
// are the ones a record built by appending gets, so that our writer must produce the same bytes.
struct Fixture {
    const char* file;
    Values values;
    bool sameBytes;
};

// Members not named in an entry keep their defaults, and the named ones have to follow the order
// of declaration in Values, as C++ requires of designated initializers.
const Fixture Fixtures[] = {
    {"fresh.tvt", {}, true},
    {"varied.tvt",
     {.coin = Max,
      .currentLevelId = 119,
      .currentSkin = 3,
      .wall = -1,
      .chair = 2,
      .wallHanging = Min,
      .statue = 65536,
      .boughtSkins = {0, 3, 7, 1, 2},
      .boughtWalls = {1},
      .boughtChairs = {},
      .boughtWallHangings = {-4, Max, Min, 9},
      .boughtStatues = {1, 2, 3, 4, 5, 6, 7, 8, 1000000}},
     true},
    {"one-chair.tvt", {.coin = 150, .currentLevelId = 4, .chair = 2, .boughtChairs = {2}}, true},
    {"skipped-ids.tvt", {.boughtWalls = {1}, .boughtWallHangings = {1}}, true},
    {"spare-capacity.tvt",
     {.coin = 500, .currentLevelId = 12, .boughtChairs = {2, -5, 300}, .boughtWallHangings = {4, 5, 6, 7}},
     false},
    {"types-when-needed.tvt",
     {.coin = 1234, .currentLevelId = 7, .boughtSkins = {2}, .boughtWalls = {1, 2, 3, 4, 5}},
     false},
    {"null-list.tvt", {.coin = 40, .boughtStatues = {3}}, false},
    {"shared-list.tvt", {.coin = 7, .boughtWalls = {5, 6}, .boughtChairs = {5, 6}}, false},
    {"reordered-members.tvt",
     {.coin = 950,
      .currentLevelId = 33,
      .currentSkin = 1,
      .wall = 2,
      .chair = 3,
      .wallHanging = 4,
      .statue = 5,
      .boughtSkins = {1},
      .boughtWalls = {2, 4},
      .boughtChairs = {3},
      .boughtWallHangings = {4},
      .boughtStatues = {5, 6}},
     false},
};

std::optional<Values> Read(const Bytes& bytes, NrbfError* error = nullptr) {
    return NrbfCodec::Read(bytes, error);
}

// Writes the value in little-endian order: 300 is 0x12C and becomes 2C 01 00 00. The unsigned copy
// gives negative numbers their two's complement bytes, so -1 becomes four times FF. A position too
// near the end makes at() throw instead of writing outside the vector.
void PutI32(Bytes& bytes, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        bytes.at(at + i) = static_cast<std::uint8_t>(u >> (8 * i));
}

// Builds streams by hand for the cases the formatter itself never writes.
struct Stream {
    Bytes bytes;
    // The appending methods return the stream itself, so a record can be written as one chain in
    // the order of its bytes.
    Stream& U8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Stream& I32(std::int32_t v) {
        // Makes room first, because PutI32 only overwrites bytes that exist.
        bytes.resize(bytes.size() + 4);
        PutI32(bytes, bytes.size() - 4, v);
        return *this;
    }
    Stream& Text(std::string_view s) {
        // One byte can state a length of up to 127; from 128 on the top bit would announce a
        // further length byte. The longest name used here has 59 characters.
        U8(static_cast<std::uint8_t>(s.size())); // short names only
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    // Record type 0, root object 1, header id -1, then format version 1.0. That is 1 + 4 * 4 = 17
    // bytes, so the next record starts at 0x11.
    Stream& Header() { return U8(0).I32(1).I32(-1).I32(1).I32(0); }
};

TEST(SaveFileTest, ReadsEveryFormatterFixtureExactly) {
    for (const Fixture& f : Fixtures) {
        NrbfError error;
        const std::optional<Values> read = Read(ReadFixture(f.file), &error);
        // Has to be an ASSERT: the next line dereferences the result.
        ASSERT_TRUE(read.has_value()) << f.file << ": " << error.Text();
        EXPECT_EQ(*read, f.values) << f.file;
    }
}

TEST(SaveFileTest, WritesTheSameBytesAsTheFormatter) {
    for (const Fixture& f : Fixtures) {
        // The remaining fixtures hold the same kind of values in a form our writer does not
        // choose, such as arrays with spare room, so they are only read.
        if (f.sameBytes) {
            EXPECT_EQ(NrbfCodec::Write(f.values), ReadFixture(f.file)) << f.file;
        }
    }
}

TEST(SaveFileTest, FreshRecordHasTheDocumentedLayout) {
    const Bytes bytes = NrbfCodec::Write({});
    // Also guards the indexing below: the last offset, 0x4CF, is byte 1231, the end record of a
    // single byte.
    ASSERT_EQ(bytes.size(), 1232u);
    const struct {
        std::size_t offset;
        std::uint8_t recordType;
    } records[] = {
        {0x000, 0x00}, {0x011, 0x0C}, {0x05D, 0x05}, {0x3A3, 0x09}, {0x3BC, 0x04}, {0x46D, 0x01},
        {0x483, 0x01}, {0x499, 0x01}, {0x4AF, 0x01}, {0x4C5, 0x0F}, {0x4CF, 0x0B},
    };
    for (const auto& r : records)
        EXPECT_EQ(bytes[r.offset], r.recordType) << "at " << r.offset;
    // Every list of a fresh record points at the one shared empty array, id 8.
    for (std::size_t values : {0x460u, 0x476u, 0x48Cu, 0x4A2u, 0x4B8u}) {
        // A reference (type 9) with id 8 takes five bytes, followed by four for the size and four
        // for the version, both 0. Each of the four short list records puts 9 bytes in front of
        // these 13, hence the distance of 0x16 between the offsets.
        const Bytes expected{0x09, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin() + values)) << "at " << values;
    }
}

TEST(SaveFileTest, RoundTripKeepsEveryMemberInOrder) {
    std::vector<Values> records{
        {},
        Fixtures[1].values,
        {.coin = 1, .boughtStatues = {Min, 0, Max}},
    };
    Values big{.coin = 123456, .currentLevelId = 999};
    for (std::int32_t i = 0; i < 1000; ++i) {
        // Runs from -500000 at i = 0 to 7411081 at i = 999 and turns positive at i = 64, so both
        // signs and differing bytes occur. The hangings count down from 99 to 0, so a list that
        // got sorted on the way would show.
        big.boughtSkins.push_back(i * 7919 - 500000);
        if (i < 100) big.boughtWallHangings.push_back(99 - i);
    }
    records.push_back(big);
    for (const Values& r : records) {
        const Bytes bytes = NrbfCodec::Write(r);
        NrbfError error;
        const std::optional<Values> back = Read(bytes, &error);
        ASSERT_TRUE(back.has_value()) << error.Text();
        EXPECT_EQ(*back, r);
        // Writing the result again must give identical bytes, which catches differences that
        // comparing the values would not show.
        EXPECT_EQ(NrbfCodec::Write(*back), bytes);
    }
}

TEST(SaveFileTest, ReadsTheShortLibraryNameOfOlderWriters) {
    // Older class libraries name the assembly without version, culture and key.
    Bytes bytes = ReadFixture("varied.tvt");
    const std::string full = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
    const std::string simple = "Assembly-CSharp";
    // The library record starts at 0x11 with its type and a four-byte id, which puts the length of
    // the name at 0x16 and its text at 0x17. The assertion makes sure of that before bytes are cut
    // out.
    ASSERT_EQ(bytes[0x16], full.size());
    // Removes the 55 characters after the simple name, 70 less 15, and the length byte follows.
    // Nothing else needs adjusting, since references in the stream are object ids and not
    // positions.
    bytes.erase(bytes.begin() + 0x17 + simple.size(), bytes.begin() + 0x17 + full.size());
    bytes[0x16] = static_cast<std::uint8_t>(simple.size());
    NrbfError error;
    const std::optional<Values> read = Read(bytes, &error);
    ASSERT_TRUE(read.has_value()) << error.Text();
    EXPECT_EQ(*read, Fixtures[1].values);
}

// Writes everything up to the first list of a player record, so the caller continues with the five
// list values. The order is fixed: the header, library 2, the class with its member names, one
// type kind per member, the extra type information, the library id, and the seven numbers 1 to 7.
Stream RecordClassHead(std::int32_t listBinaryType) {
    Stream s;
    s.Header().U8(12).I32(2).Text("Game");
    s.U8(5).I32(1).Text("PlayerData").I32(12);
    for (const char* m :
         {"coin", "currentLevelId", "currentSkin", "wall", "chair", "wallHanging", "statue", "boughtSkins",
          "boughtWalls", "boughtChairs", "boughtWallHangings", "boughtStatues"})
        s.Text(m);
    for (int i = 0; i < 7; ++i)
        s.U8(0);
    for (int i = 0; i < 5; ++i)
        s.U8(static_cast<std::uint8_t>(listBinaryType));
    for (int i = 0; i < 7; ++i)
        s.U8(8);
    for (int i = 0; i < 5; ++i) {
        s.Text("System.Collections.Generic.List`1[[System.Int32, mscorlib]]");
        // Kind 4 is a class of a named library, so the library id has to follow the class name;
        // leaving it out would shift all that comes after.
        if (listBinaryType == 4) s.I32(2);
    }
    s.I32(2);
    for (int i = 0; i < 7; ++i)
        s.I32(i + 1);
    return s;
}

TEST(SaveFileTest, ReadsObjectsWrittenInPlaceAndNullArrays) {
    // Lists and arrays may stand where a reference would; a list declared as a class of a named library.
    Stream s = RecordClassHead(4);
    s.U8(4).I32(3).Text("System.Collections.Generic.List`1[[System.Int32, mscorlib]]").I32(3);
    // The size comes before the array here, while a fresh record starts with the array, so the
    // reader must match list members by name. The kinds 0, 7, 0 stand for number, array of
    // numbers, number, and each 8 means Int32.
    s.Text("_size").Text("_items").Text("_version").U8(0).U8(7).U8(0).U8(8).U8(8).U8(8);
    s.I32(2).U8(15).I32(4).I32(3).U8(8).I32(70).I32(80).I32(90).I32(2); // [70, 80], capacity 3
    s.U8(10);                                                           // boughtWalls null
    // Type 1 reuses the layout of object 3, so only the values follow, in that same order: size 0,
    // no array, version 0.
    s.U8(1).I32(5).I32(3).I32(0).U8(10).I32(0);                         // a list without an array
    s.U8(9).I32(6).U8(9).I32(3);                                        // forward and repeated references
    // Object 6 was referred to before it appears here. Its size is 1, so it takes only the 70 from
    // the three numbers in array 4.
    s.U8(1).I32(6).I32(3).I32(1).U8(9).I32(4).I32(0);                   // shares array 4
    s.U8(11);
    NrbfError error;
    const std::optional<Values> read = Read(s.bytes, &error);
    ASSERT_TRUE(read.has_value()) << error.Text();
    const Values expected{.coin = 1,
                          .currentLevelId = 2,
                          .currentSkin = 3,
                          .wall = 4,
                          .chair = 5,
                          .wallHanging = 6,
                          .statue = 7,
                          .boughtSkins = {70, 80},
                          .boughtWalls = {},
                          .boughtChairs = {},
                          .boughtWallHangings = {70},
                          .boughtStatues = {70, 80}};
    EXPECT_EQ(*read, expected);
}

TEST(SaveFileTest, TruncatedAtEveryLengthFailsCleanly) {
    for (const char* file : {"fresh.tvt", "varied.tvt", "types-when-needed.tvt", "reordered-members.tvt"}) {
        const Bytes whole = ReadFixture(file);
        // Stops one byte short of the whole file. Even that cut must fail, because the end record
        // is then missing.
        for (std::size_t length = 0; length < whole.size(); ++length) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            NrbfError error;
            ASSERT_FALSE(Read(cut, &error).has_value()) << file << " cut at " << length;
            // The fault may lie at the very end of the data, but never beyond it.
            EXPECT_LE(error.offset, length) << file;
            EXPECT_FALSE(error.message.empty());
        }
    }
}

TEST(SaveFileTest, MalformedStreamsAreRefusedWithTheFaultAndItsOffset) {
    // Offsets are those of the fresh record's layout (see FreshRecordHasTheDocumentedLayout).
    const Bytes fresh = NrbfCodec::Write({});
    // Overwrites bytes in a copy without changing its length, so the offsets of the fresh record
    // hold for each case.
    const auto at = [&](std::size_t offset, std::initializer_list<std::uint8_t> replacement) {
        Bytes b = fresh;
        std::copy(replacement.begin(), replacement.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
        return b;
    };
    // Used for ids, counts and lengths, which are four bytes wide.
    const auto i32At = [&](std::size_t offset, std::int32_t v) {
        Bytes b = fresh;
        PutI32(b, offset, v);
        return b;
    };
    // The first list class name, after its length byte at 0x108, up to "Int32".
    const std::size_t firstListName =
        0x109 + std::string_view("System.Collections.Generic.List`1[[System.").size();
    Bytes trailing = fresh;
    trailing.push_back(0);

    const struct {
        const char* what;
        Bytes bytes;
        // Mostly where the faulty item begins, not where the reader noticed it. The changed id at
        // 0x3A4, for example, is reported at 0x3A3, the start of its reference, and a wrong
        // character at 0x63 at 0x62, the length byte of the name.
        std::size_t offset;
        // Only a part of the message is given. Its numbers follow from the bytes: FA is 122 plus a
        // continuation bit, and the 'P' after it (80) counts 128 times, so 80 * 128 + 122 = 10362.
        // The largest array length times four bytes is 8589934588, with just the end record left
        // after the array's head.
        const char* message;
    } cases[] = {
        {"not a stream", at(0, {0x01}), 0, "first record has type 1"},
        {"format version", i32At(9, 2), 9, "stream format 2.0"},
        {"unknown root", i32At(1, 77), 1, "root object 77 is not in the stream"},
        {"root is a list", i32At(1, 3), 0x3BC, "root object 3 is not a player record"},
        {"class name", at(0x63, {'Q'}), 0x62, "unexpected class \"QlayerData\""},
        {"long class name", at(0x62, {0xFA}), 0x62, "a class name claims 10362 bytes"},
        {"huge member count", i32At(0x6D, Max), 0x6D, "member count 2147483647 exceeds"},
        {"missing member", i32At(0x6D, 11), 0x6D, "lacks member \"boughtStatues\""},
        {"unknown member", at(0x72, {'x'}), 0x71, "has no member \"xoin\""},
        {"repeated member", at(0x76, {0x04, 'c', 'o', 'i', 'n'}), 0x76, "member \"coin\" appears twice"},
        {"string member", at(0xF5, {1}), 0xF5, "member \"coin\" is declared as String, expected Int32"},
        {"Int64 member", at(0x101, {9}), 0x101, "\"coin\" is declared as primitive type 9, expected Int32"},
        {"list of Int64", at(firstListName, {'I', 'n', 't', '6', '4'}), 0x108,
         "\"boughtSkins\" is declared as class"},
        {"unknown type kind", at(0xF6, {9}), 0xF6, "unknown type kind 9"},
        {"undeclared library", i32At(0x383, 5), 0x383, "library id 5 is not declared"},
        {"list member is an array", i32At(0x3A4, 8), 0x3A3,
         "boughtSkins refers to object 8, which is not a list"},
        {"dangling reference", i32At(0x3A4, 99), 0x3A3, "refers to object 99, which is not in the stream"},
        {"string for a list", at(0x3A3, {6}), 0x3A3, "record type 6 where a list of Int32"},
        {"unsupported record", at(0x3BC, {7}), 0x3BC, "unexpected record type 7"},
        {"items are a list", i32At(0x461, 4), 0x460,
         "list 3 refers to object 4, which is not an Int32 array"},
        {"size beyond array", i32At(0x465, 1), 0x465, "list 3 has size 1 but its array holds 0 items"},
        {"negative size", i32At(0x465, -1), 0x465, "list 3 has size -1"},
        {"unknown layout", i32At(0x472, 9), 0x472, "class layout of object 9 has not appeared before"},
        {"repeated object id", i32At(0x46E, 3), 0x46E, "object id 3 is used twice"},
        {"huge array", i32At(0x4CA, Max), 0x4CA,
         "array length 2147483647 needs 8589934588 bytes but only 1 are left"},
        {"negative array", i32At(0x4CA, Min), 0x4CA, "negative array length -2147483648"},
        {"Int64 array", at(0x4CE, {9}), 0x4CE, "array elements of primitive type 9"},
        {"bytes after the end", trailing, 1232, "1 bytes follow the end of the stream"},
    };
    for (const auto& c : cases) {
        NrbfError error;
        EXPECT_FALSE(Read(c.bytes, &error).has_value()) << c.what;
        // Checked apart from the text, since the right message at the wrong place would still
        // mislead whoever examines a damaged file.
        EXPECT_EQ(error.offset, c.offset) << c.what << ": " << error.Text();
        EXPECT_NE(error.message.find(c.message), std::string::npos) << c.what << ": " << error.Text();
    }
}

TEST(SaveFileTest, HugeDeclaredLengthInATinyFileFailsBeforeAllocating) {
    for (std::int32_t length : {Max, Min}) {
        Stream s;
        s.Header().U8(15).I32(8).I32(length).U8(8);
        // The length sits at 17 + 1 + 4 = 22 and the array's head ends at 27, which leaves 23 of
        // the 50 bytes. The reader has to compare the declared length with that rest before it
        // reserves memory.
        s.bytes.resize(50, 0);
        NrbfError error;
        ASSERT_FALSE(Read(s.bytes, &error).has_value());
        EXPECT_EQ(error.offset, 22u) << error.Text();
        const char* expected = length < 0 ? "negative array length" : "only 23 are left";
        EXPECT_NE(error.message.find(expected), std::string::npos) << error.Text();
    }
}

TEST(SaveFileTest, DamagedBytesNeverCrashTheReader) {
    const Bytes original = ReadFixture("varied.tvt");
    int refused = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        // The sum is cut back to one byte, so FF plus one becomes 00.
        for (std::uint8_t v : {std::uint8_t(0x00), std::uint8_t(0xFF), std::uint8_t(original[i] + 1)}) {
            if (v == original[i]) continue;
            Bytes damaged = original;
            damaged[i] = v;
            NrbfError error;
            // A successful read is no failure here: a changed byte inside a number, say the coins,
            // gives another valid record. Only a refusal has to come with a message and an offset
            // within the data.
            if (!Read(damaged, &error)) {
                ++refused;
                EXPECT_LE(error.offset, damaged.size());
                EXPECT_FALSE(error.message.empty());
            }
        }
    }
    EXPECT_GT(refused, 0);
}

// ---------------------------------------------------------------------------------------------------------
// The file in the data directory

TEST(SaveFileTest, SaveAndLoadThroughTheDataDirectory) {
    spire_test::TempDataDirectory dir;
    EXPECT_FALSE(SaveLoadSystem::HasKey("player_data"));
    const PlayerData record(Fixtures[1].values);
    ASSERT_TRUE(SaveLoadSystem::Save(record, "player_data"));
    EXPECT_TRUE(SaveLoadSystem::HasKey("player_data"));
    EXPECT_EQ(SaveLoadSystem::PathFor("player_data"), dir.Path() / "player_data.tvt");

    std::ifstream in(SaveFileIn(dir), std::ios::binary);
    // Looks at the raw file before loading it, so a writer and a reader that share the same
    // mistake cannot cover for each other.
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), ReadFixture("varied.tvt"));
    const std::optional<PlayerData> loaded = SaveLoadSystem::Load("player_data");
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->GetValues(), record.GetValues());

    ASSERT_TRUE(SaveLoadSystem::Save(record, "slot", "profiles/a"));
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "profiles" / "a" / "slot.tvt"));
    EXPECT_TRUE(SaveLoadSystem::HasKey("slot", "profiles/a"));
    // The folder is part of the key: the record saved under profiles/a must not turn up at the
    // top.
    EXPECT_FALSE(SaveLoadSystem::HasKey("slot"));
    EXPECT_EQ(SaveLoadSystem::Load("slot", "profiles/a")->GetValues(), record.GetValues());
    // Only the record and its folder: no temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 2);
}

TEST(SaveFileTest, LoadOfAMissingOrDamagedFileLogsAndGivesNothing) {
    spire_test::TempDataDirectory dir;
    {
        // Each step has its own capture, so a message from an earlier step cannot satisfy a later
        // check.
        engine::LogCapture log;
        EXPECT_FALSE(SaveLoadSystem::Load("player_data").has_value());
        EXPECT_EQ(log.Text(), "save file not found in " + (dir.Path() / "player_data.tvt").string() + "\n");
    }
    fs::create_directory(SaveFileIn(dir)); // a folder is not a save file
    {
        engine::LogCapture log;
        EXPECT_FALSE(SaveLoadSystem::HasKey("player_data"));
        EXPECT_FALSE(SaveLoadSystem::Load("player_data").has_value());
        EXPECT_TRUE(log.Contains("save file not found in "));
    }
    fs::remove(SaveFileIn(dir));
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. Its first byte is already no valid record, hence the fault at byte 0.
    std::ofstream(SaveFileIn(dir), std::ios::binary) << "garbage";
    {
        engine::LogCapture log;
        std::string error;
        EXPECT_FALSE(SaveLoadSystem::Load("player_data", {}, &error).has_value());
        EXPECT_NE(error.find(SaveFileIn(dir).string() + ": at byte 0:"), std::string::npos) << error;
        EXPECT_TRUE(log.Contains(error));
    }
}

TEST(SaveFileTest, FailedWriteKeepsThePreviousFile) {
    spire_test::TempDataDirectory dir;
    PlayerData record(Fixtures[1].values);
    ASSERT_TRUE(record.Save());
    // The fixture can stand for the file just saved, because the varied record is one that we
    // write with identical bytes.
    const Bytes before = ReadFixture("varied.tvt");

    // Storage that takes no more than a few bytes per file, as on a full disk.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Even a fresh record needs 1232 bytes, so 100 stops each save midway. Only the soft limit is
    // lowered; without privileges a lowered hard limit could not be raised again.
    small.rlim_cur = 100;
    // Exceeding the limit sends SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns an error that the save can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    engine::LogCapture log;
    const bool coinAdded = record.AddCoin(-5, true);
    const bool saved = record.Save();
    // Restored before the checks, because the limit holds for the whole process and would also hit
    // files that the test framework writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(coinAdded) << "the balance changes even when its save fails";
    EXPECT_EQ(record.Coin(), Max - 5);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains("cannot save: " + SaveFileIn(dir).string())) << log.Text();
    std::ifstream in(SaveFileIn(dir), std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), before);
    // Just the old save: the failed attempts must not leave a partial file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
}

TEST(SaveFileTest, SaveOverAFolderFailsAndLeavesItAlone) {
    spire_test::TempDataDirectory dir;
    // The folder inside lets the test see that the content survived too, not only the name.
    fs::create_directories(SaveFileIn(dir) / "inside");
    engine::LogCapture log;
    EXPECT_FALSE(PlayerData().Save());
    EXPECT_TRUE(fs::is_directory(SaveFileIn(dir) / "inside"));
    EXPECT_TRUE(log.Contains("cannot save"));

    // A regular file takes the name, so the folder for the save cannot be created.
    std::ofstream(dir.Path() / "blocked") << "a file where a folder should be";
    EXPECT_FALSE(SaveLoadSystem::Save(PlayerData(), "player_data", "blocked"));
    EXPECT_TRUE(log.Contains("cannot create the folder"));
}

TEST(SaveFileTest, ClearDeletesEveryFileAndThePreferences) {
    spire_test::TestWorld world;
    world.prefs().SetInt("music", 1);
    ASSERT_TRUE(SaveLoadSystem::Save(PlayerData(), "player_data"));
    ASSERT_TRUE(SaveLoadSystem::Save(PlayerData(), "other", "nested/deeper"));
    std::ofstream(world.DataDir() / "spire.log") << "a line";
    // Has to remove files at the top, in nested folders, and those that are not saves, such as the
    // log. The loop below looks at the top level only, which is enough, as a surviving nested file
    // would keep its folder there.
    SaveLoadSystem::Clear();
    EXPECT_FALSE(world.prefs().HasKey("music"));
    for (const auto& entry : fs::directory_iterator(world.DataDir()))
        EXPECT_EQ(entry.path().filename(), "prefs.json") << "only the emptied preferences may come back";
}

// Gives the recovery a fixed time, so the names of the files set aside do not depend on when the
// test runs.
std::chrono::system_clock::time_point At(std::int64_t secondsSinceEpoch) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(secondsSinceEpoch));
}

// "player_data.tvt.damaged-YYYYMMDD-HHMMSS", with "-N" added when that name is taken.
bool IsDamagedName(std::string_view name) {
    const std::string_view prefix = "player_data.tvt.damaged-";
    if (!name.starts_with(prefix)) return false;
    name.remove_prefix(prefix.size());
    // An empty string is refused, so a name that ends in "-" with no number after it does not
    // pass.
    const auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // The length comes first: 8 digits, a dash and 6 digits make 15 characters, and substr throws
    // when it starts beyond the end of a shorter name.
    if (name.size() < 15 || !digits(name.substr(0, 8)) || name[8] != '-' || !digits(name.substr(9, 6)))
        return false;
    // Past 15 characters only a dash and digits may follow, as in "YYYYMMDD-HHMMSS-2".
    return name.size() == 15 || (name[15] == '-' && digits(name.substr(16)));
}

// Returns the contents of the files, by which the tests tell them apart. The folder must hold
// nothing but damaged files, so a save still in its place fails the name check.
std::vector<std::string> DamagedFiles(const spire_test::TempDataDirectory& dir) {
    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(IsDamagedName(name)) << name;
        std::ifstream in(entry.path());
        contents.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A directory is listed in no particular order, so the contents are sorted to make them
    // comparable.
    std::sort(contents.begin(), contents.end());
    return contents;
}

TEST(SaveFileTest, StartWithADamagedSaveSetsItAsideAndStartsFresh) {
    spire_test::TempDataDirectory dir;
    std::int64_t now = 1700000000;
    for (const char* damage : {"damage 1", "damage 2", "damage 3", "damage 4"}) {
        std::ofstream(SaveFileIn(dir)) << damage;
        engine::LogCapture log;
        const PlayerData data = SaveLoadSystem::LoadOrRecover("player_data", {}, At(now));
        // One day further, so each of the four gets a name of its own and their age is clear. The
        // fourth pushes out "damage 1".
        now += 86400;
        EXPECT_EQ(data.GetValues(), Values{});
        EXPECT_FALSE(fs::exists(SaveFileIn(dir)));
        EXPECT_TRUE(log.Contains("cannot be read")) << log.Text();
        EXPECT_TRUE(log.Contains(SaveFileIn(dir).string() + ": at byte 0:")) << log.Text();
    }
    // Only the three most recent damaged files are kept.
    EXPECT_EQ(DamagedFiles(dir), (std::vector<std::string>{"damage 2", "damage 3", "damage 4"}));

    // Two in the same second get told apart; still only the newest three survive.
    for (const char* damage : {"damage 5", "damage 6"}) {
        std::ofstream(SaveFileIn(dir)) << damage;
        engine::LogCapture log;
        // The time no longer advances, so both files want the same name and the second needs a
        // number. With 2, 3 and 4 already there, adding 5 drops 2 and adding 6 drops 3.
        SaveLoadSystem::LoadOrRecover("player_data", {}, At(now));
    }
    EXPECT_EQ(DamagedFiles(dir), (std::vector<std::string>{"damage 4", "damage 5", "damage 6"}));

    // A good file loads as it is and touches nothing else.
    ASSERT_TRUE(SaveLoadSystem::Save(PlayerData(Fixtures[1].values), "player_data"));
    EXPECT_EQ(SaveLoadSystem::LoadOrRecover("player_data", {}, At(now)).GetValues(), Fixtures[1].values);
    EXPECT_TRUE(fs::exists(SaveFileIn(dir)));
}

TEST(SaveFileTest, AStoredRecordIsCheckedAgainstTheRangesOfItsMembers) {
    // Values no real save holds: a level beyond every level (the home screen's "+1" overflowed) is
    // refused as damage; a negative coin count is repaired to 0, keeping the rest of the record.
    struct Case {
        std::int32_t coin, level;
        bool loads;
        // Means something only when the record loads; a refused one gives a fresh record instead.
        std::int32_t coinAfter;
    };
    const Case cases[] = {
        {777, 4, true, 777},
        {-5, 4, true, 0},
        {Min, 0, true, 0},
        {0, PlayerData::kMaxLevelId, true, 0},
        {0, PlayerData::kMaxLevelId + 1, false, 0},
        {0, Max, false, 0},
        {0, -1, false, 0},
    };
    for (const Case& c : cases) {
        spire_test::TempDataDirectory dir;
        Values stored = Fixtures[1].values;
        stored.coin = c.coin;
        stored.currentLevelId = c.level;
        // Stores the values directly, without a PlayerData in between, so that values out of range
        // reach the file.
        ASSERT_TRUE(SaveLoadSystem::WriteRecordFile(SaveFileIn(dir), stored));
        engine::LogCapture log;
        const PlayerData data = SaveLoadSystem::LoadOrRecover("player_data", {}, At(1700000000));
        if (!c.loads) {
            EXPECT_EQ(data.GetValues(), Values{}) << c.level;
            EXPECT_TRUE(log.Contains("currentLevelId " + std::to_string(c.level) + " is outside"))
                << log.Text();
            // The file is gone from its place, as with any other damage, so the next save point
            // can write there.
            EXPECT_FALSE(fs::exists(SaveFileIn(dir)));
            continue;
        }
        Values expected = stored;
        expected.coin = c.coinAfter;
        EXPECT_EQ(data.GetValues(), expected) << c.coin;
        // Holds in both directions: the repair is logged for a negative count, and a count of 0 or
        // more does not raise the message.
        EXPECT_EQ(log.Contains("negative"), c.coin < 0) << log.Text();
        // A repaired record stays a normal one that may be saved.
        EXPECT_TRUE(data.CanSave());
    }
}

TEST(SaveFileTest, ASaveThatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
    // What is in place of the save cannot be read for a reason other than its content (a FIFO or a folder
    // here; a permission or an I/O error on a phone): it is kept as it is, the run plays from a fresh
    // record, and no save point of that run replaces it.
    for (const bool fifo : {true, false}) {
        spire_test::TempDataDirectory dir;
        if (fifo)
            ASSERT_EQ(::mkfifo(SaveFileIn(dir).c_str(), 0644), 0);
        else
            fs::create_directory(SaveFileIn(dir));
        engine::LogCapture log;
        PlayerData data = SaveLoadSystem::LoadOrRecover("player_data", {}, At(1700000000));
        EXPECT_EQ(data.GetValues(), Values{});
        EXPECT_FALSE(data.CanSave());
        EXPECT_TRUE(log.Contains("not a regular file")) << log.Text();
        data.AddCoin(100);
        // Saves by default, so it is a real save point of this run, unlike AddCoin above, which
        // changes only the memory.
        data.FinishCurrentLevel();
        EXPECT_FALSE(data.Save());
        EXPECT_EQ(fs::status(SaveFileIn(dir)).type(), fifo ? fs::file_type::fifo : fs::file_type::directory);
        // One entry: nothing was set aside and no temporary file was left.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

TEST(SaveFileTest, AFileFarLargerThanAnySaveIsRefusedWithoutReadingIt) {
    spire_test::TempDataDirectory dir;
    {
        // The block closes the stream, so the file has its full size before it is examined.
        std::ofstream out(SaveFileIn(dir), std::ios::binary);
        // The cast comes before the multiplication, because the product does not fit in a signed
        // 32-bit number. The single byte written at that position then sets the size.
        out.seekp(static_cast<std::streamoff>(base::kSaveBytes) * 2048); // sparse: 2 GiB on no disk space
        out.put('\0');
    }
    engine::LogCapture log;
    std::string error;
    EXPECT_FALSE(SaveLoadSystem::ReadRecordFile(SaveFileIn(dir), &error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
    // Its size is content: the file is damaged, set aside, and a fresh record saves normally.
    EXPECT_TRUE(SaveLoadSystem::LoadOrRecover("player_data", {}, At(1700000000)).CanSave());
    EXPECT_FALSE(fs::exists(SaveFileIn(dir)));
}

} // namespace
