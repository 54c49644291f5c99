// The log file in the data directory, and how it is kept from growing without end.
#include "support/TestWorld.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"

#include <gtest/gtest.h>

TEST(Log, LinesGoToSpireLogInTheDataDirectory) {
    spire_test::TempDataDirectory dir;
    engine::LogCapture quiet;
    ASSERT_TRUE(engine::Log::UseDataDirectory());
    engine::Log::Warning("level record 12 missing");
    engine::Log::SetFile({});
    auto text = engine::ReadTextFile(dir.Path() / "spire.log");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("warning: level record 12 missing"), std::string::npos);
    // A missing parent folder is not created: SetFile returns false and logs a message that holds
    // the path.
    EXPECT_FALSE(engine::Log::SetFile(dir.Path() / "no-such-folder" / "spire.log"));
    EXPECT_TRUE(quiet.Contains("no-such-folder"));
}

TEST(Log, AFullLogIsMovedAsideAtStartAndANewOneBegins) {
    // The limit itself is still allowed: a file of exactly kLogFileLimit bytes is kept and
    // appended to, and one byte more moves it aside.
    const struct {
        std::uintmax_t size;
        bool movedAside;
    } cases[] = {{engine::Log::kLogFileLimit, false}, {engine::Log::kLogFileLimit + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        spire_test::TempDataDirectory dir;
        engine::LogCapture quiet;
        const std::string earlier(c.size, 'x');
        // Both files must be in place before UseDataDirectory, which is where the move happens.
        ASSERT_TRUE(engine::WriteFileAtomically(dir.Path() / "spire.log", earlier));
        // An aside file from before shows that a move replaces it, so just one earlier log is
        // kept, and that without a move it stays untouched.
        ASSERT_TRUE(engine::WriteFileAtomically(dir.Path() / "spire.log.1", std::string("older run")));
        ASSERT_TRUE(engine::Log::UseDataDirectory());
        engine::Log::Info("this run");
        engine::Log::SetFile({});
        const auto log = engine::ReadTextFile(dir.Path() / "spire.log");
        const auto aside = engine::ReadTextFile(dir.Path() / "spire.log.1");
        ASSERT_TRUE(log && aside);
        // Without a move the new line follows the old content; after one the file holds this run's
        // line alone.
        EXPECT_EQ(*log, c.movedAside ? "info: this run\n" : earlier + "info: this run\n");
        EXPECT_EQ(*aside, c.movedAside ? earlier : "older run");
    }
}
