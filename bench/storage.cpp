// What a saved value costs: one committed write (WAL, synchronous=FULL, on a
// real file) and one read (a storage read plus opening the seal), so the game
// knows which values it must cache.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/storage/SaveDatabase.h"
#include "game/data/DataController.h"

namespace {

// A save in a fresh folder under the system's temporary directory, removed
// afterwards.
class ScratchSave {
public:
    ScratchSave() {
        engine::Log::SetLevel(engine::LogLevel::Warning);
        _dir = std::filesystem::temp_directory_path() /
               ("lanesplit-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(_dir);
        _database = engine::SaveDatabase::Open(_dir);
    }
    ~ScratchSave() {
        _database.reset();
        std::filesystem::remove_all(_dir);
    }
    ScratchSave(const ScratchSave&) = delete;
    ScratchSave& operator=(const ScratchSave&) = delete;

    engine::ObscuredStore& Obscured() { return _database->Obscured(); }
    engine::PlainStore& Plain() { return _database->Plain(); }
    engine::SaveDatabase& Database() { return *_database; }

private:
    std::filesystem::path _dir;
    std::unique_ptr<engine::SaveDatabase> _database;
};

void ReportAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs/op"] =
        benchmark::Counter(static_cast<double>(benchsupport::AllocationCount() - before) /
                           static_cast<double>(state.iterations()));
}

void BM_CommittedWriteInt(benchmark::State& state) {
    ScratchSave save;
    std::int32_t coins = 0;
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(save.Obscured().SetInt("coins", ++coins));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_CommittedWriteInt)->Unit(benchmark::kMicrosecond);

void BM_CommittedAppendToIntList(benchmark::State& state) {
    ScratchSave save;
    std::int32_t item = 0;
    for (auto _ : state) {
        // A fresh key every 32 items keeps the list at a garage's size.
        benchmark::DoNotOptimize(
            save.Obscured().AppendToIntList("carItems_" + std::to_string(item / 32), item));
        ++item;
    }
}
BENCHMARK(BM_CommittedAppendToIntList)->Unit(benchmark::kMicrosecond);

void BM_CommittedWritePlain(benchmark::State& state) {
    ScratchSave save;
    std::int32_t value = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(save.Plain().SetInt("Landing_RaceSelectButtonShown", ++value));
    }
}
BENCHMARK(BM_CommittedWritePlain)->Unit(benchmark::kMicrosecond);

void BM_ReadInt(benchmark::State& state) {
    ScratchSave save;
    save.Obscured().SetInt("coins", 28000);
    const auto before = benchsupport::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(save.Obscured().GetInt("coins", 0));
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_ReadInt)->Unit(benchmark::kMicrosecond);

void BM_ReadAbsentKey(benchmark::State& state) {
    ScratchSave save;
    for (auto _ : state) {
        benchmark::DoNotOptimize(save.Obscured().GetInt("carNitro_absent", 0));
    }
}
BENCHMARK(BM_ReadAbsentKey)->Unit(benchmark::kMicrosecond);

void BM_ReadString(benchmark::State& state) {
    ScratchSave save;
    save.Obscured().SetString("name", "A rider with a longish name");
    for (auto _ : state) {
        benchmark::DoNotOptimize(save.Obscured().GetString("name", ""));
    }
}
BENCHMARK(BM_ReadString)->Unit(benchmark::kMicrosecond);

void BM_OpenSave(benchmark::State& state) {
    ScratchSave save;
    for (int i = 0; i < 200; ++i) {
        save.Obscured().SetInt("key" + std::to_string(i), i);
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("lanesplit-bench-" + std::to_string(getpid()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::SaveDatabase::Open(dir));
    }
}
BENCHMARK(BM_OpenSave)->Unit(benchmark::kMillisecond);

// The values read by per-frame code come from memory after their first read:
// the cost of three cached properties and the storage reads they made over
// the whole run (3: one first read each).
void BM_CachedPropertyRead(benchmark::State& state) {
    ScratchSave save;
    engine::Prefs::Install(&save.Database());
    game::DataController::ResetState();
    const auto readsBefore = save.Obscured().ReadCount();
    const auto allocationsBefore = benchsupport::AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(game::DataController::Coins());
        benchmark::DoNotOptimize(game::DataController::SfxVolume());
        benchmark::DoNotOptimize(game::DataController::PlayerLevelPrecise());
    }
    ReportAllocations(state, allocationsBefore);
    state.counters["storage reads"] =
        benchmark::Counter(static_cast<double>(save.Obscured().ReadCount() - readsBefore));
    game::DataController::ResetState();
    engine::Prefs::Uninstall();
}
BENCHMARK(BM_CachedPropertyRead)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
