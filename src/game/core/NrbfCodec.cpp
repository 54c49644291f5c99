/*
 * Turns a PlayerData::Values into the byte stream that .NET binary serialization uses for such an
 * object, and back. Write emits header, library, the record with references to its lists, the
 * lists, then their item arrays, and settles each id before the object it names is written.
 * Reading has two steps: Parser walks the records and files objects under their ids, then Resolve
 * follows the references from the root, since an object may be referred to before it appears.
 * Errors travel as a thrown Failure, which Read turns into an NrbfError and an empty result.
 */
#include "game/core/NrbfCodec.h"

#include <algorithm>
#include <array>
#include <map>
#include <new>
#include <set>
#include <string_view>
#include <utility>
#include <variant>

namespace {

// First byte of every record.
enum RecordType : std::uint8_t {
    // The enum is unscoped with a byte as its base, so these values go straight into
    // ByteWriter::U8 and can be switch labels for the raw byte read.
    StreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ArraySinglePrimitive = 15,
};

// How a class record declares the type of a member.
enum BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

constexpr std::uint8_t Int32Type = 8; // primitive type number of a 32-bit signed integer

// The record's class is filed under the script assembly name that the game's builds have always used.
constexpr std::string_view LibraryName =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr std::string_view RecordClass = "PlayerData";
constexpr std::string_view ListClass =
    "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";
// Any core library will do for the element type: other runtimes name theirs differently.
constexpr std::string_view ListClassPrefix = "System.Collections.Generic.List`1[[System.Int32,";

// These two counts split RecordMemberNames: a member index below IntMembers is an integer, a
// higher one is a list at index minus IntMembers. "boughtChairs" has index 9 and so is list 2.
constexpr int IntMembers = 7;
constexpr int ListMembers = 5;
constexpr std::array<std::string_view, IntMembers + ListMembers> RecordMemberNames = {"coin",
                                                                                      "currentLevelId",
                                                                                      "currentSkin",
                                                                                      "wall",
                                                                                      "chair",
                                                                                      "wallHanging",
                                                                                      "statue",
                                                                                      "boughtSkins",
                                                                                      "boughtWalls",
                                                                                      "boughtChairs",
                                                                                      "boughtWallHangings",
                                                                                      "boughtStatues"};
constexpr std::array<std::string_view, 3> ListMemberNames = {"_items", "_size", "_version"};

// Room that .NET leaves below 2^31 for array lengths; the list's growth stops there.
constexpr std::int64_t MaxArrayLength = 0x7FEFFFFF;

// The order must match the last five RecordMemberNames, because both the writer and Resolve pair
// lists with names by position alone. The pointers lead into `r`, so they last only as long as it
// does.
std::array<const std::vector<std::int32_t>*, ListMembers> ListsOf(const PlayerData::Values& r) {
    return {&r.boughtSkins, &r.boughtWalls, &r.boughtChairs, &r.boughtWallHangings, &r.boughtStatues};
}
std::array<std::vector<std::int32_t>*, ListMembers> ListsOf(PlayerData::Values& r) {
    return {&r.boughtSkins, &r.boughtWalls, &r.boughtChairs, &r.boughtWallHangings, &r.boughtStatues};
}
// Same order as the first seven RecordMemberNames. Swapping two entries here would still compile
// but load one value into the other's field.
std::array<std::int32_t*, IntMembers> IntsOf(PlayerData::Values& r) {
    return {&r.coin, &r.currentLevelId, &r.currentSkin, &r.wall, &r.chair, &r.wallHanging, &r.statue};
}

// ---------------------------------------------------------------------------------------------------------
// Writing

class ByteWriter {
  public:
    void U8(std::uint8_t v) { bytes.push_back(v); }
    void I32(std::int32_t v) {
        // Shifting the unsigned form yields the two's complement bytes of negative numbers too,
        // lowest byte first whatever the machine's byte order: -1 becomes FF FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(u >> shift));
    }
    // Length in 7-bit groups, lowest first, then the UTF-8 bytes.
    void Text(std::string_view s) {
        std::size_t length = s.size();
        // Runs at least once, so an empty text still writes its length byte 0. The high bit of a
        // group says that another follows: length 300 is written as AC 02, which is 0x2C with the
        // high bit set, then 2.
        do {
            std::uint8_t group = length & 0x7F;
            length >>= 7;
            U8(length ? (group | 0x80) : group);
        } while (length);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::vector<std::uint8_t> bytes;
};

// The array length a list reaches when its items are appended one by one to a new list.
std::int32_t GrownCapacity(std::size_t size) {
    // A new list starts on an empty array and gets its first room of 4 only with the first item.
    if (size == 0) return 0;
    // Doubles from 4 until the items fit: 4 items give 4, 5 give 8 and 9 give 16. The 64-bit type
    // matters at the top end, where doubling 2^30 would overflow 32 bits before the limit below
    // could be applied.
    std::int64_t capacity = 4;
    while (capacity < static_cast<std::int64_t>(size)) {
        capacity *= 2;
        if (capacity > MaxArrayLength) capacity = std::max<std::int64_t>(MaxArrayLength, size);
    }
    return static_cast<std::int32_t>(capacity);
}

} // namespace

std::string NrbfError::Text() const {
    return "at byte " + std::to_string(offset) + ": " + message;
}

std::vector<std::uint8_t> NrbfCodec::Write(const PlayerData::Values& record) {
    const auto lists = ListsOf(record);
    // Ids follow the writer's single counter: the record 1, its library 2, the lists 3..7 in member order,
    // then each list's item array as that list is written.
    constexpr std::int32_t RecordId = 1, LibraryId = 2, FirstListId = 3;

    ByteWriter w;
    w.bytes.reserve(1536);
    // The header's first number is the id of the root object, which Parser::Run hands to Resolve
    // as its starting point. It has to be the id of the player record.
    w.U8(StreamHeader);
    w.I32(RecordId);
    w.I32(-1); // no headers
    w.I32(1);  // format version 1.0
    w.I32(0);

    // The library record comes before the class that names its id, as the reader refuses a library
    // id that has not been declared yet.
    w.U8(BinaryLibrary);
    w.I32(LibraryId);
    w.Text(LibraryName);

    w.U8(ClassWithMembersAndTypes);
    w.I32(RecordId);
    w.Text(RecordClass);
    w.I32(static_cast<std::int32_t>(RecordMemberNames.size()));
    for (std::string_view name : RecordMemberNames)
        w.Text(name);
    // Member types take two rounds: first one kind byte for each member, then the extra detail for
    // each in the same order. For an integer the detail is its primitive type number, for a list
    // its class name.
    for (int i = 0; i < IntMembers; ++i)
        w.U8(Primitive);
    for (int i = 0; i < ListMembers; ++i)
        w.U8(SystemClass);
    for (int i = 0; i < IntMembers; ++i)
        w.U8(Int32Type);
    for (int i = 0; i < ListMembers; ++i)
        w.Text(ListClass);
    // A class that is not a system class ends its layout with the id of its library. The list
    // classes are system classes and carry none.
    w.I32(LibraryId);
    // The values must follow the order in which the names were written above, since nothing in the
    // stream labels them again.
    for (std::int32_t v : {record.coin, record.currentLevelId, record.currentSkin, record.wall, record.chair,
                           record.wallHanging, record.statue})
        w.I32(v);
    // The record holds only references, numbered 3 to 7. The lists themselves follow below under
    // these same ids.
    for (int i = 0; i < ListMembers; ++i) {
        w.U8(MemberReference);
        w.I32(FirstListId + i);
    }

    // Every new empty list shares one zero-length array. The writer's counter moves on at each lookup
    // except a repeat of the object looked up just before, so an empty list that follows a non-empty one
    // uses up an id although it gets the shared array's old one.
    std::int32_t counter = FirstListId + ListMembers - 1;
    // 0 stands for "no empty list met yet", which works because the ids handed out here start at
    // 8.
    std::int32_t emptyArrayId = 0;
    bool previousWasEmptyArray = false;
    struct ArrayToWrite {
        std::int32_t id;
        const std::vector<std::int32_t>* items; // null for the shared empty array
    };
    // Arrays are gathered here and written after the last list, so the list records stay together.
    // The pointers lead into `record`, which outlives the loop that uses them.
    std::vector<ArrayToWrite> arrays;
    // With skins filled, walls and chairs empty, wall hangings filled and statues empty, the array
    // ids are 8, 9, 9, 10, 9. The last list moves the counter to 11 but still points to 9, and
    // only the arrays 8, 9 and 10 are written.
    for (int i = 0; i < ListMembers; ++i) {
        const std::vector<std::int32_t>& items = *lists[i];
        std::int32_t arrayId;
        if (items.empty()) {
            if (!previousWasEmptyArray) {
                ++counter;
                if (emptyArrayId == 0) {
                    emptyArrayId = counter;
                    arrays.push_back({emptyArrayId, nullptr});
                }
            }
            arrayId = emptyArrayId;
            previousWasEmptyArray = true;
        } else {
            arrayId = ++counter;
            arrays.push_back({arrayId, &items});
            previousWasEmptyArray = false;
        }

        // Only the first list spells out its class layout. The others refer to it by the first
        // list's id, so it must be written before them.
        if (i == 0) {
            w.U8(SystemClassWithMembersAndTypes);
            w.I32(FirstListId);
            w.Text(ListClass);
            w.I32(static_cast<std::int32_t>(ListMemberNames.size()));
            for (std::string_view name : ListMemberNames)
                w.Text(name);
            // As with the record, the kind bytes come first (an array and two plain numbers), then
            // one Int32 type number for each of the three members.
            w.U8(PrimitiveArray);
            w.U8(Primitive);
            w.U8(Primitive);
            for (int k = 0; k < 3; ++k)
                w.U8(Int32Type);
        } else {
            w.U8(ClassWithId);
            w.I32(FirstListId + i);
            w.I32(FirstListId); // same layout as the first list
        }
        const auto size = static_cast<std::int32_t>(items.size());
        // The values follow ListMemberNames: the reference to the item array, then the size, then
        // the modification count.
        w.U8(MemberReference);
        w.I32(arrayId);
        w.I32(size);
        w.I32(size); // modification count: one per append
    }

    for (const ArrayToWrite& a : arrays) {
        // The array is written at its full capacity, not at the number of items. Five items give a
        // length of 8: the five values followed by three zeros. The list's size tells the reader
        // where the real items end.
        const std::size_t size = a.items ? a.items->size() : 0;
        const std::int32_t capacity = GrownCapacity(size);
        w.U8(ArraySinglePrimitive);
        w.I32(a.id);
        w.I32(capacity);
        w.U8(Int32Type);
        if (a.items)
            for (std::int32_t v : *a.items)
                w.I32(v);
        for (std::int64_t k = static_cast<std::int64_t>(size); k < capacity; ++k)
            w.I32(0);
    }
    w.U8(MessageEnd);
    // A member of a local object is not moved out by a plain return, so without the explicit move
    // the whole buffer would be copied.
    return std::move(w.bytes);
}

// ---------------------------------------------------------------------------------------------------------
// Reading

namespace {

// Carries an error from any depth of the parser up to NrbfCodec::Read, which catches it, so it
// does not reach callers.
struct Failure {
    std::size_t offset;
    std::string message;
};

// Since this never returns, callers need no break or return after it, and code below a failed
// check can rely on that check having held.
[[noreturn]] void Fail(std::size_t offset, std::string message) {
    throw Failure{offset, std::move(message)};
}

std::string Quoted(std::string_view s) {
    constexpr std::size_t Shown = 80;
    std::string q = "\"";
    // Control characters become '?' so that a broken name cannot upset the layout of the message.
    // The cast is needed because where char is signed, bytes from 0x80 up would be negative and be
    // replaced as well.
    for (char c : s.substr(0, Shown))
        q += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    if (s.size() > Shown) q += "...";
    return q + "\"";
}

// Reads forward through the input and checks each access against what is left. It keeps a view,
// not a copy, so the caller's bytes must stay in place while parsing. The `what` texts serve only
// the error messages.
class Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> input) : bytes(input) {}

