// Simulated hands per second: whole seeded matches through the match scene, the table's
// views built and updated, the autoplayer's touches, the invariants checked after every
// step. Offscreen; with and without drawing every step.
//   build/release/bin/match_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "engine/App.h"
#include "shell/StartUp.h"
#include "simulation/Simulation.h"

namespace {

void SimulatedHands(benchmark::State& state) {
    const bool drawing = state.range(0) != 0;
    engine::App::shared().setDrawingEnabled(drawing);
    simulation::Options options;
    options.matches = drawing ? 1 : 10;
    std::uint32_t seed = 1;
    int hands = 0;
    double slowest = 0;
    for (auto _ : state) {
        options.seed = seed++;
        const simulation::Summary summary = simulation::run(options);
        if (!summary.failure.empty()) {
            state.SkipWithError(summary.failure.c_str());
            break;
        }
        hands += summary.hands;
        slowest = std::max(slowest, summary.slowestFrame);
    }
    state.counters["hands"] = benchmark::Counter(hands, benchmark::Counter::kIsRate);
    state.counters["slowest_step_ms"] = slowest * 1000.0;
    engine::App::shared().setDrawingEnabled(true);
}
BENCHMARK(SimulatedHands)->Arg(0)->Arg(1)->ArgName("drawing")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    // A store of its own, in memory where the system has it.
    std::error_code ec;
    std::filesystem::path base = "/dev/shm";
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path(ec);
    const std::filesystem::path data = base / ("mahjong-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(data, ec);
    setenv("MAHJONG_DATA_DIR", data.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::DisplayDef display;
    display.headless = true;
    engine::App& app = engine::App::shared();
    if (!app.init(display)) return 1;
    StartUp::applyStartUpSettings(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    app.shutdown();
    std::filesystem::remove_all(data, ec);
    return 0;
}
