// The log file in the data directory.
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
    EXPECT_FALSE(engine::Log::SetFile(dir.Path() / "no-such-folder" / "spire.log"));
    EXPECT_TRUE(quiet.Contains("no-such-folder"));
}
