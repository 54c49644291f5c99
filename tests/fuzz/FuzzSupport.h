#pragma once
// What every fuzz target shares: a scratch folder for readers that take a file, a quiet game log, and a
// check that stops the run (so libFuzzer keeps the input) when a reader's promise is broken.
#include "engine/io/Log.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzz {

/// A folder of this process, emptied at exit.
inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "spire-fuzz-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        engine::Log::SetQuiet(true);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Scratch(), ec);
        });
        return std::filesystem::path(tmpl);
    }();
    return dir;
}

/// Replaces `name` in the scratch folder with the input bytes and returns its path.
inline std::filesystem::path Put(const std::string& name, const std::uint8_t* data, std::size_t size) {
    auto path = Scratch() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

[[noreturn]] inline void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken promise: %s\n", file, line, what);
    std::abort();
}

} // namespace fuzz

#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) fuzz::Broken(#cond, __FILE__, __LINE__);                                                \
    } while (0)
