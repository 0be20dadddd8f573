// Hand analysis and computer discards, in ns per call over fixed, seeded sets of hands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

#include "seat/PlayerManager.h"
#include "services/Random.h"
#include "records/Common.h"
#include "seat/AIManager.h"
#include "support/HandMaker.h"
#include "table_state/GameManager.h"

namespace {

constexpr int kHands = 512;

/// A tenpai hand: a complete one with one concealed tile changed, kept when tenpai.
Structs::PlayerData tenpaiHand(testing_support::HandMaker& maker, int maxMelds) {
    for (;;) {
        Structs::PlayerData player = maker.nearlyComplete(maxMelds);
        if (PlayerManager::getPiState(player, true).handState == 1) return player;
    }
}

// Complete hands are analysed as they stand on the seat's first turn (a heavenly or
// earthly hand: a yakuman, which skips the ordinary yaku) and later in the hand
// (CompleteLater), where every ordinary yaku is checked: the figure that matters in play.
enum class Kind { Complete, Tenpai, Random, CompleteLater };

const std::vector<Structs::PlayerData>& hands(Kind kind) {
    static const auto make = [](Kind k) {
        GameManager::getInstance()->initializeStackPi();
        testing_support::HandMaker maker(20261223u + static_cast<unsigned>(k));
        std::vector<Structs::PlayerData> list;
        for (int i = 0; i < kHands; ++i) {
            switch (k) {
                case Kind::Complete: list.push_back(maker.complete(i % 2 == 1 ? 2 : 0)); break;
                case Kind::Tenpai: list.push_back(tenpaiHand(maker, i % 2 == 1 ? 2 : 0)); break;
                case Kind::Random: list.push_back(maker.random14()); break;
                case Kind::CompleteLater: break;  // made from the complete set below
            }
        }
        return list;
    };
    // Each set is made on first use only, so a profile of one benchmark sees its own work.
    switch (kind) {
        case Kind::Complete: {
            static const std::vector<Structs::PlayerData> complete = make(Kind::Complete);
            return complete;
        }
        case Kind::Tenpai: {
            static const std::vector<Structs::PlayerData> tenpai = make(Kind::Tenpai);
            return tenpai;
        }
        case Kind::CompleteLater: {
            static const std::vector<Structs::PlayerData> later = [] {
                std::vector<Structs::PlayerData> list = hands(Kind::Complete);
                for (auto& player : list) player.isFirstTurn = false;
                return list;
            }();
            return later;
        }
        case Kind::Random: break;
    }
    static const std::vector<Structs::PlayerData> random = make(Kind::Random);
    return random;
}

void BM_GetPiState(benchmark::State& state, Kind kind) {
    const auto& list = hands(kind);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlayerManager::getPiState(list[i], true));
        i = (i + 1) % list.size();
    }
}
BENCHMARK_CAPTURE(BM_GetPiState, complete, Kind::Complete);
BENCHMARK_CAPTURE(BM_GetPiState, tenpai, Kind::Tenpai);
BENCHMARK_CAPTURE(BM_GetPiState, random14, Kind::Random);
BENCHMARK_CAPTURE(BM_GetPiState, completeLater, Kind::CompleteLater);

void BM_GetThrowPiIndex(benchmark::State& state) {
    services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(7));
    const auto& list = hands(Kind::Random);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AIManager::getThrowPiIndex(list[i]));
        i = (i + 1) % list.size();
    }
}
BENCHMARK(BM_GetThrowPiIndex);

// The same work as a fixed sweep: one iteration analyses every hand of the set once, so
// an instruction count (valgrind --tool=callgrind) divided by the hands analysed does not
// depend on how many iterations the timer chose. Rates are per hand.
void BM_SweepPiState(benchmark::State& state, Kind kind) {
    const auto& list = hands(kind);
    for (auto _ : state) {
        for (const auto& player : list) benchmark::DoNotOptimize(PlayerManager::getPiState(player, true));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK_CAPTURE(BM_SweepPiState, complete, Kind::Complete);
BENCHMARK_CAPTURE(BM_SweepPiState, tenpai, Kind::Tenpai);
BENCHMARK_CAPTURE(BM_SweepPiState, random14, Kind::Random);
BENCHMARK_CAPTURE(BM_SweepPiState, completeLater, Kind::CompleteLater);

void BM_SweepThrowPiIndex(benchmark::State& state) {
    services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(7));
    const auto& list = hands(Kind::Random);
    for (auto _ : state) {
        for (const auto& player : list) benchmark::DoNotOptimize(AIManager::getThrowPiIndex(player));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK(BM_SweepThrowPiIndex);

}  // namespace
