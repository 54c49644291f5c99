#pragma once
// The desktop window: portrait, sized to fit the display, showing the game's off-screen frame scaled to
// the window with bars where the shapes differ (the frame keeps its aspect when the window is resized).
// The window is created high-density aware, so the frame is scaled to the real pixels of the screen.
#include "engine/render/Letterbox.h"
#include "engine/render/RenderDevice.h"
#include "engine/scene/Math.h"

#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class GameWindow {
  public:
    struct Config {
        std::string title = "Spire";
        /// The phone screen to emulate (sets the window's aspect); empty: a 9:16 portrait window.
        int screenWidth = 0, screenHeight = 0;
        /// Share of the display's usable height the window takes at start.
        float displayShare = 0.9f;
    };

    /// Opens the window and an accelerated renderer (software when there is none). Needs SDL video.
    static std::unique_ptr<GameWindow> Open(const Config& config, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    /// The window's size in real pixels at start (the device's native screen when none is emulated).
    int StartPixelWidth() const { return startPixelW_; }
    int StartPixelHeight() const { return startPixelH_; }
    /// Pixel density of the display the window opened on (96 when the display does not say).
    float Dpi() const { return dpi_; }
    std::uint32_t Id() const;

    RenderDevice& Device() { return *device_; }
    /// Makes the off-screen frame `w` x `h` (kept while the size stays) and draws into it from now on.
    bool BeginFrame(int w, int h, std::string& error);
    /// Shows the frame in the window, letterboxed on `bars`.
    void Present(Rgba8 bars);
    /// A copy of the last frame (RGBA); null on failure. Caller frees it.
    SDL_Surface* ReadFrame();

    /// Full screen is the window grown borderless over its display; again, back to where it was.
    void ToggleFullScreen();
    bool IsFullScreen() const { return fullScreen_; }
    /// A point in window coordinates (what mouse events carry) in render pixels of the frame.
    Vec2 WindowToRender(float x, float y) const;
    /// The other way: a render pixel of the frame in window coordinates.
    Vec2 RenderToWindow(Vec2 render) const;

  private:
    GameWindow() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* frame_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
    int frameW_ = 0, frameH_ = 0;
    int startPixelW_ = 0, startPixelH_ = 0;
    float dpi_ = 96;
    bool fullScreen_ = false;
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0; // where full screen returns to
};

} // namespace engine
