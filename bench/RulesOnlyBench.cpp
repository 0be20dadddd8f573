// Rules-only hands per second: whole seeded matches through the match model alone, every
// seat played by today's computer policy, the invariants checked after every action and
// every log replayed at the end of its match.
//   build/release/bin/rules_bench --benchmark_filter=RulesOnly
#include <benchmark/benchmark.h>

#include "simulation/Simulation.h"

namespace {

void RulesOnlyHands(benchmark::State& state) {
    simulation::Options options;
    options.matches = 10;
    std::uint32_t seed = 1;
    int hands = 0;
    for (auto _ : state) {
        options.seed = seed++;
        const simulation::Summary summary = simulation::runRulesOnly(options);
        if (!summary.failure.empty()) {
            state.SkipWithError(summary.failure.c_str());
            break;
        }
        hands += summary.hands;
    }
    state.counters["hands"] = benchmark::Counter(hands, benchmark::Counter::kIsRate);
}
BENCHMARK(RulesOnlyHands)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
