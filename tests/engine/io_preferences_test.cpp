// The preferences store: values by kind with defaults, persistence, atomic writes, damaged files.
#include "support/TestWorld.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"
#include "engine/io/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sys/stat.h>

using engine::Preferences;
using spire_test::TempDataDirectory;

namespace fs = std::filesystem;

namespace {
std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    // directory_iterator gives entries in no specified order, so they are sorted to compare with a
    // fixed list.
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(Preferences, ValuesSurviveARestartAndDefaultsFillTheGaps) {
    TempDataDirectory dir;
    {
        // The inner scope destroys this store before the next one is made, so the values read
        // below come from the file.
        Preferences p;
        EXPECT_EQ(p.GetInt("music", 0), 0);
        EXPECT_FALSE(p.HasKey("music"));
        p.SetInt("music", 1);
        p.SetInt("bonusStreak", -3);
        p.SetFloat("volume", 0.35f);
        p.SetString("firstDay", "1234567890123");
        p.SetString("label", "关卡 1");
    }
    Preferences p;
    EXPECT_EQ(p.File(), dir.Path() / "prefs.json");
    EXPECT_EQ(p.GetInt("music", 0), 1);
    EXPECT_EQ(p.GetInt("bonusStreak"), -3);
    EXPECT_EQ(p.GetFloat("volume"), 0.35f);
    EXPECT_EQ(p.GetString("firstDay"), "1234567890123");
    EXPECT_EQ(p.GetString("label"), "关卡 1");
    EXPECT_EQ(p.GetInt("inters_delay", 30), 30);
    EXPECT_EQ(p.GetString("lastDayCheck"), "");
    // Asking for another kind than the key holds gives the default.
    EXPECT_EQ(p.GetString("music", "x"), "x");
    // Kinds are not converted into one another: "music" holds the integer 1, yet asking for a
    // float gives the default 2.5 and not 1.0.
    EXPECT_EQ(p.GetFloat("music", 2.5f), 2.5f);
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"prefs.json"})); // no temporary left behind
}

// A key holds one value of one kind. Once "a" is set to a string its integer 1 is gone, so GetInt
// returns the default -1. Each block opens a new store, so replacements and deletions are checked
// as read back from the file.
TEST(Preferences, SettingAnotherKindReplacesAndDeletionsPersist) {
    TempDataDirectory dir;
    {
        Preferences p;
        p.SetInt("a", 1);
        p.SetString("a", "text");
        p.SetInt("b", 2);
        p.SetInt("c", 3);
        p.DeleteKey("b");
    }
    {
        Preferences p;
        EXPECT_EQ(p.GetInt("a", -1), -1);
        EXPECT_EQ(p.GetString("a"), "text");
        EXPECT_FALSE(p.HasKey("b"));
        EXPECT_TRUE(p.HasKey("c"));
        p.DeleteAll();
    }
    Preferences p;
    EXPECT_FALSE(p.HasKey("a"));
    EXPECT_FALSE(p.HasKey("c"));
}

TEST(Preferences, NonFiniteFloatsAreRefused) {
    TempDataDirectory dir;
    Preferences p;
    // A valid value goes in first, to show that a refused one leaves the old value standing; "y"
    // has none and must not come into being. JSON has no notation for NaN or infinity.
    p.SetFloat("x", 1.5f);
    engine::LogCapture capture;
    p.SetFloat("x", std::numeric_limits<float>::quiet_NaN());
    p.SetFloat("y", std::numeric_limits<float>::infinity());
    EXPECT_EQ(p.GetFloat("x"), 1.5f);
    EXPECT_FALSE(p.HasKey("y"));
    // The message quotes the key, so the log tells which setting was refused.
    EXPECT_TRUE(capture.Contains("\"x\""));
}

