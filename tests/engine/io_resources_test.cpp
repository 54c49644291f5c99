// Resources by path across the asset folders.
#include "support/TestWorld.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using engine::Resources;

namespace {
// Two asset roots in a temporary directory, installed for as long as the fixture lives. tmp is
// declared first because build and source take their paths from it.
struct Folders {
    spire_test::TempDataDirectory tmp;
    fs::path build = tmp.Path() / "build-assets";
    fs::path source = tmp.Path() / "source-assets";
    Folders() {
        fs::create_directories(build / "art" / "ui");
        fs::create_directories(source / "LevelData");
        engine::WriteFileAtomically(source / "LevelData" / "LevelData 3.json",
                                    std::string_view("{\"rows\": []}"));
        engine::WriteFileAtomically(source / "data.json", std::string_view("source"));
        engine::WriteFileAtomically(build / "data.json", std::string_view("build"));
        engine::WriteFileAtomically(build / "art" / "ui" / "coin.png", std::string_view("png"));
        // The order of the list decides lookups: both roots hold data.json, and the tests expect
        // the text "build".
        Resources::SetRoots({build, source});
    }
    // The roots are static and outlast the fixture, so they are reset here; otherwise later tests
    // would search folders that are gone.
    ~Folders() { Resources::SetRoots({}); }
};
} // namespace

TEST(Resources, PathsResolveInTheFirstFolderThatHasThem) {
    Folders f;
    EXPECT_EQ(Resources::Find("LevelData/LevelData 3", ".json"), f.source / "LevelData" / "LevelData 3.json");
    EXPECT_EQ(Resources::ReadText("data", ".json"), "build");
    // The name leaves out the art folder and the extension: ui/coin becomes art/ui/coin.png under
    // the build root.
    EXPECT_EQ(Resources::FindArt("ui/coin"), f.build / "art" / "ui" / "coin.png");
    EXPECT_FALSE(Resources::Find("LevelData/LevelData 4", ".json"));
    std::string error;
    EXPECT_FALSE(Resources::ReadText("LevelData/LevelData 4", ".json", &error));
    EXPECT_NE(error.find("LevelData 4"), std::string::npos);
}

TEST(Resources, PathsMayNotLeaveTheAssetFolders) {
    Folders f;
    // The first path leads from the build root to the data.json written in source, so a plain join
    // would find a real file.
    for (const char* bad : {"../source-assets/data", "/etc/passwd", "LevelData/../../x", ""})
        EXPECT_FALSE(Resources::Find(bad, ".json")) << bad;
}

TEST(Resources, TheSourceAssetsAreAmongTheDefaults) {
    auto roots = Resources::Roots();
    EXPECT_NE(std::find(roots.begin(), roots.end(), fs::path(SPIRE_SOURCE_ASSETS)), roots.end());
}
