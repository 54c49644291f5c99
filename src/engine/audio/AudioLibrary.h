#pragma once
// The game's named clips, rendered once from the patch files of a folder ("coin.json" becomes the clip
// "coin"). Scene builders look clips up by name; voices share them. A library for a run that plays no
// sound makes silent clips instead: same names and lengths (voices time them alike), nothing synthesized.
#include "engine/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct Patch;

class AudioLibrary {
  public:
    /// With `synthesize` false every clip loaded is silent (see AudioClip).
    explicit AudioLibrary(bool synthesizes = true) : synthesize(synthesizes) {}
    bool Synthesizes() const { return synthesize; }

    /// Renders every "*.json" patch in `folder` (not its subfolders). A patch that cannot be read is
    /// reported in `errors` (path and fault) and skipped; the others still load. Returns the number loaded.
    int LoadFolder(const std::filesystem::path& folder, std::vector<std::string>* errors = nullptr);
    /// Renders one patch text under `name`; false (with `error`) when the patch is malformed.
    bool LoadPatch(std::string name, std::string_view patchJson, std::string* error = nullptr);
    void Add(std::shared_ptr<const AudioClip> clip);

    /// The clip of that name; empty (and a warning in the log, once per name) when there is none.
    std::shared_ptr<const AudioClip> Get(std::string_view name) const;
    bool Has(std::string_view name) const;
    /// Clips for a list of names, in order; unknown names are left out.
    std::vector<std::shared_ptr<const AudioClip>> GetAll(std::initializer_list<std::string_view> names) const;
    std::vector<std::string> Names() const;

  private:
    std::shared_ptr<const AudioClip> Make(const Patch& patch, std::string name) const;

    bool synthesize;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    mutable std::map<std::string, bool, std::less<>> warned;
};

} // namespace engine