    std::size_t Offset() const { return pos; }
    // `pos` never passes the end, because it moves only after a check, so this subtraction cannot
    // wrap around.
    std::size_t Remaining() const { return bytes.size() - pos; }

    std::uint8_t U8(std::string_view what) {
        Need(1, what);
        return bytes[pos++];
    }
    std::int32_t I32(std::string_view what) {
        Need(4, what);
        std::uint32_t u = 0;
        // Builds the number from its lowest byte up, the reverse of ByteWriter::I32, in unsigned
        // arithmetic so that the shift into the top bit is well defined.
        for (int i = 0; i < 4; ++i)
            u |= static_cast<std::uint32_t>(bytes[pos + i]) << (8 * i);
        pos += 4;
        return static_cast<std::int32_t>(u);
    }
    std::string Text(std::string_view what) {
        // Errors about a text point to the start of its length, not to the byte where the reading
        // stopped.
        const std::size_t start = pos;
        std::uint32_t length = 0;
        for (int group = 0;; ++group) {
            const std::uint8_t b = U8(what);
            // The fifth group may hold only the top bits of a 31-bit length and must be the last.
            if (group == 4 && (b & 0xF8))
                Fail(start, "the length of " + std::string(what) + " is out of range");
            // Each group adds seven bits above the earlier ones: AC 02 gives 0x2C plus 2 times
            // 128, which is 300.
            length |= static_cast<std::uint32_t>(b & 0x7F) << (7 * group);
            if (!(b & 0x80)) break;
        }
        // Checked before the string is built, so a damaged length cannot cause a huge allocation
        // or a read past the input.
        if (length > Remaining())
            Fail(start, std::string(what) + " claims " + std::to_string(length) + " bytes but only " +
                            std::to_string(Remaining()) + " are left");
        std::string s(reinterpret_cast<const char*>(bytes.data() + pos), length);
        pos += length;
        return s;
    }

