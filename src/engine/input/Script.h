#pragma once
// A script of input and checks for headless runs and demos: one command a line, '#' starts a comment.
// Coordinates are render pixels with the origin at the top left; times are seconds of engine time.
//
//   wait SECONDS                  let the game run
//   tap X Y                       press and release at a point
//   drag X1 Y1 X2 Y2 SECONDS      press at the first point, move evenly to the second, release
//   tap-node NAME                 tap the centre of the active node with that name (NAME may hold blanks)
//   key NAME                      press and release a key ("escape", "space", "f11", "a", ...)
//   screenshot PATH               save the current frame as PNG
//   expect-node NAME              fail unless an active node with that name exists
//   expect-scene INDEX            fail unless the scene with that build index is the loaded one
//   quit                          end the run
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// The highest build index `expect-scene` accepts.
inline constexpr int kMaxSceneIndex = 1000;

struct ScriptCommand {
    enum class Kind { Wait, Tap, Drag, TapNode, Key, Screenshot, ExpectNode, ExpectScene, Quit };
    Kind kind = Kind::Quit;
    int line = 0;          ///< 1-based line in the source, for messages
    float numbers[5] = {}; ///< wait: [0]=s; tap: x,y; drag: x1,y1,x2,y2,s; expect-scene: index
    std::string text;      ///< node name, key name or screenshot path
};

struct Script {
    std::string source; ///< file name (or a label) used in messages
    std::vector<ScriptCommand> commands;
};

/// Parses script text. On the first bad line returns nothing and sets `error` to "SOURCE:LINE: what".
std::optional<Script> ParseScript(const std::string& text, const std::string& source, std::string& error);
/// Reads and parses a script file; an unreadable file is an error naming it.
std::optional<Script> LoadScript(const std::filesystem::path& path, std::string& error);

} // namespace engine
