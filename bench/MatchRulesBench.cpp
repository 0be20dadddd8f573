// The match flow's own rules, in ns per call over a fixed, seeded set of hands: the
// waits of a hand as it stands (what the furiten test and the exhaustive draw ask).
#include <benchmark/benchmark.h>

#include <vector>

#include "seat/PlayerManager.h"
#include "model/MatchRules.h"
#include "support/HandMaker.h"
#include "table_state/GameManager.h"

namespace {

/// 13-tile hands between turns: tenpai hands (a complete hand less one concealed tile)
/// and random ones, half of each with melds.
const std::vector<Structs::PlayerData>& waitingHands(bool tenpai) {
    static const auto make = [](bool t) {
        GameManager::getInstance()->initializeStackPi();
        testing_support::HandMaker maker(t ? 20261224u : 20261225u);
        std::vector<Structs::PlayerData> list;
        while (list.size() < 512) {
            Structs::PlayerData player = t ? maker.complete(list.size() % 2 ? 2 : 0) : maker.random14();
            player.piList.erase(player.piList.begin() + maker.pick(static_cast<int>(player.piList.size())));
            if (!t || MatchRules::isTenpai(player)) list.push_back(player);
        }
        return list;
    };
    static const std::vector<Structs::PlayerData> tenpaiHands = make(true);
    static const std::vector<Structs::PlayerData> randomHands = make(false);
    return tenpai ? tenpaiHands : randomHands;
}

void BM_WaitsOfATenpaiHand(benchmark::State& state) {
    const auto& list = waitingHands(true);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MatchRules::getWaits(list[i]));
        i = (i + 1) % list.size();
    }
}
BENCHMARK(BM_WaitsOfATenpaiHand);

void BM_WaitsOfARandomHand(benchmark::State& state) {
    const auto& list = waitingHands(false);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(MatchRules::getWaits(list[i]));
        i = (i + 1) % list.size();
    }
}
BENCHMARK(BM_WaitsOfARandomHand);

}  // namespace
