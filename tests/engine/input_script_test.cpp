// Scripts of input and checks: parsing (faults name the line) and playing them frame by frame.
#include "engine/input/Script.h"
#include "engine/input/ScriptRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(InputScript, ParsesEveryCommandIgnoringBlanksAndComments) {
    std::string error;
    auto script = ParseScript("# a demo\n"
                              "wait 1.5\n"
                              "\n"
                              "tap 540 1200   # the fight button\n"
                              "drag 540 1500 540 1000 0.5\n"
                              "tap-node Fight Button\n"
                              "key escape\n"
                              "screenshot out/home.png\n"
                              "expect-node Home\n"
                              "expect-scene 1\n"
                              "quit\n",
                              "demo.txt", error);
    ASSERT_TRUE(script) << error;
    using K = ScriptCommand::Kind;
    const std::vector<K> kinds = {K::Wait,       K::Tap,        K::Drag,        K::TapNode, K::Key,
                                  K::Screenshot, K::ExpectNode, K::ExpectScene, K::Quit};
    // Has to stop the test on a mismatch, because the loop below indexes commands by the positions
    // in kinds.
    ASSERT_EQ(script->commands.size(), kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(script->commands[i].kind, kinds[i]) << i;
    EXPECT_EQ(script->commands[1].line, 4);
    EXPECT_FLOAT_EQ(script->commands[0].numbers[0], 1.5f);
    // A drag keeps X1 Y1 X2 Y2 SECONDS in that order, so index 3 is the end point's y and index 4
    // the duration.
    EXPECT_FLOAT_EQ(script->commands[2].numbers[3], 1000);
    EXPECT_FLOAT_EQ(script->commands[2].numbers[4], 0.5f);
    EXPECT_EQ(script->commands[3].text, "Fight Button"); // names may hold blanks
    EXPECT_EQ(script->commands[5].text, "out/home.png");
}

// Messages are compared whole, so their wording is part of what is tested. The prefix is the name
// handed to ParseScript and the line number counted from 1. Arguments are counted after the
// trailing comment is cut off, which is why "screenshot   # where?" lacks its path. The two huge
// numbers fail at different steps: 1e39 does not fit a float and is no number at all, while 1e30
// fits and is refused only as a build index.
TEST(InputScript, ABadLineIsAnErrorNamingIt) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 1\ntapp 1 2\n", "s.txt:2: unknown command 'tapp'"},
        {"tap 1\n", "s.txt:1: expected tap X Y"},
        {"tap 1 2 3\n", "s.txt:1: expected tap X Y"},
        {"wait\n", "s.txt:1: expected wait SECONDS"},
        {"wait soon\n", "s.txt:1: 'soon' is not a number (expected wait SECONDS)"},
        {"\n\nwait -1\n", "s.txt:3: wait needs a time of at least 0 seconds"},
        {"drag 1 2 3 4 nan\n", "s.txt:1: 'nan' is not a number (expected drag X1 Y1 X2 Y2 SECONDS)"},
        {"tap-node\n", "s.txt:1: expected tap-node NAME"},
        {"screenshot   # where?\n", "s.txt:1: expected screenshot PATH"},
        {"expect-scene 1.5\n", "s.txt:1: expect-scene needs a build index (a whole number from 0 to 1000)"},
        // Beyond every integer: converting it to a scene index was undefined.
        {"expect-scene 1e30\n", "s.txt:1: expect-scene needs a build index (a whole number from 0 to 1000)"},
        {"wait 1e39\n", "s.txt:1: '1e39' is not a number (expected wait SECONDS)"},
        {"quit now\n", "s.txt:1: expected quit"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, "s.txt", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
    std::string error;
    // A file that cannot be loaded gives no script either. There is no line to name, so the error
    // is only required to contain the path.
    EXPECT_FALSE(LoadScript("/nonexistent/script.txt", error));
    EXPECT_NE(error.find("/nonexistent/script.txt"), std::string::npos) << error;
}

// Records what the runner does, frame by frame.
class FakeHost : public ScriptHost {
  public:
    std::vector<std::string> log;
    // Answers both NodeCentre and NodeExists, so in this fake a node that exists also has a centre
    // to tap.
    std::map<std::string, Vec2> nodes;
    int scene = 1;
    // Set by Play before each frame, starting at 1; Note puts it in front of every entry.
    int frame = 0;
    bool screenshotFails = false;

    void Note(const std::string& what) { log.push_back(std::to_string(frame) + " " + what); }
    // The casts cut off fractions, so expected points should be whole numbers. Halfway through the
    // 0.5 s drag from 0 to 100, after one frame of 0.25 s, x is 50.
    static std::string Pt(Vec2 p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    void Press(Vec2 p) override { Note("press " + Pt(p)); }
    void Move(Vec2 p) override { Note("move " + Pt(p)); }
    void Release(Vec2 p) override { Note("release " + Pt(p)); }
    void Key(const std::string& name, bool down) override { Note((down ? "down " : "up ") + name); }
    std::optional<Vec2> NodeCentre(const std::string& name) override {
        auto it = nodes.find(name);
        if (it == nodes.end()) return std::nullopt;
        return it->second;
    }
    bool NodeExists(const std::string& name) override { return nodes.count(name) != 0; }
    int SceneIndex() override { return scene; }
    bool Screenshot(const std::filesystem::path& path, std::string& error) override {
        // Fails before Note runs, so a failed screenshot leaves no entry; the failure test counts
        // on an empty log.
        if (screenshotFails) {
            error = "cannot write " + path.string();
            return false;
        }
        Note("screenshot " + path.string());
        return true;
    }
};

// Plays `text` at 1/4 s per frame for at most 50 frames; what it did is in host.log.
std::unique_ptr<ScriptRunner> Play(const std::string& text, FakeHost& host) {
    std::string error;
    auto script = ParseScript(text, "t.txt", error);
    // An EXPECT, since the ASSERT macros return without a value and do not compile in a function
    // that returns one.
    EXPECT_TRUE(script) << error;
    auto runner = std::make_unique<ScriptRunner>(std::move(*script), host);
    // The limit of 50 frames, 12.5 s of script time, ends the loop for a script that never
    // finishes, so the test fails on its checks instead of hanging.
    for (host.frame = 1; host.frame <= 50 && !runner->Finished(); ++host.frame) {
        runner->BeforeFrame();
        // A quit seen after BeforeFrame leaves at once, so that frame gets no AfterFrame.
        if (runner->QuitRequested()) break;
        runner->AfterFrame(0.25f);
    }
    return runner;
}

// A command that ends lets the next one begin in the same frame: frame 6 finishes the drag and
// presses space, frame 7 lets space go and presses on Fight. The press and the release of one tap,
// or of one key, fall in separate frames.
TEST(InputScript, CommandsSpreadOverFramesAsTheirTimesSay) {
    FakeHost host;
    // The centre that tap-node must turn into the press at 540,1700.
    host.nodes["Fight"] = {540, 1700};
    Play("tap 10 20\n"
         "wait 0.5\n"
         "drag 0 0 100 0 0.5\n"
         "key space\n"
         "tap-node Fight\n"
         "screenshot a.png\n",
         host);
    const std::vector<std::string> want = {
        "1 press 10,20",
        "2 release 10,20", // then wait 0.5 s: frames 2 and 3
        "4 press 0,0",
        "5 move 50,0",  // half way after 0.25 s
        "6 move 100,0", // the end point and the release together once 0.5 s passed
        "6 release 100,0",    "6 down space", "7 up space", "7 press 540,1700", "8 release 540,1700",
        "8 screenshot a.png", // taken at the end of the frame it was asked in
    };
    EXPECT_EQ(host.log, want);
}

TEST(InputScript, FailuresAndQuitEndTheRun) {
    struct Case {
        const char* text;
        const char* error; // empty: no failure
        bool quit;
    } cases[] = {
        {"tap-node Missing\n", "t.txt:1: no active node named 'Missing' to tap", false},
        {"wait 0\nexpect-node Missing\n", "t.txt:2: expected an active node named 'Missing'", false},
        {"expect-node Home\nexpect-scene 2\n", "t.txt:2: expected scene 2 but scene 1 is loaded", false},
        {"expect-scene 1\nquit\ntap 1 1\n", "", true},
        {"screenshot x.png\n", "t.txt:1: cannot write x.png", false},
    };
    for (const Case& c : cases) {
        FakeHost host;
        host.nodes["Home"] = {0, 0};
        // Set for every case, though only the last script asks for a screenshot.
        host.screenshotFails = true;
        auto runner = Play(c.text, host);
        EXPECT_TRUE(runner->Finished()) << c.text;
        EXPECT_EQ(runner->Error(), c.error) << c.text;
        EXPECT_EQ(runner->QuitRequested(), c.quit) << c.text;
        EXPECT_TRUE(host.log.empty()) << c.text; // nothing after the failure or the quit
    }
}

} // namespace
} // namespace engine
