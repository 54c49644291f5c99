/*
 * Converts between world units and render pixels, using the node's position as the centre and
 * PixelsPerUnit as the scale. The overloads without a size get one from RenderSize and pass it to
 * the explicit ones. World y points up and pixel y down, hence the flipped sign in each
 * conversion.
 */
#include "engine/render/Camera.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

void RenderSize(const World* world, int& w, int& h) {
    if (RenderSystem* rs = RenderSystem::For(world)) {
        w = rs->Width();
        h = rs->Height();
    } else {
        w = 1080;
        h = 1920;
    }
}

} // namespace

float Camera::PixelsPerUnit(int renderHeight) const {
    // Height 1920 with size 9.6 gives 1920 / 19.2 = 100; a size of zero or less gives 0.
    return orthographicSize > 0 ? static_cast<float>(renderHeight) / (2 * orthographicSize) : 0.f;
}

Transform2D Camera::WorldToPixels(int w, int h) const {
    Vec3 c = node() ? node()->WorldPosition() : Vec3{};
    float ppu = PixelsPerUnit(h);
    // At 1080 x 1920 and scale 100, a camera at (1, 2) gets the offset (440, 1160), which puts its
    // own position at pixel (540, 960).
    return {
        ppu, 0, 0, -ppu, static_cast<float>(w) * 0.5f - c.x * ppu, static_cast<float>(h) * 0.5f + c.y * ppu};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int w, int h) const {
    Vec3 c = node() ? node()->WorldPosition() : Vec3{};
    float ppu = PixelsPerUnit(h);
    return {static_cast<float>(w) * 0.5f + (world.x - c.x) * ppu,
            static_cast<float>(h) * 0.5f - (world.y - c.y) * ppu, world.z - c.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen, int w, int h) const {
    Vec3 c = node() ? node()->WorldPosition() : Vec3{};
    float ppu = PixelsPerUnit(h);
    // A zero scale cannot be divided by, so every pixel maps to the camera's x and y.
    if (ppu <= 0) return {c.x, c.y, c.z + screen.z};
    return {c.x + (screen.x - static_cast<float>(w) * 0.5f) / ppu,
            c.y - (screen.y - static_cast<float>(h) * 0.5f) / ppu, c.z + screen.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    int w, h;
    RenderSize(this->world(), w, h);
    return WorldToScreenPoint(world, w, h);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    int w, h;
    RenderSize(this->world(), w, h);
    return ScreenToWorldPoint(screen, w, h);
}

Camera* Camera::Main(const World* world) {
    if (RenderSystem* rs = RenderSystem::For(world)) return rs->MainCamera();
    if (!world) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : world->FindAll<Camera>()) {
        if (!c->Enabled()) continue;
        if (c->isMain) return c;
        // Kept as a fallback in case no enabled camera has isMain set.
        if (!first) first = c;
    }
    return first;
}

} // namespace engine
