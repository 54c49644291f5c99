/*
 * Opens an SDL window with a renderer and shows an off-screen texture in it, scaled and
 * letterboxed. Each frame runs BeginFrame, the drawing through Device(), then Present, which
 * leaves the window as render target, so the next drawing needs BeginFrame again. The frame size
 * set in BeginFrame also drives the mapping between window points and frame pixels, which repeats
 * Present's letterbox calculation so that taps land on what is shown.
 */
#include "engine/render/GameWindow.h"

#include "engine/io/Log.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine {

std::unique_ptr<GameWindow> GameWindow::Open(const Config& config, std::string& error) {
    // Linear filtering for the scaled frame and every picture: smooth at any window size.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    // Each side falls back on its own, so a config that sets only one of them mixes it with 9 or
    // 16.
    int aspectW = config.screenWidth > 0 ? config.screenWidth : 9;
    int aspectH = config.screenHeight > 0 ? config.screenHeight : 16;

    SDL_Rect usable{0, 0, 1280, 720};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
    // Height is chosen first and width follows from the aspect; if that is too wide, width leads
    // instead. With 9:16, a share of 0.9 and 500x1000 usable, h is 900 and w 506, over the limit
    // of 450, so the window becomes 450x800.
    int h = std::max(200, static_cast<int>(static_cast<float>(usable.h) * config.displayShare));
    int w = static_cast<int>(std::lround(static_cast<double>(h) * aspectW / aspectH));
    if (static_cast<float>(w) > static_cast<float>(usable.w) * config.displayShare) {
        w = static_cast<int>(static_cast<float>(usable.w) * config.displayShare);
        h = static_cast<int>(std::lround(static_cast<double>(w) * aspectH / aspectW));
    }

    // Owned from the start, so an early return below lets the destructor release whatever was
    // already created.
    std::unique_ptr<GameWindow> win(new GameWindow());
    win->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                                    h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win->window_) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    // Present waits for the display's refresh with this renderer; the software fallback below does
    // not ask for that. Both need target textures, since the game draws into one.
    win->renderer_ = SDL_CreateRenderer(
        win->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
    if (!win->renderer_) {
        Log::Warning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        win->renderer_ =
            SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!win->renderer_) {
        error = std::string("cannot make a renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GetRendererOutputSize(win->renderer_, &win->startPixelW_, &win->startPixelH_);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(win->window_), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        win->dpi_ = ddpi;
    win->device_ = std::make_unique<RenderDevice>(win->renderer_);
    return win;
}

// Reverse order of creation: the device was built on the renderer, and destroying the renderer
// frees its textures, so both the device and the frame go first.
GameWindow::~GameWindow() {
    device_.reset();
    if (frame_) SDL_DestroyTexture(frame_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

std::uint32_t GameWindow::Id() const {
    return window_ ? SDL_GetWindowID(window_) : 0;
}

// Recreates the texture only when the size changes. If that fails, `frame_` stays null and the
// next call tries again. Nothing is cleared here, so the caller has to paint over the previous
// picture.
bool GameWindow::BeginFrame(int w, int h, std::string& error) {
    if (!frame_ || w != frameW_ || h != frameH_) {
        if (frame_) SDL_DestroyTexture(frame_);
        frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
        if (!frame_) {
            error = std::string("cannot make the off-screen frame: ") + SDL_GetError();
            return false;
        }
        SDL_SetTextureScaleMode(frame_, SDL_ScaleModeLinear);
        frameW_ = w;
        frameH_ = h;
    }
    SDL_SetRenderTarget(renderer_, frame_);
    return true;
}

void GameWindow::Present(Rgba8 bars) {
    // Flushed while the frame is still the target, because whatever it draws goes to the current
    // target.
    device_->Flush();
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    SDL_RenderClear(renderer_);
    int outW = 0, outH = 0;
    // Asked on every call, so a resized window gets its new box at once. A 900x1600 frame in a
    // 1000x1600 output is drawn at x = 50, leaving a bar of 50 pixels on either side.
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    PixelRect box = FitLetterbox(frameW_, frameH_, outW, outH);
    SDL_Rect dst{box.x, box.y, box.w, box.h};
    if (frame_) SDL_RenderCopy(renderer_, frame_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
}

SDL_Surface* GameWindow::ReadFrame() {
    if (!frame_) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, frameW_, frameH_, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    // SDL reads pixels from the current target, so the frame is made the target for the read and
    // the caller's target put back, also when the read fails. The device is not flushed here;
    // after Present the frame is complete.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, frame_);
    int rc = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch);
    SDL_SetRenderTarget(renderer_, previous);
    if (rc != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    return s;
}

void GameWindow::ToggleFullScreen() {
    // Full screen is the window itself, borderless over its whole display, not a mode switch: under an X
    // server without a window manager SDL's full-screen modes report the display's size while the window
    // keeps its own, and the picture and the taps would be laid out for a screen the window does not
    // have. A window that is really resized reports the size it really has, with or without a manager.
    if (!fullScreen_) {
        // Saved before anything changes, since these values are the only way back to the old place
        // and size.
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        // The present size at 0,0 is the fallback if the display's bounds cannot be read; a failed
        // display index of -1 becomes display 0.
        SDL_Rect display{0, 0, windowedW_, windowedH_};
        SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display);
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    fullScreen_ = !fullScreen_;
}

// Goes from points to output pixels to frame pixels. With a 500x800 window, a 1000x1600 output and
// a 900x1600 frame, the point (250, 400) becomes (500, 800) and, less the bar of 50, (450, 800).
// Points over a bar fall outside the frame's range, and before the first frame the result is (-1,
// -1).
Vec2 GameWindow::WindowToRender(float x, float y) const {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // Window coordinates are points; on a high-density screen a point covers several pixels.
    float sx = winW > 0 ? static_cast<float>(outW) / static_cast<float>(winW) : 1.f;
    float sy = winH > 0 ? static_cast<float>(outH) / static_cast<float>(winH) : 1.f;
    PixelRect box = FitLetterbox(frameW_, frameH_, outW, outH);
    Vec2 r;
    OutputToContent(box, frameW_, frameH_, x * sx, y * sy, r.x, r.y);
    return r;
}

// Undoes WindowToRender in reverse order: the box first, then the pixel density.
Vec2 GameWindow::RenderToWindow(Vec2 render) const {
    int winW = 0, winH = 0, outW = 0, outH = 0;
    SDL_GetWindowSize(window_, &winW, &winH);
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    PixelRect box = FitLetterbox(frameW_, frameH_, outW, outH);
    Vec2 out;
    ContentToOutput(box, frameW_, frameH_, render.x, render.y, out.x, out.y);
    float sx = outW > 0 ? static_cast<float>(winW) / static_cast<float>(outW) : 1.f;
    float sy = outH > 0 ? static_cast<float>(winH) / static_cast<float>(outH) : 1.f;
    return {out.x * sx, out.y * sy};
}

} // namespace engine
