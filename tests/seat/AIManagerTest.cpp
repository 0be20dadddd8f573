#include <gtest/gtest.h>

#include <set>

#include "analysis/PiCheckUtil.h"
#include "services/Random.h"
#include "records/HandNotation.h"
#include "seat/AIManager.h"
#include "support/HandMaker.h"

namespace {

using HandNotation::counts;

/// Hands out the given values in turn, so a test can say which candidate is drawn.
class ScriptedRandom final : public services::RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
    std::uint32_t next() override { return values_[next_++ % values_.size()]; }

private:
    std::vector<std::uint32_t> values_;
    size_t next_ = 0;
};

Structs::PlayerData seat(const std::string& hand) {
    Structs::PlayerData player;
    player.piList = HandNotation::tiles(hand);
    return player;
}

/// The orders thrown by getThrowPiIndex over many seeds.
std::set<std::string> thrownOver(const std::string& hand, int seeds) {
    const auto player = seat(hand);
    std::set<std::string> thrown;
    for (int s = 0; s < seeds; ++s) {
        services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(static_cast<std::uint32_t>(s)));
        thrown.insert(HandNotation::name(player.piList[static_cast<size_t>(AIManager::getThrowPiIndex(player))]));
    }
    return thrown;
}

// --- The ordinary policy -----------------------------------------------------------

TEST(ThrowPiIndex, IsolatedHonourGoesFirst) {
    // After 123m 456p 789s and the pair 55p, 3s, 1m and 1z are isolated.
    EXPECT_EQ(thrownOver("123m456p789s55p3s1m1z", 40), (std::set<std::string>{"1z"}));
    // Without the honour any isolated tile may go, never one of a set or of the pair.
    EXPECT_EQ(thrownOver("123m456p789s55p3s1m9p", 40), (std::set<std::string>{"3s", "1m", "9p"}));
}

TEST(ThrowPiIndex, OnlyPairsAndPartialRunsLeftPicksAmongThem) {
    EXPECT_EQ(thrownOver("123m789p23s55p", 60), (std::set<std::string>{"2s", "3s", "5p"}));
    EXPECT_EQ(AIManager::getThrowPiIndex(Structs::PlayerData{}), 0);
}

TEST(RandomIndex, EachDistinctOrderIsOneCandidateHonoursFirst) {
    services::ScopedRandomSource random(std::make_unique<ScriptedRandom>(std::vector<std::uint32_t>{0, 1, 2, 3}));
    // Three 2m and one 7p are two candidates, drawn by r mod 2.
    const PiCounts suits = counts("222m7p");
    EXPECT_EQ(AIManager::getRandomIndex(suits), 1);
    EXPECT_EQ(AIManager::getRandomIndex(suits), 24);
    // An honour beats every suit tile.
    EXPECT_EQ(AIManager::getRandomIndex(counts("19m5z")), 31);
}

TEST(TatsuAndToitsu, RemovesPairsAndPartialRuns) {
    struct Case {
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"11z", ""},        // an honour pair
        {"1z2z", "1z2z"},   // honours never form partial runs
        {"34m", ""},        // adjacent
        {"35m", ""},        // with a gap
        {"89m", ""},        // an edge pair of neighbours
        {"9m1s", "9m1s"},   // never across a suit
        {"8m1s", "8m1s"},   // nor with a gap across a suit
        {"3345m", ""},      // the pair first, then 4m 5m
        {"345m", "5m"},     // 3m 4m; 3m had one tile, so 3m 5m is not looked for
        {"333345m", ""},    // 33m, then 3m 4m, and 3m still had two: 3m 5m too
        {"3335m", ""},      // 33m pair, then the third 3m with 5m
    };
    for (const auto& c : cases) {
        PiCounts w = counts(c.before);
        AIManager::checkTatsuAndToitsu(w);
        EXPECT_EQ(w, counts(c.after)) << c.before;
    }
}

TEST(CheckCombination, KeepsTheLargestReadingTheLaterOnTies) {
    PiCounts left{};
    // 111m 234m and 123m 345m both bind six tiles; the last reading tried (triplets
    // first from 5m: 111m 234m) is kept, leaving 5m.
    AIManager::checkCombination(left, seat("1112345m"));
    EXPECT_EQ(left, counts("5m"));
    AIManager::checkCombination(left, seat("123m456p789s11z2m"));
    EXPECT_EQ(left, counts("11z2m"));
}

