/*
 * Owns an off-screen SDL surface, the software renderer that draws into it and the RenderDevice
 * wrapping that renderer. Resize must succeed before there is anything to draw on or read back.
 * PixelAt and SavePng then read the same surface, and saving ends in SaveSurfacePng, which works
 * on any surface passed to it.
 */
#include "engine/render/SoftwareTarget.h"

#include <SDL.h>
#include <SDL_image.h>

#include <system_error>

namespace engine {

SoftwareTarget::~SoftwareTarget() {
    Release();
}

void SoftwareTarget::Release() {
    // Teardown runs from user to used: the device was built on the renderer, and the renderer
    // draws into the surface. The pointers are nulled because Release can run again, from Resize
    // or the destructor.
    device_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    renderer_ = nullptr;
    surface_ = nullptr;
}

bool SoftwareTarget::Resize(int w, int h, std::string& error) {
    // At an unchanged size the old pixels stay. Any other size destroys the current device and
    // surface first, so pointers obtained earlier from Device() or Surface() dangle, and a failed
    // resize leaves Width() and Height() at 0.
    if (surface_ && surface_->w == w && surface_->h == h) return true;
    Release();
    if (w < 1 || h < 1) {
        error = "cannot render at " + std::to_string(w) + "x" + std::to_string(h);
        return false;
    }
    // The frame has no alpha of its own: the software blender's rounding would otherwise leave the alpha
    // of blended pixels a little under opaque, and screenshots would come out slightly see-through.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_XBGR8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!surface_ || !renderer_) {
        error = std::string("cannot make a software renderer: ") + SDL_GetError();
        Release();
        return false;
    }
    device_ = std::make_unique<RenderDevice>(renderer_);
    return true;
}

int SoftwareTarget::Width() const {
    return surface_ ? surface_->w : 0;
}
int SoftwareTarget::Height() const {
    return surface_ ? surface_->h : 0;
}

Rgba8 SoftwareTarget::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    SDL_LockSurface(surface_);
    // Rows are stepped by pitch, in bytes, because SDL may pad them beyond width * 4.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    Uint32 value;
    SDL_memcpy(&value, row + x * 4, 4);
    SDL_UnlockSurface(surface_);
    Uint8 r, g, b, a;
    // The surface format has no alpha channel, so SDL reports 255 here.
    SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

bool SoftwareTarget::SavePng(const std::filesystem::path& path, std::string& error) const {
    if (!surface_) {
        error = "nothing rendered to save as " + path.string();
        return false;
    }
    // Written as RGBA like the window's screenshots, every pixel opaque.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = "cannot write " + path.string() + ": " + SDL_GetError();
        return false;
    }
    bool ok = SaveSurfacePng(rgba, path, error);
    SDL_FreeSurface(rgba);
    return ok;
}

bool SaveSurfacePng(SDL_Surface* surface, const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    // An error in `ec` is not reported here; if the folder is still missing, the save below fails
    // and supplies the message.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    if (IMG_SavePNG(surface, path.string().c_str()) != 0) {
        error = "cannot write " + path.string() + ": " + IMG_GetError();
        return false;
    }
    return true;
}

} // namespace engine
