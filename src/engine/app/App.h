#pragma once
// The game's run loop, with a window or headless: SDL start-up, the world with its render system,
// input and sound, the scene builders, the frame loop and the script player. The executables stay thin:
// parse the command line, give the builders, run. Tools and tests reuse the headless form.
//
// Window: frames are timed by the real clock (paced to the game's target frame rate and the display);
// focus loss or minimising pauses the whole loop and the sound (as a phone pauses a backgrounded app),
// and releases any press in progress; a creative run pauses only when minimised. F11 toggles full screen;
// closing the window quits. Headless: no window and no sound device; every frame is exactly 1/60 s and runs
// as fast as it can; nothing is drawn except the frames a script captures.
#include "engine/app/LaunchOptions.h"
#include "engine/input/ScriptRunner.h"
#include "engine/scene/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class AudioDevice;
class GameWindow;
class Input;
class RenderSystem;
class SoftwareTarget;
class World;

class App : private ScriptHost {
  public:
    /// Registers the game's scene builders (at least scene 0, which is loaded first).
    using SceneRegistrar = std::function<void(World&)>;
    /// Makes what lives beside the world for the whole run (the game's service stand-ins): called once the
    /// world exists and before scene 0 loads; the result is destroyed just before the world.
    using CompanionMaker = std::function<std::shared_ptr<void>(World&)>;

    /// Sets up everything for a run. Null on a fault (no font, no window, a bad script, a data directory
    /// that cannot be made), with `error` saying what and where.
    static std::unique_ptr<App> Create(const LaunchOptions& options, const SceneRegistrar& registerScenes,
                                       std::string& error, const CompanionMaker& makeCompanion = nullptr);
    ~App() override;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Runs until the window closes, the script ends or quits, or --frames is reached. Returns the exit
    /// status: 0, or 1 when the script failed (the fault is logged).
    int Run();
    /// Runs one pass of the loop (in a window: events, then one frame unless paused; it never waits).
    /// False when the run is over.
    bool Step();

    World& world() { return *world_; }
    RenderSystem& render() { return *render_; }
    Input& input() { return *input_; }
    bool IsHeadless() const { return !window_; }
    bool IsPaused() const { return paused_; }
    /// The window (null when headless).
    GameWindow* window() { return window_.get(); }
    /// Frames run so far.
    std::int64_t Frames() const { return frames_; }
    /// The script's fault, when it failed.
    const std::string& ScriptError() const { return scriptError_; }
    /// What the web page's test hooks read about the first active node named `name` (or a path with '/'),
    /// as JSON: "scene" (the active build index), "frames", "paused", "found", and when found its centre
    /// "x", "y" in window coordinates (the page's CSS pixels from the canvas corner; render pixels when
    /// headless) and the "text" of its label when it has one.
    std::string DescribeNode(const std::string& name);

    /// True when the game goes to the background (focus lost, minimised), false when it is back.
    Event<bool> onPause;

    /// Saves the current frame as PNG (headless: draws it with the software renderer first).
    bool Screenshot(const std::filesystem::path& path, std::string& error) override;
    /// Draws the current state into the headless software target (for benchmarks and tests).
    SoftwareTarget* DrawHeadless(std::string& error);

  private:
    App();
    /// One call of the browser's frame loop (the web page's Run).
    void BrowserFrame();
    void HandleEvents();
    void SetPaused(bool paused);
    /// Shows a frame in the window: a newly drawn one, or the last one again (the window was uncovered).
    void Present(bool drawFrame);
    /// Writes the time of the first presented frame where SPIRE_FIRST_FRAME_FILE says (measurements).
    static void ReportFirstFrame();

    // ScriptHost
    void Press(Vec2 pixel) override;
    void Move(Vec2 pixel) override;
    void Release(Vec2 pixel) override;
    void Key(const std::string& name, bool down) override;
    std::optional<Vec2> NodeCentre(const std::string& name) override;
    bool NodeExists(const std::string& name) override;
    int SceneIndex() override;

    LaunchOptions options_;
    bool sdlStarted_ = false;
    std::unique_ptr<GameWindow> window_;
    std::unique_ptr<World> world_;
    std::shared_ptr<void> companion_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<SoftwareTarget> software_;
    std::unique_ptr<ScriptRunner> script_;
    std::string scriptError_;
    std::vector<std::int64_t> fingers_; // SDL finger ids by pointer slot (pointer id = slot + 1)
    std::uint64_t lastCounter_ = 0;
    std::int64_t frames_ = 0;
    bool quit_ = false;
    bool firstFrameReported_ = false;
    bool focusLost_ = false, minimised_ = false, paused_ = false;
};

} // namespace engine
