// Simulated hands per second: whole seeded matches through the match scene, the table's
// views built and updated, the autoplayer's touches, the invariants checked after every
// step. Offscreen; with and without drawing every step. And a kept match taken up at its
// last hand: from the scene's creation to its table drawn.
//   build/release/bin/match_bench
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "engine/App.h"
#include "match/Game.h"
#include "model/MatchSave.h"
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

// A kept match taken up at its last hand (seed 7's first match, stopped before its last
// action): the match scene made with it, until its table has been drawn once.
void ResumedMatchShown(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::path(std::getenv("MAHJONG_DATA_DIR")) / "resume-bench";
    simulation::Options options;
    options.seed = 7;
    const auto actions = simulation::runRulesOnly(options).frames;
    std::uint64_t asked = 0;
    options.saveFolder = folder;
    options.stopRequested = [&] { return ++asked == actions; };
    simulation::runRulesOnly(options);
    model::MatchSaveFile file(folder);
    const std::optional<model::SavedMatch> saved = file.load().match;
    if (!saved) {
        state.SkipWithError("no saved match");
        return;
    }
    engine::App& app = engine::App::shared();
    app.setDrawingEnabled(true);
    for (auto _ : state) {
        Game::resetTable();
        GameDef def;
        def.logFolder = std::nullopt;
        def.save = std::make_shared<model::MatchSaveFile>(folder);
        def.resume = saved;
        engine::Scene* scene = Game::createScene(std::move(def));
        app.switchScene(scene);
        app.stepFrames(1);
        // The last hand on the table, not a new match.
        const auto* match = dynamic_cast<const Game*>(scene->getChildren().front());
        if (match == nullptr || match->model().handsPlayed() < 3 || match->selfPiLayer == nullptr) {
            state.SkipWithError("the saved match was not taken up");
            break;
        }
    }
    state.counters["actions"] = static_cast<double>(saved->actions.size());
    app.switchScene(engine::Scene::create());
    app.stepFrames(1);
}
BENCHMARK(ResumedMatchShown)->Unit(benchmark::kMillisecond)->UseRealTime();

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