  private:
    void Need(std::size_t n, std::string_view what) const {
        // Compares with what is left instead of adding to `pos`, so the check itself cannot
        // overflow.
        if (Remaining() < n)
            Fail(pos, "the file ends inside " + std::string(what) + " (" + std::to_string(n) +
                          " bytes needed, " + std::to_string(Remaining()) + " left)");
    }

    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
};

enum class Kind { Record, List };
enum class Expect { Anything, List, Array };

// The result of reading a member that holds an object. The target may not have been read yet, so
// only its id is kept, with the position of the reference for later error messages.
struct Ref {
    bool null = true;
    std::int32_t id = 0;
    std::size_t offset = 0;
};

// The members of a class as one class record declared them. A later ClassWithId record reuses this
// to know which value comes next, so the stream may order members differently from the writer.
struct Layout {
    Kind kind;
    std::string name;
    // For each member in stream order, its place in RecordMemberNames or ListMemberNames.
    std::vector<int> fields;
};

// The record as read, with its lists still unresolved. The arrays are indexed by place in
// RecordMemberNames, not by stream order.
struct RecordObject {
    std::array<std::int32_t, IntMembers> ints{};
    std::array<Ref, ListMembers> lists{};
};
struct ListObject {
    Ref items;
    std::int32_t size = 0;
    // Whether the size is right shows only once the item array is known, so its position is kept
    // for the message that ResolveList may raise.
    std::size_t sizeOffset = 0;
};
struct ArrayObject {
    std::vector<std::int32_t> items;
};
struct Entry {
    std::variant<RecordObject, ListObject, ArrayObject> object;
    std::size_t offset;
};

