// The rules every reader of outside data shares: bounded reads of regular files, exact numbers,
// JSON that never throws, and the clean-up of interrupted writes.
#include "base/OutsideData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each instance owns a fresh directory and deletes it with its contents in the destructor, so a
// test that an ASSERT leaves early cleans up too.
struct Folder {
    Folder() {
        std::string tmpl = (fs::temp_directory_path() / "spire-base-XXXXXX").string();
        path = ::mkdtemp(tmpl.data());
    }
    ~Folder() { fs::remove_all(path); }
    fs::path Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a reader gets the path.
        std::ofstream(path / name, std::ios::binary) << text;
        return path / name;
    }
    fs::path path;
};

TEST(OutsideData, ReadsOnlyRegularFilesWithinTheirBound) {
    Folder dir;
    ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0644), 0);
    fs::create_directory(dir.path / "folder");
    struct Case {
        fs::path file;
        std::size_t bound;
        base::ReadFailure failure;
        const char* fault;
    };
    // The bound itself is allowed: with a bound of 5, "12345" is read and "123456" is refused.
    const Case cases[] = {
        {dir.Write("ok", "12345"), 5, base::ReadFailure::None, ""},
        {dir.Write("empty", ""), 5, base::ReadFailure::None, ""},
        {dir.Write("big", "123456"), 5, base::ReadFailure::TooLarge, "larger than 5 bytes"},
        {dir.path / "none", 5, base::ReadFailure::Missing, "cannot open"},
        {dir.path / "fifo", 5, base::ReadFailure::NotRegular,
         "not a regular file"}, // never waits for a writer
        {dir.path / "folder", 5, base::ReadFailure::NotRegular, "not a regular file"},
        {"/dev/zero", 1 << 20, base::ReadFailure::NotRegular, "not a regular file"}, // endless
    };
    for (const Case& c : cases) {
        std::string error;
        // Starts as a value no case expects, so a reader that forgets to report its outcome fails
        // the test.
        base::ReadFailure failure = base::ReadFailure::Unreadable;
        auto text = base::ReadFileBounded(c.file, c.bound, &error, &failure);
        EXPECT_EQ(failure, c.failure) << c.file;
        EXPECT_EQ(text.has_value(), c.failure == base::ReadFailure::None) << c.file;
        if (text) {
            EXPECT_EQ(*text, c.file.filename() == "ok" ? "12345" : "");
        }
        if (!text) {
            EXPECT_NE(error.find(c.file.string() + ": "), std::string::npos) << error;
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        }
    }
    // Files of the kernel report no size, and are read to their end all the same.
    EXPECT_NE(base::ReadFileBounded("/proc/self/status", 1 << 20)->find("Pid:"), std::string::npos);
}

TEST(OutsideData, IntegersAreTakenOnlyWhenTheFieldHoldsThemExactly) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> asInt32;
        std::optional<std::int64_t> asInt64;
    };
    // An empty `{}` means the number is refused. 2147483648 is one past the 32-bit maximum, so the
    // two columns differ from there on.
    const Case cases[] = {
        {"0", 0, 0},
        {"-2147483648", -2147483648LL, -2147483648LL},
        {"2147483647", 2147483647, 2147483647},
        {"2147483648", {}, 2147483648LL},
        {"9223372036854775807", {}, INT64_MAX},
        {"18446744073709551615", {}, {}}, // 2^64-1: a plain conversion reads it as -1
        {"-9223372036854775808", {}, INT64_MIN},
        {"1.5", {}, {}},
        {"1e300", {}, {}}, // a fraction out of every integer range: converting it is undefined
        {"\"7\"", {}, {}},
        {"true", {}, {}},
        {"null", {}, {}},
    };
    for (const Case& c : cases) {
        const json v = json::parse(c.text);
        EXPECT_EQ(base::ExactInt<std::int32_t>(v), c.asInt32) << c.text;
        EXPECT_EQ(base::ExactInt<std::int64_t>(v), c.asInt64) << c.text;
    }
    // An unsigned target refuses -1 instead of wrapping it to 4294967295, and the 64-bit one
    // accepts the value that the signed type had to refuse above.
    EXPECT_EQ(base::ExactInt<std::uint32_t>(json::parse("-1")), std::nullopt);
    EXPECT_EQ(base::ExactInt<std::uint64_t>(json::parse("18446744073709551615")), UINT64_MAX);
    // Both ends of a given range belong to it: 4 is taken from 0..4, while 5 and -1 lie just
    // outside.
    EXPECT_EQ(base::ExactInt<int>(json(5), 0, 4), std::nullopt);
    EXPECT_EQ(base::ExactInt<int>(json(-1), 0, 4), std::nullopt);
    EXPECT_EQ(base::ExactInt<int>(json(4), 0, 4), 4);
}

