#pragma once
// Plays a Script frame by frame against a host (the game shell, or a test double). Commands run at the
// start of a frame, before it steps; input they feed is delivered in that frame's Input stage.
//  - wait S: the following frames run until S seconds of engine time (unscaled, so a paused game with
//    time scale 0 still moves on) have passed;
//  - tap: press in one frame, release in the next;
//  - drag: press in one frame, one move per frame along the line, the last move and the release
//    together once S seconds have passed;
//  - key: down in one frame, up in the next;
//  - screenshot: taken at the end of the frame in which the command ran;
//  - checks run at once; a failed check or a missing node ends the run with "SOURCE:LINE: what".
#include "engine/input/Script.h"
#include "engine/scene/Math.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

/// What a script acts on. Points are render pixels, origin top left.
class ScriptHost {
  public:
    virtual ~ScriptHost() = default;
    virtual void Press(Vec2 pixel) = 0;
    virtual void Move(Vec2 pixel) = 0;
    virtual void Release(Vec2 pixel) = 0;
    virtual void Key(const std::string& name, bool down) = 0;
    /// Centre of the active node of that name (or "a/b" path), or empty when there is none.
    virtual std::optional<Vec2> NodeCentre(const std::string& name) = 0;
    virtual bool NodeExists(const std::string& name) = 0;
    virtual int SceneIndex() = 0;
    virtual bool Screenshot(const std::filesystem::path& path, std::string& error) = 0;
};

class ScriptRunner {
  public:
    ScriptRunner(Script script, ScriptHost& host);

    /// Runs the commands due before the next frame.
    void BeforeFrame();
    /// After the frame has run for `unscaledSeconds`: counts waits and drags, takes screenshots.
    void AfterFrame(float unscaledSeconds);

    /// Every command done (or quit, or failed).
    bool Finished() const { return finished_; }
    bool QuitRequested() const { return quit_; }
    bool Failed() const { return !error_.empty(); }
    /// "SOURCE:LINE: what" of the failure.
    const std::string& Error() const { return error_; }

  private:
    enum class Phase { Idle, Waiting, TapRelease, Dragging, KeyRelease, Screenshot };
    bool Start(const ScriptCommand& cmd); // true when the command is done at once
    void Fail(const ScriptCommand& cmd, const std::string& what);

    Script script_;
    ScriptHost& host_;
    std::size_t next_ = 0;
    Phase phase_ = Phase::Idle;
    const ScriptCommand* current_ = nullptr;
    double remaining_ = 0; // wait
    double elapsed_ = 0;   // drag
    Vec2 from_, to_;
    bool finished_ = false;
    bool quit_ = false;
    std::string error_;
};

} // namespace engine
