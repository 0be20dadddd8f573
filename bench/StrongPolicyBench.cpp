// The strong level's decisions and the shanten under them, over fixed, seeded sets of views.
// BM_StrongDecisionSpread times each decision on its own and reports the median and the
// slowest one (counters median_us and max_us), the figures a phone's frame budget cares for.
// BM_StrongEfficiency plays 10,000 random hands and reports in how many of each hundred the
// discard kept the lowest shanten and the most improving tiles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "analysis/Shanten.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "seat/StrongPolicy.h"
#include "support/DiscardEfficiency.h"
#include "support/HandMaker.h"

namespace {

constexpr int kViews = 512;

enum class Kind { Quiet, Riichi };

/// Random closed hands of 14 with a dora indicator; Riichi adds a riichi opposite with a
/// river and some discards of the other seats, so the danger and the fold are weighed too.
const std::vector<Structs::SeatView>& views(Kind kind) {
    static const auto make = [](Kind k) {
        testing_support::HandMaker maker(20270103u + static_cast<unsigned>(k));
        std::vector<Structs::SeatView> list;
        for (int i = 0; i < kViews; ++i) {
            Structs::SeatView v;
            v.dealer = Enums::Right;
            v.wallRemaining = 40;
            v.hand = maker.random14().piList;
            v.doraIndicators.push_back(Common::makePi(maker.pick(kPiKinds)));
            if (k == Kind::Riichi) {
                for (int s = 1; s < 4; ++s) {
                    for (int t = 0; t < 7; ++t)
                        v.seats[static_cast<size_t>(s)].river.push_back({Common::makePi(maker.pick(kPiKinds))});
                }
                v.seats[Enums::Front].isReach = true;
                v.seats[Enums::Front].reachRiverIndex = 4;
            }
            list.push_back(v);
        }
        return list;
    };
    static const std::vector<Structs::SeatView> quiet = make(Kind::Quiet);
    static const std::vector<Structs::SeatView> riichi = make(Kind::Riichi);
    return kind == Kind::Quiet ? quiet : riichi;
}

void BM_StrongTurn(benchmark::State& state, Kind kind) {
    const auto& list = views(kind);
    StrongPolicy policy;
    const Structs::TurnOptions options;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(policy.onTurn(list[i], options));
        i = (i + 1) % list.size();
    }
}
BENCHMARK_CAPTURE(BM_StrongTurn, quiet, Kind::Quiet)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_StrongTurn, riichi, Kind::Riichi)->Unit(benchmark::kMicrosecond);

void BM_StrongDecisionSpread(benchmark::State& state, Kind kind) {
    const auto& list = views(kind);
    StrongPolicy policy;
    const Structs::TurnOptions options;
    std::vector<double> micros(list.size());
    for (auto _ : state) {
        for (size_t i = 0; i < list.size(); ++i) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(policy.onTurn(list[i], options));
            micros[i] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["max_us"] = micros.back();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK_CAPTURE(BM_StrongDecisionSpread, quiet, Kind::Quiet)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StrongDecisionSpread, riichi, Kind::Riichi)->Unit(benchmark::kMillisecond);

void BM_StrongEfficiency(benchmark::State& state) {
    StrongPolicy policy;
    testing_support::DiscardEfficiency e;
    for (auto _ : state) e = testing_support::measureDiscards(policy, 20270102u, 10000);
    state.counters["hands"] = e.hands;
    state.counters["lowest_shanten_pct"] = 100.0 * e.lowestShanten / e.hands;
    state.counters["most_tiles_pct"] = 100.0 * e.mostTiles / e.hands;
}
BENCHMARK(BM_StrongEfficiency)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StrongCall(benchmark::State& state) {
    // A value-honour pon and two chis offered to a two-shanten hand.
    Structs::SeatView v;
    v.dealer = Enums::Right;
    v.hand = HandNotation::tiles("23m678p345s77z19s1p");
    Structs::CallOptions options;
    options.tile = HandNotation::tiles("7z").front();
    options.from = Enums::Left;
    options.squealList.push_back({HandNotation::tiles("777z"), Structs::SquealType::Pon, Enums::Left});
    StrongPolicy policy;
    for (auto _ : state) benchmark::DoNotOptimize(policy.onDiscard(v, options));
}
BENCHMARK(BM_StrongCall)->Unit(benchmark::kMicrosecond);

void BM_Shanten(benchmark::State& state) {
    const auto& list = views(Kind::Quiet);
    std::vector<PiCounts> hands;
    for (const auto& v : list) hands.push_back(Common::countOrders(v.hand));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Shanten::of(hands[i], 0));
        i = (i + 1) % hands.size();
    }
}
BENCHMARK(BM_Shanten);

}  // namespace
