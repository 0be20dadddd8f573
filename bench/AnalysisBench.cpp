// Hand analysis and computer discards, in ns per call over fixed, seeded sets of hands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

#include "analysis/PlayerManager.h"
#include "engine/Random.h"
#include "records/Common.h"
#include "scoring/AIManager.h"
#include "table_state/GameManager.h"

namespace {

constexpr int kHands = 512;

/// Random hands from a fixed seed, so every run measures the same work.
class HandMaker {
public:
    explicit HandMaker(unsigned seed) : rng_(seed) {}

    /// A pair and four sets; every other hand declares up to two of its sets.
    Structs::PlayerData complete(bool withMelds) {
        for (;;) {
            PiCounts left;
            left.fill(4);
            std::vector<std::vector<int>> sets;
            const int pair = pick(kPiKinds);
            left[static_cast<size_t>(pair)] -= 2;
            for (int tries = 0; sets.size() < 4 && tries < 100; ++tries) {
                if (pick(3) == 0) {
                    const int o = pick(kPiKinds);
                    if (left[static_cast<size_t>(o)] < 3) continue;
                    left[static_cast<size_t>(o)] -= 3;
                    sets.push_back({o, o, o});
                } else {
                    const int o = pick(3) * 9 + pick(7);
                    const auto u = static_cast<size_t>(o);
                    if (left[u] < 1 || left[u + 1] < 1 || left[u + 2] < 1) continue;
                    --left[u], --left[u + 1], --left[u + 2];
                    sets.push_back({o, o + 1, o + 2});
                }
            }
            if (sets.size() < 4) continue;
            Structs::PlayerData player;
            std::vector<int> concealed = {pair, pair};
            const int melds = withMelds ? 1 + pick(2) : 0;
            for (int i = 0; i < 4; ++i) {
                const auto& set = sets[static_cast<size_t>(i)];
                if (i < melds) {
                    Structs::SquealData meld;
                    for (int o : set) meld.piList.push_back(Common::makePi(o));
                    meld.squealType = set[0] == set[1] ? Structs::SquealType::Pon : Structs::SquealType::Ti;
                    meld.position = Enums::Left;
                    player.squealList.push_back(meld);
                } else {
                    concealed.insert(concealed.end(), set.begin(), set.end());
                }
            }
            setHand(player, concealed);
            return player;
        }
    }

    Structs::PlayerData random14() {
        std::vector<int> wall;
        for (int o = 0; o < kPiKinds; ++o) wall.insert(wall.end(), 4, o);
        std::shuffle(wall.begin(), wall.end(), rng_);
        Structs::PlayerData player;
        setHand(player, std::vector<int>(wall.begin(), wall.begin() + 14));
        return player;
    }

    /// A tenpai hand: a complete one with one concealed tile changed, kept when tenpai.
    Structs::PlayerData tenpai(bool withMelds) {
        for (;;) {
            Structs::PlayerData player = complete(withMelds);
            PiCounts c{};
            for (const auto& pi : player.piList) ++c[static_cast<size_t>(pi.order)];
            const int other = pick(kPiKinds);
            if (c[static_cast<size_t>(other)] >= 3) continue;
            player.piList[static_cast<size_t>(pick(static_cast<int>(player.piList.size())))] = Common::makePi(other);
            if (PlayerManager::getPiState(player, true).handState == 1) return player;
        }
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

private:
    void setHand(Structs::PlayerData& player, std::vector<int> orders) {
        std::shuffle(orders.begin(), orders.end(), rng_);
        std::sort(orders.begin(), orders.end() - 1);  // the newest tile stands last
        for (int o : orders) player.piList.push_back(Common::makePi(o));
    }

    std::mt19937 rng_;
};

// The hands are made as they come from a fresh seat record, so each counts as the seat's
// first turn and a complete one reads as a heavenly or earthly hand (a yakuman, which
// skips the ordinary yaku). CompleteLater is the same complete hands later in the hand,
// where every ordinary yaku is checked.
enum class Kind { Complete, Tenpai, Random, CompleteLater };

const std::vector<Structs::PlayerData>& hands(Kind kind) {
    static const auto make = [](Kind k) {
        GameManager::getInstance()->initializeStackPi();
        HandMaker maker(20261223u + static_cast<unsigned>(k));
        std::vector<Structs::PlayerData> list;
        for (int i = 0; i < kHands; ++i) {
            switch (k) {
                case Kind::Complete: list.push_back(maker.complete(i % 2 == 1)); break;
                case Kind::Tenpai: list.push_back(maker.tenpai(i % 2 == 1)); break;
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
    engine::ScopedRandomSource random(std::make_unique<engine::SeededRandom>(7));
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
    engine::ScopedRandomSource random(std::make_unique<engine::SeededRandom>(7));
    const auto& list = hands(Kind::Random);
    for (auto _ : state) {
        for (const auto& player : list) benchmark::DoNotOptimize(AIManager::getThrowPiIndex(player));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}
BENCHMARK(BM_SweepThrowPiIndex);

}  // namespace
