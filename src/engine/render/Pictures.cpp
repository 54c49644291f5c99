#include "engine/render/Pictures.h"

#include "engine/io/Log.h"
#include "engine/io/Resources.h"

#include <string>
#include <unordered_map>

namespace engine {
namespace {

// Pictures are immutable resources shared by every scene, like the files they come from; the cache lives
// on the main thread for the whole run.
struct Cache {
    std::unordered_map<std::string, std::shared_ptr<Picture>> byPath;
    std::shared_ptr<Picture> white;
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

} // namespace

std::shared_ptr<Picture> Pictures::Get(std::string_view path) {
    Cache& cache = TheCache();
    std::string key(path);
    if (auto it = cache.byPath.find(key); it != cache.byPath.end()) return it->second;
    std::shared_ptr<Picture> picture;
    if (auto file = Resources::FindArt(path)) {
        std::string error;
        picture = Picture::OpenPng(file->string(), error);
        if (!picture) Log::Error(error);
    } else {
        Log::Error("picture '" + key + "' not found (looked for art/" + key + ".png in the asset folders)");
    }
    cache.byPath.emplace(key, picture); // a miss is remembered too, so it is reported once
    return picture;
}

std::shared_ptr<Picture> Pictures::White() {
    Cache& cache = TheCache();
    if (!cache.white) cache.white = Picture::Solid(1, 1, 0xffffffffu, "white");
    return cache.white;
}

void Pictures::Clear() {
    TheCache().byPath.clear();
    TheCache().white.reset();
}

} // namespace engine
