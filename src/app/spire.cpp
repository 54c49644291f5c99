// The game. For now it only resolves the data directory and exits; the window comes with the desktop shell.
#include "engine/io/DataDirectory.h"
#include "engine/io/Log.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

int main(int argc, char** argv) {
    std::optional<std::filesystem::path> dataDir;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--version")) {
            std::printf("spire %s\n", SPIRE_VERSION);
            return 0;
        }
        if (!std::strcmp(argv[i], "--data-dir") && i + 1 < argc) dataDir = argv[++i];
    }
    std::string error;
    if (!engine::DataDirectory::Use(engine::DataDirectory::Resolve(dataDir), &error)) {
        engine::Log::Error(error);
        return 1;
    }
    return 0;
}
