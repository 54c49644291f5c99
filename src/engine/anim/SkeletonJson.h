#pragma once
// Reads skeleton data from the JSON layout of the common skeletal-animation export format, version 3.8
// style: top-level "skeleton", "bones", "slots", "skins" (array, or an object by skin name), "events"
// and "animations". Supported: region attachments; bone timelines rotate (key value "angle"),
// translate, scale and shear; slot timelines attachment and color; event keys. A key's "curve" is
// absent (linear), "linear", "stepped", or a number cx1 with "c2", "c3", "c4" (defaults 0, 1, 1) for
// the Bezier (0,0)-(cx1,c2)-(c3,c4)-(1,1). Anything else the format allows (meshes, constraints,
// draw order keys, 4.x files) is reported as unsupported rather than half-read.
//
// Every fault is reported with the file and where in it, e.g.
//   "assets/skeletons/hero.json: animations.attack1.bones.arm.rotate[2].time: keys must be in time order".
#include "engine/anim/SkeletonData.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class SkeletonJson {
  public:
    /// Reads and validates a file. Null on failure, with `error` (when given) naming the file and fault.
    static std::shared_ptr<const SkeletonData> Load(const std::filesystem::path& path,
                                                    std::string* error = nullptr);
    /// Parses JSON text; `source` names it in messages and in SkeletonData::source.
    static std::shared_ptr<const SkeletonData> Parse(std::string_view text, std::string_view source,
                                                     std::string* error = nullptr);
};

} // namespace engine
