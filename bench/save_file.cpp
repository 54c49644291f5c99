// Cost of one save point and of loading at start-up, for a record whose five lists hold 100 items each
// (far more than the game's shop offers). Disk figures include the flush to disk of the atomic write.
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/scene/World.h"
#include "game/core/NrbfCodec.h"
#include "game/core/SaveLoadSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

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

// Another program keeping the same disk busy: 4 MB written and flushed to disk, over and over.
class BusyDisk {
  public:
    explicit BusyDisk(const std::filesystem::path& folder)
        : worker([this, file = folder / "busy.bin"] {
              const std::vector<std::uint8_t> block(4 << 20, 0x5a);
              while (!stop)
                  engine::WriteFileAtomically(file, block);
          }) {}
    ~BusyDisk() {
        stop = true;
        worker.join();
    }

  private:
    std::atomic<bool> stop{false};
    std::thread worker;
};

// The frame of a victory as the main thread pays for it: the level step's save and the payout's save,
// then the frame's own end (where the writer counts its time). Argument 1: saves in the background, as
// the game in a window writes them; 0: written at once, as before. The disk is kept busy by another
// writer meanwhile. Real time, with the slowest frame as a counter.
void BM_VictorySaveFrame(benchmark::State& state) {
    // The data folder lives beside the benchmark's working directory: /tmp may be memory.
    std::string tmpl = (std::filesystem::current_path() / "spire-bench-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) {
        state.SkipWithError("cannot make a data folder");
        return;
    }
    const std::filesystem::path folder = tmpl;
    engine::DataDirectory::Use(folder);
    {
        engine::World::Options options;
        options.backgroundSaves = state.range(0) != 0;
        engine::World world(options);
        PlayerData record(BigRecord());
        BusyDisk busy(folder);
        double slowest = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            record.FinishCurrentLevel(true);
            record.AddCoin(100, true);
            world.Frame();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, ms);
            state.PauseTiming();
            world.saves().Flush(); // the writes themselves, between victories
            state.ResumeTiming();
        }
        state.counters["slowest_ms"] = slowest;
        state.counters["files_written"] = benchmark::Counter(static_cast<double>(world.saves().WritesDone()),
                                                             benchmark::Counter::kAvgIterations);
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_VictorySaveFrame)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace
