// The writer of saved files: the latest record of each file wins, records wait their settle time in frame
// time, writes of one file keep their order, failures reach the caller's report, and flushing leaves every
// file as last asked.
#include "engine/io/SaveWriter.h"

#include "engine/io/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::SaveWriter;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

/// Records every write it is given (thread-safe) instead of touching the disk.
struct Recorder {
    // Guards writes, because a writer with a worker thread calls the function from that thread.
    std::mutex mutex;
    std::vector<std::pair<std::string, std::string>> writes; // path, content
    // When set, each further write is still recorded but returns false with an error text.
    bool fail = false;

    // The function keeps a pointer to this Recorder, so the recorder must outlive the writer. The
    // tests declare it before the writer, which is then destroyed first.
    SaveWriter::WriteFunction Function() {
        return [this](const fs::path& path, std::span<const std::uint8_t> data, std::string* error) {
            std::lock_guard lock(mutex);
            writes.emplace_back(path.string(), std::string(data.begin(), data.end()));
            if (fail && error) *error = path.string() + ": disk full";
            return !fail;
        };
    }
    // Returns a copy taken under the lock, so a test can sort or compare it while a worker may
    // still be adding writes.
    std::vector<std::pair<std::string, std::string>> Writes() {
        std::lock_guard lock(mutex);
        return writes;
    }
};

using Writes = std::vector<std::pair<std::string, std::string>>;

// Covers a writer on which SetBackground was never called: the write happens inside Write, and a
// failure shows both in the return value and in the report callback.
TEST(SaveWriter, OffItWritesAtOnceAndAnswersWithTheResult) {
    Recorder disk;
    SaveWriter writer(disk.Function());
    int reported = 0;
    EXPECT_TRUE(writer.Write("a", Bytes("1"), [&](const std::string&) { ++reported; }));
    EXPECT_EQ(disk.Writes(), (Writes{{"a", "1"}})) << "written before Write returns";
    disk.fail = true;
    std::string report;
    EXPECT_FALSE(writer.Write("a", Bytes("2"), [&](const std::string& error) {
        ++reported;
        report = error;
    }));
    // The count is 1 after two writes because the successful one never calls its callback.
    EXPECT_EQ(reported, 1);
    EXPECT_EQ(report, "a: disk full");
    EXPECT_TRUE(writer.Idle());
}

TEST(SaveWriter, TheLatestRecordOfEachFileIsWrittenOnceAfterItsWait) {
    // The same steps run with and without a worker thread, since the outcome must not depend on
    // which thread writes.
    for (bool threads : {false, true}) {
        SCOPED_TRACE(threads ? "worker thread" : "main thread");
        Recorder disk;
        SaveWriter writer(disk.Function(), threads);
        writer.SetBackground(true);
        writer.SetSettleSeconds(1.0f);
        EXPECT_TRUE(writer.Write("save", Bytes("level 3")));
        EXPECT_TRUE(writer.Write("prefs", Bytes("music off")));
        writer.Advance(0.5f);
        // A newer record replaces the waiting one without starting its wait again.
        EXPECT_TRUE(writer.Write("save", Bytes("level 4")));
        EXPECT_TRUE(writer.Write("save", Bytes("level 4, 100 coins")));
        // The clock now stands at 0.5 + 0.4 = 0.9 seconds, short of the settle time of 1 second;
        // the next step of 0.1 completes it.
        writer.Advance(0.4f);
        if (!threads) {
            EXPECT_TRUE(disk.Writes().empty()) << "nothing is due before its wait ends";
        }
        writer.Advance(0.1f);
        // Flush also has to wait for a worker's unfinished writes, or the list read next could be
        // incomplete.
        writer.Flush();
        Writes writes = disk.Writes();
        // Sorted because the test does not fix the order between two different files.
        std::sort(writes.begin(), writes.end());
        EXPECT_EQ(writes, (Writes{{"prefs", "music off"}, {"save", "level 4, 100 coins"}}));
        // Four calls to Write end in two disk writes: the three records for save collapse into the
        // last one.
        EXPECT_EQ(writer.WritesDone(), 2u);
        EXPECT_TRUE(writer.Idle());
    }
}