const char* ExpectedName(Expect e) {
    return e == Expect::List ? "a list of Int32" : "an Int32 array";
}

class Parser {
  public:
    explicit Parser(std::span<const std::uint8_t> bytes) : in(bytes) {}

    PlayerData::Values Run() {
        // Checked first, so that a file of another kind is turned down with a clear message rather
        // than as a broken record further on.
        const std::uint8_t first = in.U8("the stream header");
        if (first != StreamHeader)
            Fail(0, "not a save stream: the first record has type " + std::to_string(first) +
                        ", expected the stream header (0)");
        const std::int32_t rootId = in.I32("the stream header");
        in.I32("the stream header"); // header id: only remoting calls use it
        const std::size_t versionOffset = in.Offset();
        const std::int32_t major = in.I32("the stream header");
        const std::int32_t minor = in.I32("the stream header");
        if (major != 1 || minor != 0)
            Fail(versionOffset,
                 "stream format " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0");

        // Reads whole top-level records until the end mark. References and null markers make sense
        // only inside a member, so here they count as unexpected types. A stream that stops
        // without the end mark fails in U8.
        for (;;) {
            const std::size_t offset = in.Offset();
            const std::uint8_t type = in.U8("the next record");
            if (type == MessageEnd) break;
            switch (type) {
            case ClassWithId:
            case SystemClassWithMembers:
            case ClassWithMembers:
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes:
                ReadClass(type, offset, Expect::Anything);
                break;
            case ArraySinglePrimitive:
                ReadArray();
                break;
            case BinaryLibrary:
                ReadLibrary();
                break;
            case StreamHeader:
                Fail(offset, "a second stream header");
            default:
                Fail(offset, "unexpected record type " + std::to_string(type));
            }
        }
        // Bytes after the end mark are refused, not ignored.
        if (in.Remaining() > 0)
            Fail(in.Offset(), std::to_string(in.Remaining()) + " bytes follow the end of the stream");
        // References can be followed only now, when every object of the stream is in `objects`.
        return Resolve(rootId);
    }

  private:
    // Claims the id at once. Were it claimed only when the object is stored, an object written
    // inside this one could take the same id unnoticed. Negative ids are accepted, 0 is not.
    std::int32_t ReadNewObjectId() {
        const std::size_t offset = in.Offset();
        const std::int32_t id = in.I32("an object id");
        if (id == 0) Fail(offset, "object id 0");
        if (!claimedIds.insert(id).second) Fail(offset, "object id " + std::to_string(id) + " is used twice");
        return id;
    }

    void ReadLibrary() {
        const std::size_t offset = in.Offset();
        const std::int32_t id = in.I32("a library id");
        if (libraries.count(id)) Fail(offset, "library id " + std::to_string(id) + " is declared twice");
        libraries.emplace(id, in.Text("a library name"));
    }

    // Decides by name which of the two known classes a record describes; other names give nothing,
    // which ReadLayout reports as an error. "Game.PlayerData" passes because a dot stands before
    // the last ten characters, while "OldPlayerData" does not.
    static std::optional<Kind> Classify(std::string_view name) {
        if (name == RecordClass) return Kind::Record;
        // The record's class may sit in a namespace.
        if (name.size() > RecordClass.size() && name.ends_with(RecordClass) &&
            name[name.size() - RecordClass.size() - 1] == '.')
            return Kind::Record;
        if (IsListClass(name)) return Kind::List;
        return std::nullopt;
    }
    static bool IsListClass(std::string_view name) {
        // The prefix ends with the comma after System.Int32, which rules out longer type names
        // that merely begin that way. Refusing another '[' further on leaves room for just one
        // type argument.
        return name.starts_with(ListClassPrefix) && name.ends_with("]]") &&
               name.find('[', ListClassPrefix.size()) == std::string_view::npos;
    }

    enum class Want { Int32, Int32Array, IntList };
    // The type each member must have, judged by its place in the name table. It must agree with
    // how ReadClass reads the values, since that trusts the layout and does not look at types
    // again.
    static Want WantedType(Kind kind, int field) {
        if (kind == Kind::Record) return field < IntMembers ? Want::Int32 : Want::IntList;
        return field == 0 ? Want::Int32Array : Want::Int32;
    }
    static const char* WantName(Want want) {
        switch (want) {
        case Want::Int32:
            return "Int32";
        case Want::Int32Array:
            return "Int32[]";
        case Want::IntList:
            return "List<Int32>";
        }
        return "?";
    }

    // Reads the part of a class record between the object id and the values: name, member names,
    // types if the record has them, and the library id unless it is a system class. A layout is
    // returned only when it fits one of the two known classes exactly.
    Layout ReadLayout(std::uint8_t type) {
        const bool system = type == SystemClassWithMembers || type == SystemClassWithMembersAndTypes;
        const bool typed = type == SystemClassWithMembersAndTypes || type == ClassWithMembersAndTypes;

        const std::size_t nameOffset = in.Offset();
        Layout layout;
        layout.name = in.Text("a class name");
        const std::optional<Kind> kind = Classify(layout.name);
        if (!kind) Fail(nameOffset, "unexpected class " + Quoted(layout.name));
        layout.kind = *kind;
        std::span<const std::string_view> names = layout.kind == Kind::Record
                                                      ? std::span<const std::string_view>(RecordMemberNames)
                                                      : std::span<const std::string_view>(ListMemberNames);

        const std::size_t countOffset = in.Offset();
        const std::int32_t count = in.I32("a member count");
        if (count < 0) Fail(countOffset, "negative member count " + std::to_string(count));
        // Each member needs at least a one-byte name: a larger count cannot be real.
        if (static_cast<std::size_t>(count) > in.Remaining())
            Fail(countOffset, "member count " + std::to_string(count) + " exceeds the " +
                                  std::to_string(in.Remaining()) + " bytes left");
        // With unknown and repeated names refused here and absent ones refused below, `fields`
        // ends up holding each place in the table exactly once. ReadClass relies on this to fill
        // every member.
        std::vector<bool> seen(names.size(), false);
        for (std::int32_t i = 0; i < count; ++i) {
            const std::size_t offset = in.Offset();
            const std::string member = in.Text("a member name");
            int field = -1;
            for (std::size_t k = 0; k < names.size(); ++k)
                if (names[k] == member) field = static_cast<int>(k);
            if (field < 0) Fail(offset, "class " + Quoted(layout.name) + " has no member " + Quoted(member));
            if (seen[field]) Fail(offset, "member " + Quoted(member) + " appears twice");
            seen[field] = true;
            layout.fields.push_back(field);
        }
        for (std::size_t k = 0; k < names.size(); ++k)
            if (!seen[k])
                Fail(countOffset, "class " + Quoted(layout.name) + " lacks member " + Quoted(names[k]));

        // Records of the two untyped kinds carry no declarations to compare. Their values are then
        // read as the types that the member names call for.
        if (typed) {
            std::vector<std::uint8_t> binaryTypes;
            std::vector<std::size_t> typeOffsets;
            // All kind bytes come before the first detail, so they are collected first and matched
            // with their details in a second loop.
            for (std::int32_t i = 0; i < count; ++i) {
                typeOffsets.push_back(in.Offset());
                binaryTypes.push_back(in.U8("a member type"));
            }
            for (std::int32_t i = 0; i < count; ++i) {
                const std::string_view member = names[layout.fields[i]];
                const Want want = WantedType(layout.kind, layout.fields[i]);
                // Some kinds have no detail to read. If the position has not moved by the time a
                // mismatch is reported, the message points to the kind byte instead.
                const std::size_t infoOffset = in.Offset();
                std::string declared;
                bool matches = false;
                switch (binaryTypes[i]) {
                case Primitive:
                case PrimitiveArray: {
                    const std::uint8_t primitive = in.U8("a member's primitive type");
                    const bool isArray = binaryTypes[i] == PrimitiveArray;
                    declared = "primitive type " + std::to_string(primitive) + (isArray ? " array" : "");
                    // A lone number and an array share the same detail byte, so the kind decides
                    // which of the two the member has to be.
                    matches = primitive == Int32Type && want == (isArray ? Want::Int32Array : Want::Int32);
                    break;
                }
                case SystemClass:
                case Class: {
                    const std::string className = in.Text("a member's class name");
                    declared = "class " + Quoted(className);
                    // Only a Class is followed by a library id; a SystemClass is not. Reading it
                    // for both would shift everything after it by four bytes.
                    if (binaryTypes[i] == Class) {
                        const std::size_t libraryOffset = in.Offset();
                        const std::int32_t library = in.I32("a member's library id");
                        if (!libraries.count(library))
                            Fail(libraryOffset, "library id " + std::to_string(library) + " is not declared");
                    }
                    // Either kind of class will do for a list as long as its name is that of a
                    // list of Int32.
                    matches = want == Want::IntList && IsListClass(className);
                    break;
                }
                case String:
                    declared = "String";
                    break;
                case Object:
                    declared = "Object";
                    break;
                case ObjectArray:
                    declared = "Object[]";
                    break;
                case StringArray:
                    declared = "String[]";
                    break;
                default:
                    Fail(typeOffsets[i], "member " + Quoted(member) + " has unknown type kind " +
                                             std::to_string(binaryTypes[i]));
                }
                if (!matches)
                    Fail(infoOffset == in.Offset() ? typeOffsets[i] : infoOffset,
                         "member " + Quoted(member) + " is declared as " + declared + ", expected " +
                             WantName(want));
            }
        }
        if (!system) {
            const std::size_t offset = in.Offset();
            const std::int32_t library = in.I32("a library id");
            if (!libraries.count(library))
                Fail(offset, "library id " + std::to_string(library) + " is not declared");
        }
        return layout;
    }

    // Reads one class record, including objects written inside it, stores the result under its id
    // and returns that id so that ReadReference can point to it. The type byte has already been
    // consumed.
    std::int32_t ReadClass(std::uint8_t type, std::size_t recordOffset, Expect expect) {
        const std::int32_t id = ReadNewObjectId();
        // Reading the members can add further layouts while this pointer is in use. It stays valid
        // because a std::map does not move its elements when others are inserted.
        const Layout* layout;
        if (type == ClassWithId) {
            const std::size_t offset = in.Offset();
            const std::int32_t metadataId = in.I32("a class layout id");
            auto found = layouts.find(metadataId);
            if (found == layouts.end())
                Fail(offset,
                     "class layout of object " + std::to_string(metadataId) + " has not appeared before");
            layout = &found->second;
        } else {
            layout = &layouts.emplace(id, ReadLayout(type)).first->second;
        }
        // A class inside a member must be a list, and a list's own member takes no class at all.
        // Nesting therefore ends at record, list, array, and the recursion cannot grow with the
        // input.
        if (expect == Expect::List && layout->kind != Kind::List)
            Fail(recordOffset,
                 "expected " + std::string(ExpectedName(expect)) + ", found class " + Quoted(layout->name));

        if (layout->kind == Kind::Record) {
            RecordObject record;
            // Values come in the order the layout declared, and `field` sends each to its fixed
            // place whatever that order was.
            for (int field : layout->fields) {
                if (field < IntMembers)
                    record.ints[field] = in.I32("the value of " + std::string(RecordMemberNames[field]));
                else
                    record.lists[field - IntMembers] = ReadReference(Expect::List);
            }
            Add(id, recordOffset, record);
        } else {
            ListObject list;
            for (int field : layout->fields) {
                if (field == 0) {
                    list.items = ReadReference(Expect::Array);
                } else if (field == 1) {
                    list.sizeOffset = in.Offset();
                    list.size = in.I32("a list size");
                } else {
                    // The value is dropped, but its four bytes must still be consumed for the next
                    // read to start in the right place.
                    in.I32("a list modification count"); // the game has no use for it
                }
            }
            Add(id, recordOffset, list);
        }
        return id;
    }

    std::int32_t ReadArray() {
        // The caller has already taken the type byte, so the record began one byte earlier.
        const std::size_t recordOffset = in.Offset() - 1;
        const std::int32_t id = ReadNewObjectId();
        const std::size_t lengthOffset = in.Offset();
        const std::int32_t length = in.I32("an array length");
        const std::size_t typeOffset = in.Offset();
        const std::uint8_t element = in.U8("an array's element type");
        if (length < 0) Fail(lengthOffset, "negative array length " + std::to_string(length));
        if (element != Int32Type)
            Fail(typeOffset,
                 "array elements of primitive type " + std::to_string(element) + ", expected Int32 (8)");
        // Dividing what is left by 4 avoids multiplying a length that may be close to 2^31. The
        // check must come before the resize below, which would otherwise reserve memory for any
        // length the stream claims.
        if (static_cast<std::size_t>(length) > in.Remaining() / 4)
            Fail(lengthOffset, "array length " + std::to_string(length) + " needs " +
                                   std::to_string(std::int64_t{length} * 4) + " bytes but only " +
                                   std::to_string(in.Remaining()) + " are left");
        ArrayObject array;
        array.items.resize(static_cast<std::size_t>(length));
        for (std::int32_t& v : array.items)
            v = in.I32("array items");
        Add(id, recordOffset, std::move(array));
        return id;
    }

    // A member that holds an object: a reference to it, null, or the object itself written in place.
    Ref ReadReference(Expect expect) {
        // Loops because a library may be declared just before the object that needs it. Such a
        // declaration is stored, and the search for the member's value goes on with the next
        // record.
        for (;;) {
            const std::size_t offset = in.Offset();
            const std::uint8_t type = in.U8(expect == Expect::List ? "a list member" : "a list's item array");
            switch (type) {
            case MemberReference: {
                const std::int32_t id = in.I32("a reference");
                if (id == 0) Fail(offset, "reference to object id 0");
                return Ref{false, id, offset};
            }
            case ObjectNull:
                return Ref{true, 0, offset};
            case BinaryLibrary:
                ReadLibrary();
                continue;
            case ClassWithId:
            case SystemClassWithMembers:
            case ClassWithMembers:
            case SystemClassWithMembersAndTypes:
            case ClassWithMembersAndTypes:
                if (expect != Expect::List)
                    Fail(offset, "expected " + std::string(ExpectedName(expect)) + ", found a class record");
                // The nested object is read completely and filed like a top-level one, so from
                // here on it looks the same as an object that was only referred to.
                return Ref{false, ReadClass(type, offset, Expect::List), offset};
            case ArraySinglePrimitive:
                if (expect != Expect::Array)
                    Fail(offset, "expected " + std::string(ExpectedName(expect)) + ", found an array");
                return Ref{false, ReadArray(), offset};
            default:
                Fail(offset, "record type " + std::to_string(type) + " where " + ExpectedName(expect) +
                                 " or a reference to one should be");
            }
        }
    }

    template <class T> void Add(std::int32_t id, std::size_t offset, T&& object) {
        // emplace would silently keep an older entry, but ReadNewObjectId has already refused
        // repeated ids, so each call inserts.
        objects.emplace(id, Entry{std::forward<T>(object), offset});
    }

    // Second step of reading: starts at the root and copies the values out. Objects that nothing
    // leads to are ignored, although they had to be well formed to get this far.
    PlayerData::Values Resolve(std::int32_t rootId) {
        auto found = objects.find(rootId);
        // Offset 1 is where the header's root id stands, right after the type byte.
        if (found == objects.end())
            Fail(1, "the root object " + std::to_string(rootId) + " is not in the stream");
        const RecordObject* root = std::get_if<RecordObject>(&found->second.object);
        if (!root)
            Fail(found->second.offset,
                 "the root object " + std::to_string(rootId) + " is not a player record");

        PlayerData::Values record;
        const auto ints = IntsOf(record);
        for (int i = 0; i < IntMembers; ++i)
            *ints[i] = root->ints[i];
        const auto lists = ListsOf(record);
        for (int i = 0; i < ListMembers; ++i)
            *lists[i] = ResolveList(root->lists[i], RecordMemberNames[IntMembers + i]);
        return record;
    }

    // Follows a reference to its list and on to the item array, checking the kind of object at
    // both stops. A null reference gives an empty list, and two members that refer to the same
    // list each get their own copy.
    std::vector<std::int32_t> ResolveList(const Ref& ref, std::string_view member) {
        if (ref.null) return {};
        auto found = objects.find(ref.id);
        if (found == objects.end())
            Fail(ref.offset, "member " + std::string(member) + " refers to object " + std::to_string(ref.id) +
                                 ", which is not in the stream");
        const ListObject* list = std::get_if<ListObject>(&found->second.object);
        if (!list)
            Fail(ref.offset, "member " + std::string(member) + " refers to object " + std::to_string(ref.id) +
                                 ", which is not a list");
        // A list without an item array is accepted only when it also claims to be empty.
        if (list->items.null) {
            if (list->size != 0)
                Fail(list->sizeOffset, "list " + std::to_string(ref.id) + " has size " +
                                           std::to_string(list->size) + " but no item array");
            return {};
        }
        auto items = objects.find(list->items.id);
        if (items == objects.end())
            Fail(list->items.offset, "list " + std::to_string(ref.id) + " refers to object " +
                                         std::to_string(list->items.id) + ", which is not in the stream");
        const ArrayObject* array = std::get_if<ArrayObject>(&items->second.object);
        if (!array)
            Fail(list->items.offset, "list " + std::to_string(ref.id) + " refers to object " +
                                         std::to_string(list->items.id) + ", which is not an Int32 array");
        // The negative case is tested first, as the cast to an unsigned type would turn it into a
        // huge number. A size below the array length is normal because of the spare room.
        if (list->size < 0 || static_cast<std::size_t>(list->size) > array->items.size())
            Fail(list->sizeOffset, "list " + std::to_string(ref.id) + " has size " +
                                       std::to_string(list->size) + " but its array holds " +
                                       std::to_string(array->items.size()) + " items");
        // Drops the unused tail: a size of 5 with an array of 8 returns the first five values.
        return {array->items.begin(), array->items.begin() + list->size};
    }

    Cursor in;
    std::map<std::int32_t, std::string> libraries;
    std::map<std::int32_t, Layout> layouts; // keyed by the object whose record declared the layout
    // Holds objects from every depth of the stream, filled by Add and only looked up once Resolve
    // has begun.
    std::map<std::int32_t, Entry> objects;
    std::set<std::int32_t> claimedIds; // taken as soon as read, before an object written inside this one
};

} // namespace

std::optional<PlayerData::Values> NrbfCodec::Read(std::span<const std::uint8_t> bytes, NrbfError* error) {
    try {
        // Each call gets a new parser, so no ids or layouts carry over from an earlier stream.
        return Parser(bytes).Run();
    } catch (const Failure& f) {
        // `error` may be null when the caller does not need the reason. It is written only on
        // failure and left as it was on success.
        if (error) *error = NrbfError{f.offset, f.message};
    } catch (const std::bad_alloc&) {
        if (error) *error = NrbfError{0, "out of memory"};
    }
    return std::nullopt;
}
