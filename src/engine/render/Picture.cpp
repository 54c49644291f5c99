#include "engine/render/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

namespace engine {

std::shared_ptr<Picture> Picture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!converted) return nullptr;
        surface = converted;
    }
    std::shared_ptr<Picture> p(new Picture());
    p->surface = surface;
    p->width = surface->w;
    p->height = surface->h;
    p->name = std::move(name);
    return p;
}

std::shared_ptr<Picture> Picture::LoadPng(const std::string& path, std::string& error) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) {
        error = "cannot load picture " + path + ": " + IMG_GetError();
        return nullptr;
    }
    auto p = FromSurface(s, path);
    if (!p) error = "cannot convert picture " + path + ": " + SDL_GetError();
    return p;
}

std::shared_ptr<Picture> Picture::Solid(int w, int h, unsigned rgba, std::string name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_FillRect(
        s, nullptr,
        SDL_MapRGBA(s->format, (rgba >> 24) & 0xff, (rgba >> 16) & 0xff, (rgba >> 8) & 0xff, rgba & 0xff));
    return FromSurface(s, std::move(name));
}

Picture::~Picture() {
    if (texture && !textureOwner.expired()) SDL_DestroyTexture(texture);
    if (surface) SDL_FreeSurface(surface);
}

void Picture::Replace(SDL_Surface* newSurface) {
    if (!newSurface) return;
    if (newSurface->format->format != SDL_PIXELFORMAT_RGBA32) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(newSurface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(newSurface);
        if (!converted) return;
        newSurface = converted;
    }
    if (texture && !textureOwner.expired()) SDL_DestroyTexture(texture);
    texture = nullptr;
    textureOwner.reset();
    if (surface) SDL_FreeSurface(surface);
    surface = newSurface;
    width = surface->w;
    height = surface->h;
}

} // namespace engine
