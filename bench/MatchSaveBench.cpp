// The saved match: the cost of saving after one action (the whole file rewritten, synced
// and renamed into place) and of taking a match up again at its last hand (the file read,
// every action replayed through the model, the random source brought to where it was).
//   build/release/bin/rules_bench --benchmark_filter=MatchSave
// Argument 0: the data folder on the system's temporary folder (a disk here); 1: in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>

#include <stdlib.h>

#include "model/MatchSave.h"
#include "services/Random.h"
#include "simulation/Simulation.h"
#include "table_state/GameManager.h"

namespace {

namespace fs = std::filesystem;

/// A folder of its own, removed with what is in it.
struct Folder {
    explicit Folder(bool inMemory) {
        std::string name = (inMemory && fs::is_directory("/dev/shm") ? std::string("/dev/shm") : fs::temp_directory_path().string()) +
                           "/mahjong-save-bench-XXXXXX";
        if (::mkdtemp(name.data()) != nullptr) path = name;
    }
    ~Folder() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    fs::path path;
};

/// The save of a seeded match stopped on its very last action: every hand but the end of
/// the last one.
std::optional<model::SavedMatch> lastHandSave(const fs::path& folder) {
    simulation::Options options;
    options.seed = 7;
    const int actions = static_cast<int>(simulation::runRulesOnly(options).frames);
    int asked = 0;
    options.saveFolder = folder;
    options.stopRequested = [&] { return ++asked == actions; };
    if (!simulation::runRulesOnly(options).stopped) return std::nullopt;
    model::MatchSaveFile file(folder);
    return file.load().match;
}

void MatchSaveAfterAction(benchmark::State& state) {
    Folder folder(state.range(0) == 1);
    const auto saved = lastHandSave(folder.path);
    if (!saved) {
        state.SkipWithError("no saved match");
        return;
    }
    model::MatchSaveFile file(folder.path);
    file.resumeWith(*saved);
    for (auto _ : state) {
        const std::string error = file.add(saved->actions.back(), saved->randomState);
        if (!error.empty()) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["actions"] = static_cast<double>(saved->actions.size());
}
BENCHMARK(MatchSaveAfterAction)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void MatchSaveResumeAtLastHand(benchmark::State& state) {
    Folder folder(true);
    if (!lastHandSave(folder.path)) {
        state.SkipWithError("no saved match");
        return;
    }
    model::MatchSaveFile file(folder.path);
    for (auto _ : state) {
        const model::DecodedSave decoded = file.load();
        if (!decoded.match) {
            state.SkipWithError(decoded.error.c_str());
            break;
        }
        model::MatchModel match(*GameManager::getInstance());
        const std::string broken = model::replay(*decoded.match, match);
        auto random = services::sourceFromState(decoded.match->randomState);
        if (!broken.empty() || !random) {
            state.SkipWithError(broken.c_str());
            break;
        }
        benchmark::DoNotOptimize(random);
    }
}
BENCHMARK(MatchSaveResumeAtLastHand)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