/// checkCombination as the plain loop: every start tile in both set orders, each a full
/// getCombination, the last of the largest kept.
PiCounts plainCombination(const Structs::PlayerData& player) {
    PiCounts counts{};
    for (const auto& pi : player.piList) ++counts[static_cast<size_t>(pi.order)];
    PiCounts out = counts;
    size_t best = 0;
    bool any = false;
    for (const bool tripletsFirst : {false, true}) {
        for (int start = 0; start < kPiKinds; ++start) {
            if (counts[static_cast<size_t>(start)] < 1) continue;
            PiCounts w = counts;
            std::vector<int> triplets;
            std::vector<int> runs;
            PiCheckUtil::getCombination(w, triplets, runs, tripletsFirst, start);
            if (!any || triplets.size() + runs.size() >= best) {
                best = triplets.size() + runs.size();
                out = w;
                any = true;
            }
        }
    }
    return out;
}

/// Hand i of a mix: random, complete and nearly complete, some with melds.
Structs::PlayerData mixedHand(testing_support::HandMaker& maker, int i) {
    switch (i % 3) {
        case 0: return maker.random14();
        case 1: return maker.complete(i % 2 == 0 ? 0 : 2);
        default: return maker.nearlyComplete(i % 2 == 0 ? 0 : 3);
    }
}

TEST(CheckCombination, MatchesThePlainLoopOnRandomHands) {
    testing_support::HandMaker maker(29);
    for (int i = 0; i < 3000; ++i) {
        const Structs::PlayerData player = mixedHand(maker, i);
        PiCounts left{};
        AIManager::checkCombination(left, player);
        ASSERT_EQ(left, plainCombination(player)) << "hand " << i;
    }
    // Blocks full of identical runs and honour triplets, where the start tile matters most.
    for (const char* hand : {"111122223333m4m", "123456789m123p", "1112223334445z", "11123456789999m"}) {
        PiCounts left{};
        AIManager::checkCombination(left, seat(hand));
        EXPECT_EQ(left, plainCombination(seat(hand))) << hand;
    }
}

// The discard choice reads its two picks off each suit's kept reading; over many hands and
// seeds it must throw what the plain steps throw with the same random values.
TEST(ThrowPiIndex, MatchesThePlainStepsOnRandomHands) {
    testing_support::HandMaker maker(31);
    const auto plain = [](const Structs::PlayerData& player) {
        PiCounts left{};
        AIManager::checkCombination(left, player);
        const auto anyLeft = [&] {
            for (int c : left) {
                if (c >= 1) return true;
            }
            return false;
        };
        int choice = anyLeft() ? AIManager::getRandomIndex(left) : -1;
        AIManager::checkTatsuAndToitsu(left);
        if (anyLeft()) choice = AIManager::getRandomIndex(left);
        for (size_t i = 0; i < player.piList.size(); ++i) {
            if (player.piList[i].order == choice) return static_cast<int>(i);
        }
        return 0;
    };
    for (int i = 0; i < 3000; ++i) {
        const Structs::PlayerData player = mixedHand(maker, i);
        const auto seed = static_cast<std::uint32_t>(i);
        int fast = 0, expected = 0;
        {
            services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(seed));
            fast = AIManager::getThrowPiIndex(player);
        }
        {
            services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(seed));
            expected = plain(player);
        }
        ASSERT_EQ(fast, expected) << HandNotation::names(player.piList);
    }
}

// --- The tenpai policy -------------------------------------------------------------

TEST(ReachThrowPiIndex, WidestWaitFirstListedOnTies) {
    Structs::PlayerData player = seat("123m456p789s55p46m9m");
    using W = Enums::WaitType;
    player.piState.tenpiList = {{W::Kanchan, {4}, {8}}, {W::Ryanmen, {2, 6}, {5}}, {W::Ryanmen, {2, 6}, {3}}};
    EXPECT_EQ(AIManager::getReachThrowPiIndex(player), 12);  // 6m, for the two-tile wait listed first

    player.piState.tenpiList = {{W::Kanchan, {4}, {8}}, {W::Tanki, {3}, {5}}};
    EXPECT_EQ(AIManager::getReachThrowPiIndex(player), 13);  // 9m: equal waits, the first wins

    player.piState.tenpiList = {{W::Tanki, {3}, {30}}};      // the discard is not in hand
    EXPECT_EQ(AIManager::getReachThrowPiIndex(player), 13);
    player.piState.tenpiList.clear();
    EXPECT_EQ(AIManager::getReachThrowPiIndex(player), 13);  // no wait: the drawn tile
}

}  // namespace
