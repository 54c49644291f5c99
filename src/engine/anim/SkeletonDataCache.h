#pragma once
// Loads each skeleton file once and hands out the shared data to every character that uses it.
#include "engine/anim/SkeletonData.h"

#include <filesystem>
#include <map>
#include <memory>

namespace engine {

class SkeletonDataCache {
  public:
    /// The data of the file at `path`, loaded on first use. A file that fails to load is logged (file and
    /// fault) and gives null; it is tried again on the next call, so a fixed file can be picked up.
    std::shared_ptr<const SkeletonData> Get(const std::filesystem::path& path);
    /// Drops every cached entry; characters still holding data keep it alive.
    void Clear() { entries.clear(); }
    std::size_t Size() const { return entries.size(); }

  private:
    std::map<std::filesystem::path, std::shared_ptr<const SkeletonData>> entries;
};

} // namespace engine