TEST(Preferences, ADamagedFileIsLoggedKeptAsideAndTheStoreStartsEmpty) {
    const char* damaged[] = {
        "{\"music\": 1,",                    // cut off mid-write
        "[1, 2, 3]",                         // not an object
        "{\"music\": [1]}",                  // a value of no known kind
        "{\"music\": 99999999999}",          // integer out of range
        "{\"music\": 18446744073709551615}", // 2^64-1, which a plain conversion reads as -1
        "{\"music\": 1e400}",                // beyond a double: used to escape as an exception
        "{\"music\": 1e39}",                 // beyond a float: used to be kept as infinity
        "{\"music\": "
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
        "[[[[[[[["
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
        "[[[[[[[[",
        "\x01\x02 binary garbage",
    };
    for (const char* text : damaged) {
        // A new directory for each text, so the number of the file kept aside starts at 1 every
        // time.
        TempDataDirectory dir;
        fs::path file = dir.Path() / "prefs.json";
        ASSERT_TRUE(engine::WriteFileAtomically(file, std::string_view(text)));
        engine::LogCapture capture;
        Preferences p;
        // One bad value condemns the whole file: nothing is taken over from it.
        EXPECT_FALSE(p.HasKey("music")) << text;
        EXPECT_TRUE(capture.Contains(file.string())) << text;
        EXPECT_TRUE(capture.Contains("damaged")) << text;
        // The damaged file is renamed, not copied, so prefs.json no longer exists until the next
        // save.
        EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"prefs.json.damaged-1"})) << text;
        EXPECT_EQ(*engine::ReadTextFile(dir.Path() / "prefs.json.damaged-1"), text);
        p.SetInt("music", 0);
        // The second store is made while p is still alive, so SetInt must have written the file at
        // once and not on destruction. Reading 0 rather than the default 5 proves that saving
        // works again after the damage.
        EXPECT_EQ(Preferences().GetInt("music", 5), 0) << text;
    }
}

TEST(Preferences, AFileThatCannotBeReadIsNeverWrittenOverInThatRun) {
    // A FIFO stands for any file whose content cannot be read here (a permission, an I/O error): the reader
    // does not wait on it, and the player's file is left as it is while this run's changes stay in memory.
    TempDataDirectory dir;
    const fs::path file = dir.Path() / "prefs.json";
    // Opening a FIFO to read normally blocks until a writer comes, so a store that simply opened
    // it would hang this test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    engine::LogCapture capture;
    Preferences p;
    p.SetInt("music", 0);
    EXPECT_EQ(p.GetInt("music", 1), 0);
    // Still a FIFO: an atomic write would have put a regular file in its place.
    EXPECT_TRUE(fs::is_fifo(file));
    // Unlike damaged content, a file that cannot be read is not moved aside either.
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"prefs.json"}));
    EXPECT_TRUE(capture.Contains("not a regular file")) << capture.Text();
    EXPECT_TRUE(capture.Contains("not saved")) << capture.Text();
}

TEST(Preferences, OnlyTheLastFewDamagedFilesAreKept) {
    TempDataDirectory dir;
    fs::path file = dir.Path() / "prefs.json";
    engine::LogCapture quiet;
    // Each round writes a bad file and makes a store, which moves it aside and so frees the name
    // for the next round. Five rounds number the files 1 to 5, and the last three remain.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(engine::WriteFileAtomically(file, std::string_view("garbage " + std::to_string(i))));
        Preferences p;
        EXPECT_FALSE(p.HasKey("x"));
    }
    EXPECT_EQ(FilesIn(dir.Path()), (std::vector<std::string>{"prefs.json.damaged-3", "prefs.json.damaged-4",
                                                             "prefs.json.damaged-5"}));
    // Numbers go on rising and are not reused when old files are dropped: i = 4 wrote the fifth
    // file, so damaged-5 is the newest.
    EXPECT_EQ(*engine::ReadTextFile(dir.Path() / "prefs.json.damaged-5"), "garbage 4");
}

TEST(Preferences, TheWorldsStoreLivesInTheDataDirectory) {
    spire_test::TestWorld w;
    w.prefs().SetInt("rate_game", 1);
    EXPECT_TRUE(fs::exists(w.DataDir() / "prefs.json"));
    // A separate store on the same path sees the value while the world still runs, because each
    // set is saved right away.
    EXPECT_EQ(Preferences(w.DataDir() / "prefs.json").GetInt("rate_game"), 1);
}
