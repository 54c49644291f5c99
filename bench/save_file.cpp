// Cost of one save point and of loading at start-up, for a record whose five lists hold 100 items each
// (far more than the game's shop offers). Disk figures include the flush to disk of the atomic write.
#include "engine/io/DataDirectory.h"
#include "game/core/NrbfCodec.h"
#include "game/core/SaveLoadSystem.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

PlayerData::Values BigRecord() {
    PlayerData::Values v;
    v.coin = 1234567;
    v.currentLevelId = 250;
    for (std::int32_t i = 0; i < 100; ++i) {
        v.boughtSkins.push_back(i);
        v.boughtWalls.push_back(i * 3);
        v.boughtChairs.push_back(-i);
        v.boughtWallHangings.push_back(i * 1000);
        v.boughtStatues.push_back(100 - i);
    }
    return v;
}

class TempDir {
  public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "spire-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path = tmpl;
        engine::DataDirectory::Use(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

void BM_EncodeRecord(benchmark::State& state) {
    const PlayerData::Values record = BigRecord();
    for (auto _ : state)
        benchmark::DoNotOptimize(NrbfCodec::Write(record));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(NrbfCodec::Write(record).size()));
}
BENCHMARK(BM_EncodeRecord);

void BM_DecodeRecord(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = NrbfCodec::Write(BigRecord());
    for (auto _ : state)
        benchmark::DoNotOptimize(NrbfCodec::Read(bytes));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeRecord);

void BM_SaveToDisk(benchmark::State& state) {
    TempDir dir;
    const PlayerData record(BigRecord());
    for (auto _ : state)
        if (!record.Save()) state.SkipWithError("save failed");
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

void BM_LoadFromDisk(benchmark::State& state) {
    TempDir dir;
    PlayerData(BigRecord()).Save();
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveLoadSystem::Load(PlayerData::SaveKey));
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

} // namespace
