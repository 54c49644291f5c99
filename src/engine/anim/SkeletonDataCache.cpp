/*
 * Looks a skeleton up by its normalised path and parses the file only on a miss.
 */
#include "engine/anim/SkeletonDataCache.h"

#include "engine/anim/SkeletonJson.h"
#include "engine/io/Log.h"

namespace engine {

std::shared_ptr<const SkeletonData> SkeletonDataCache::Get(const std::filesystem::path& path) {
    // Purely lexical, so "a/../b.json" and "b.json" share one entry without a disk access.
    const std::filesystem::path key = path.lexically_normal();
    if (const auto it = entries.find(key); it != entries.end()) return it->second;
    std::string error;
    auto data = SkeletonJson::Load(key, &error);
    if (!data) {
        Log::Error(error);
        return nullptr;
    }
    entries.emplace(key, data);
    return data;
}

} // namespace engine