TEST(OutsideData, FaultsNameThePlaceAndNeverEscape) {
    struct Case {
        const char* text;
        const char* fault;
    };
    // Apart from broken JSON and the wrong top level, each text is good up to the field its fault
    // names, because the reads below run in the order a, b, c, d and stop at the first fault.
    const Case cases[] = {
        {R"({"a": 1e400})", "f.json: not valid JSON: number overflow"},
        {R"({"a": 1e39})", "f.json: a: 1e+39 is outside"}, // beyond a float
        {R"({"a": -1e39})", "f.json: a: -1e+39 is outside"},
        {R"({"a": 2.5})", "f.json: b: expected an integer, found the fraction 2.5"},
        {R"({"a": 0, "b": 18446744073709551615})", "f.json: b: 18446744073709551615 is outside"},
        {R"({"a": 0, "b": 1, "c": "x"})", "f.json: c: expected true or false, found a string"},
        {R"({"a": 0, "b": 1, "c": true, "d": {}})", "f.json: d: expected an array, found an object"},
        {R"([)", "f.json: not valid JSON: parse error at line 1, column 2"},
        {R"({"password": "hunter)", "not valid JSON"},
        {R"([1])", "f.json: the top level: expected an object, found an array"},
    };
    for (const Case& c : cases) {
        std::string error;
        const bool ok = base::Guarded("f.json", &error, [&] {
            const json root = base::ParseJson(c.text);
            // Must precede the lookups: on [1], root.at("a") would throw the JSON library's own
            // error instead of the expected fault.
            base::ReadObject(root, "");
            base::ReadFloat(root.at("a"), "a");
            // When `b` is absent, the value of `a` is read again under the name "b". That is how
            // {"a": 2.5} passes as a float and then yields the fault "b: expected an integer".
            base::ReadInt<int>(root.at(root.contains("b") ? "b" : "a"), "b");
            base::ReadBool(root.at("c"), "c");
            base::ReadArray(root.at("d"), "d");
        });
        EXPECT_FALSE(ok) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << " -> " << error;
        // The JSON library's own parse errors quote the text last read, so passing them on
        // unchanged would put the unfinished password into the message.
        EXPECT_EQ(error.find("hunter"), std::string::npos) << error; // the text being read is never told
    }
    // Nesting deeper than any data file of ours is refused before a recursive walk can exhaust the stack.
    std::string deep(100000, '[');
    std::string error;
    EXPECT_FALSE(base::Guarded("deep.json", &error, [&] { base::ParseJson(deep); }));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    // 150 levels must still parse, so the limit may not be lowered beneath that.
    EXPECT_TRUE(base::Guarded("ok.json", &error,
                              [&] { base::ParseJson(std::string(150, '[') + std::string(150, ']')); }));
}

TEST(OutsideData, OnlyOurOwnInterruptedWritesAreRemoved) {
    struct Case {
        const char* name;
        bool ours;
    };
    // The accepted shape is a leading dot, a target name, ".tmp-" and exactly six letters or
    // digits. Each refused name breaks some part of it.
    const Case cases[] = {
        {".player_data.tvt.tmp-a1B2c3", true},
        {".prefs.json.tmp-XXXXXX", true},
        {".notifications.json.tmp-000000", true},
        {"player_data.tvt", false},
        {".player_data.tvt.tmp-a1B2c", false},   // five, not six
        {".player_data.tvt.tmp-a1B2c3d", false}, // seven
        {".player_data.tvt.tmp-a1B2c!", false},
        {"player_data.tvt.tmp-a1B2c3", false}, // not hidden: not a name we make
        {".tmp-a1B2c3", false},
        {"prefs.json.damaged-1", false},
    };
    Folder dir;
    for (const Case& c : cases) {
        EXPECT_EQ(base::IsTemporaryName(c.name), c.ours) << c.name;
        dir.Write(c.name, "x");
    }
    fs::create_directory(dir.path / ".folder.tmp-abcdef"); // not a file: left alone
    const auto removed = base::RemoveInterruptedWrites(dir.path);
    for (const Case& c : cases)
        EXPECT_EQ(fs::exists(dir.path / c.name), !c.ours) << c.name;
    // Three rows are marked as ours, so this count has to change with the table. The directory's
    // name fits the pattern too, but it must not be counted.
    EXPECT_EQ(removed.size(), 3u);
    EXPECT_TRUE(fs::is_directory(dir.path / ".folder.tmp-abcdef"));
    // Ties the writer to the sweep: the template has the shape IsTemporaryName accepts once its Xs
    // are replaced by letters or digits.
    EXPECT_EQ(base::TemporaryTemplateFor(dir.path / "prefs.json"),
              (dir.path / ".prefs.json.tmp-XXXXXX").string());
}

} // namespace
