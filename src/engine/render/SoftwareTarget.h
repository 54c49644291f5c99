#pragma once
// Rendering without a window or GPU: SDL's software renderer drawing into a memory surface, which can
// be saved as PNG. Headless runs draw through it only for the frames they capture.
#include "engine/render/RenderDevice.h"

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

class SoftwareTarget {
  public:
    SoftwareTarget() = default;
    ~SoftwareTarget();
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    /// (Re)makes the surface at `w` x `h`; keeps the present one when the size is the same.
    bool Resize(int w, int h, std::string& error);
    int Width() const;
    int Height() const;
    RenderDevice* Device() { return device_.get(); }
    SDL_Surface* Surface() const { return surface_; }

    /// The colour of one pixel (transparent black outside the surface).
    Rgba8 PixelAt(int x, int y) const;
    /// Writes the surface as PNG (replacing the file); the folder is created when missing.
    bool SavePng(const std::filesystem::path& path, std::string& error) const;

  private:
    void Release();
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<RenderDevice> device_;
};

/// Saves any RGBA surface as PNG, creating the folder. Shared by the window's screenshots.
bool SaveSurfacePng(SDL_Surface* surface, const std::filesystem::path& path, std::string& error);

} // namespace engine
