/*
 * Turns sound patch files into clips and hands them out by name. Loading runs from file text
 * through ParsePatch to a Patch, then through Make, which renders or only measures it, and ends in
 * Add, which files the clip under its own name. Parsing and filing stay on the calling thread
 * while rendering may run on others, so the map needs no lock. Lookups return shared pointers, so
 * a voice can outlast the library's entry.
 */
#include "engine/audio/AudioLibrary.h"

#include "engine/audio/Synth.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Log.h"

#include <algorithm>
#include <future>
#include <optional>

namespace engine {
namespace {

// The web page has one thread: there the clips render one after another as they are collected.
#ifdef __EMSCRIPTEN__
constexpr std::launch kRenderLaunch = std::launch::deferred;
#else
constexpr std::launch kRenderLaunch = std::launch::async;
#endif

} // namespace

int AudioLibrary::LoadFolder(const std::filesystem::path& folder, std::vector<std::string>* errors) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    }
    if (ec) {
        if (errors)
            errors->push_back(folder.string() + ": cannot list the sound patches (" + ec.message() + ")");
        return 0;
    }
    // A directory listing comes in no fixed order.
    std::sort(files.begin(), files.end());
    // Patches are read in name order (so faults are reported in that order), then rendered side by side:
    // each clip is a pure function of its patch, and the music tunes take most of the start-up otherwise.
    struct Job {
        std::string name;
        Patch patch;
        std::future<std::shared_ptr<const AudioClip>> clip;
    };
    std::vector<Job> jobs;
    for (const auto& path : files) {
        std::string error;
        const auto text = ReadTextFile(path, &error, base::kSoundPatchBytes);
        std::optional<Patch> patch;
        if (text) patch = ParsePatch(*text, path.stem().string(), &error);
        if (patch) {
            jobs.push_back({path.stem().string(), std::move(*patch), {}});
            continue;
        }
        // A read error is used as it comes, while a parse error starts with the bare clip name and
        // gets the path in front, as in "sounds/coin.json coin: patch.gain must be ...".
        if (text) error = path.string() + " " + error;
        if (errors) errors->push_back(error);
    }
    // Launched only after `jobs` is complete: each task keeps a reference to its job, which a
    // growing vector would move. Silent clips are deferred because working out a length is not
    // worth a thread.
    for (Job& job : jobs)
        job.clip = std::async(synthesize ? kRenderLaunch : std::launch::deferred,
                              [this, &job] { return Make(job.patch, job.name); });
    // get() waits for a running render, or runs a deferred one right here.
    for (Job& job : jobs)
        Add(job.clip.get());
    return static_cast<int>(jobs.size());
}

bool AudioLibrary::LoadPatch(std::string name, std::string_view patchJson, std::string* error) {
    const auto patch = ParsePatch(patchJson, name, error);
    if (!patch) return false;
    Add(Make(*patch, std::move(name)));
    return true;
}

std::shared_ptr<const AudioClip> AudioLibrary::Make(const Patch& patch, std::string name) const {
    return synthesize ? RenderClip(patch, std::move(name)) : SilentClip(patch, std::move(name));
}

void AudioLibrary::Add(std::shared_ptr<const AudioClip> clip) {
    if (!clip) return;
    // Copied out first, because the clip pointer is moved from in the next statement. An equal
    // name replaces the earlier clip; voices that share the old one keep it.
    std::string name = clip->Name();
    clips[std::move(name)] = std::move(clip);
}

std::shared_ptr<const AudioClip> AudioLibrary::Get(std::string_view name) const {
    if (const auto it = clips.find(name); it != clips.end()) return it->second;
    // `warned` is mutable so that this const lookup can remember which names it has already
    // reported.
    if (!warned.count(name)) {
        warned.emplace(std::string(name), true);
        Log::Warning("no sound clip named \"" + std::string(name) + "\"");
    }
    return nullptr;
}

bool AudioLibrary::Has(std::string_view name) const {
    return clips.find(name) != clips.end();
}

std::vector<std::shared_ptr<const AudioClip>>
AudioLibrary::GetAll(std::initializer_list<std::string_view> names) const {
    std::vector<std::shared_ptr<const AudioClip>> out;
    for (std::string_view n : names) {
        // Goes through Get, so an unknown name is also logged; a name listed twice yields its clip
        // twice.
        if (auto clip = Get(n)) out.push_back(std::move(clip));
    }
    return out;
}

std::vector<std::string> AudioLibrary::Names() const {
    std::vector<std::string> out;
    for (const auto& [name, clip] : clips)
        out.push_back(name);
    return out;
}

} // namespace engine