TEST(SaveWriter, FlushWritesWhatWaitsForOneFileOrAll) {
    Recorder disk;
    SaveWriter writer(disk.Function(), false);
    writer.SetBackground(true);
    writer.Write("save", Bytes("s"));
    writer.Write("prefs", Bytes("p"));
    // Advance is never called in this test, so the flushes are what bring the records to disk.
    writer.Flush("save");
    EXPECT_EQ(disk.Writes(), (Writes{{"save", "s"}})) << "the other file keeps waiting";
    EXPECT_FALSE(writer.Idle());
    writer.Flush();
    EXPECT_EQ(disk.Writes(), (Writes{{"save", "s"}, {"prefs", "p"}}));
    writer.Flush();
    EXPECT_EQ(disk.Writes().size(), 2u) << "a flush with nothing waiting writes nothing";
}

// The two threads take turns through two flags under one mutex: the write sets firstStarted and
// sleeps, then the test queues the newer record and sets release.
TEST(SaveWriter, ARecordGivenDuringItsFilesWriteIsWrittenAfterIt) {
    // The first write blocks until the test has handed over a newer record for the same file.
    std::mutex mutex;
    std::condition_variable changed;
    bool firstStarted = false, release = false;
    // Filled under the mutex by the write function and read without it at the end, which is sound
    // only because Flush has by then waited for both writes.
    std::vector<std::string> order;
    SaveWriter writer(
        [&](const fs::path&, std::span<const std::uint8_t> data, std::string*) {
            // A unique_lock is needed because wait must give up the mutex while it sleeps; the
            // test could not set release otherwise.
            std::unique_lock lock(mutex);
            order.emplace_back(data.begin(), data.end());
            if (!firstStarted) {
                firstStarted = true;
                changed.notify_all();
                changed.wait(lock, [&] { return release; });
            }
            return true;
        },
        true);
    writer.SetBackground(true);
    // With no settle time the first write must start without a call to Advance, or the wait for
    // firstStarted would never end.
    writer.SetSettleSeconds(0);
    writer.Write("save", Bytes("old"));
    {
        std::unique_lock lock(mutex);
        // The old record must already be in its write before the new one arrives; if it were still
        // waiting, the new one would replace it and only one write would follow.
        changed.wait(lock, [&] { return firstStarted; });
    }
    writer.Write("save", Bytes("new"));
    EXPECT_FALSE(writer.Idle());
    {
        // The flag changes under the mutex so that the sleeping write cannot miss it between
        // checking its predicate and going to sleep.
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    writer.Flush("save");
    EXPECT_EQ(order, (std::vector<std::string>{"old", "new"}));
}

TEST(SaveWriter, AFailedBackgroundWriteIsReportedAndTheOldFileStays) {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/spire-writer-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const fs::path dir = folder;
    const fs::path save = dir / "player_data.tvt";
    ASSERT_TRUE(engine::WriteFileAtomically(save, std::string_view("kept")));
    // Declared outside the writer's scope because the callback holds a reference to it and the
    // writer's destructor may still run writes.
    std::vector<std::string> reports;
    {
        SaveWriter writer; // the real atomic write
        writer.SetBackground(true);
        // A folder where the file should be: the rename cannot replace it.
        writer.Write(dir / "blocked", Bytes("x"),
                     [&](const std::string& error) { reports.push_back(error); });
        // The inner folder is looked for again at the end, which shows that the failed write left
        // the directory's content alone.
        fs::create_directories(dir / "blocked" / "inside");
        writer.Write(save, Bytes("newer"));
        writer.Flush();
        // Exactly one report: the blocked path fails once, and the write of save in the same flush
        // still goes through, unaffected by its neighbour.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find((dir / "blocked").string()), std::string::npos) << reports[0];
        writer.Write(save, Bytes("newest"));
    } // the end of the writer flushes what waits
    EXPECT_EQ(engine::ReadTextFile(save), "newest");
    EXPECT_TRUE(fs::is_directory(dir / "blocked" / "inside"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"blocked", "player_data.tvt"})) << "no temporary file is left";
    fs::remove_all(dir);
}

} // namespace
