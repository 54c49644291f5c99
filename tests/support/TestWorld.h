#pragma once
// A headless world for tests: every frame lasts exactly 1/60 s (or the given step), the random generator
// has a fixed seed, and a fresh temporary data directory is in use for its lifetime (removed afterwards,
// the previous data directory restored). Use it like a World: CreateNode, scenes(), tweens() ...
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"
#include "engine/scene/World.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace spire_test {

/// A fresh folder under the system's temporary directory, made the data directory while it lives.
class TempDataDirectory {
  public:
    TempDataDirectory() : previous_(engine::DataDirectory::Path()) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "spire-test-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
        path_ = tmpl;
        engine::DataDirectory::Use(path_);
    }
    ~TempDataDirectory() {
        if (!previous_.empty()) engine::DataDirectory::Use(previous_);
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDataDirectory(const TempDataDirectory&) = delete;
    TempDataDirectory& operator=(const TempDataDirectory&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path previous_;
    std::filesystem::path path_;
};

class TestWorld : private TempDataDirectory, public engine::World {
  public:
    static constexpr float kStep = 1.0f / 60.0f;

    explicit TestWorld(std::uint64_t seed = 12345, float step = kStep)
        : engine::World(Options{step, seed, {}}), step_(step) {}

    /// The temporary data directory of this world.
    const std::filesystem::path& DataDir() const { return TempDataDirectory::Path(); }
    float StepSeconds() const { return step_; }

    /// Runs `frames` frames.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            Frame(step_);
    }
    /// Runs as many whole frames as fit in `seconds` (rounded to the nearest frame count).
    void RunFor(float seconds) { Step(static_cast<int>(std::lround(seconds / step_))); }
    /// Runs frames until `done()` is true after a frame, at most `maxSeconds` of frames.
    /// Returns whether it became true.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        int limit = static_cast<int>(std::lround(maxSeconds / step_));
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Frame(step_);
        }
        return done();
    }

  private:
    float step_;
};

} // namespace spire_test
