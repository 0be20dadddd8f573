#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analysis/Shanten.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "support/HandMaker.h"

namespace {

using HandNotation::counts;

// --- Known hands -------------------------------------------------------------------

TEST(Shanten, KnownHands) {
    struct Case {
        const char* hand;
        int melds;
        int ordinary;
        int sevenPairs;  ///< closed hands only
        int orphans;
    };
    const Case cases[] = {
        // complete, tenpai and one away, closed
        {"123m456p789s234s11z", 0, -1, 5, 9},
        {"123m456p789s23s11z", 0, 0, 5, 9},
        {"123m456p789s2s8s11z", 0, 1, 4, 9},
        // five partial sets and no pair: only four of them can count
        {"12m45m78m12p45p7p9s1z", 0, 4, 6, 9},
        // seven pairs, complete and tenpai; a four counts as one pair
        {"1122m3344p5566s77z", 0, 3, -1, 10},
        {"1122m3344p5566s7z", 0, 3, 0, 10},
        {"1111m22m33p44p55s6z", 0, 2, 2, 10},
        // thirteen orphans
        {"19m19p19s1234567z", 0, 8, 6, 0},
        {"119m19p19s1234567z", 0, 7, 5, -1},
        // open hands: the declared sets count, the special forms do not apply
        {"11m23p", 3, 0, 0, 0},
        {"1m", 4, 0, 0, 0},
        {"1m2m", 4, 0, 0, 0},
        {"11m", 4, -1, 0, 0},
        {"1m5p9s1z", 3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        const PiCounts hand = counts(c.hand);
        EXPECT_EQ(Shanten::ordinary(hand, c.melds), c.ordinary) << c.hand;
        if (c.melds > 0) {
            EXPECT_EQ(Shanten::of(hand, c.melds), c.ordinary) << c.hand;
            continue;
        }
        EXPECT_EQ(Shanten::sevenPairs(hand), c.sevenPairs) << c.hand;
        EXPECT_EQ(Shanten::thirteenOrphans(hand), c.orphans) << c.hand;
        EXPECT_EQ(Shanten::of(hand, 0), std::min({c.ordinary, c.sevenPairs, c.orphans})) << c.hand;
    }
}

// --- Brute force ---------------------------------------------------------------------

/// Every complete ordinary hand of a pair and sets sets, as counts of at most four.
void completeHands(int sets, std::vector<PiCounts>& out) {
    std::vector<std::vector<int>> kinds;
    for (int o = 0; o < kPiKinds; ++o) kinds.push_back({o, o, o});
    for (int s = 0; s < 3; ++s)
        for (int n = 0; n < 7; ++n) kinds.push_back({s * 9 + n, s * 9 + n + 1, s * 9 + n + 2});
    PiCounts c{};
    const auto place = [&](auto&& self, int left, size_t first) -> void {
        if (left == 0) {
            for (size_t p = 0; p < kPiKinds; ++p) {
                if (c[p] + 2 > 4) continue;
                c[p] += 2;
                out.push_back(c);
                c[p] -= 2;
            }
            return;
        }
        for (size_t k = first; k < kinds.size(); ++k) {
            bool fits = true;
            for (int o : kinds[k]) fits = ++c[static_cast<size_t>(o)] <= 4 && fits;
            if (fits) self(self, left - 1, k);
            for (int o : kinds[k]) --c[static_cast<size_t>(o)];
        }
    };
    place(place, sets, 0);
}

/// The exchanges from hand to the nearest complete hand, minus one: the definition itself.
int bruteShanten(const PiCounts& hand, const std::vector<PiCounts>& complete) {
    int best = 99;
    for (const PiCounts& c : complete) {
        int missing = 0;
        for (size_t o = 0; o < kPiKinds; ++o) missing += std::max(0, c[o] - hand[o]);
        best = std::min(best, missing - 1);
    }
    return best;
}

PiCounts randomHand(std::mt19937& rng, int size) {
    std::vector<int> wall;
    for (int o = 0; o < kPiKinds; ++o) wall.insert(wall.end(), 4, o);
    std::shuffle(wall.begin(), wall.end(), rng);
    PiCounts c{};
    for (int i = 0; i < size; ++i) ++c[static_cast<size_t>(wall[static_cast<size_t>(i)])];
    return c;
}

bool holdsFour(const PiCounts& c) { return std::any_of(c.begin(), c.end(), [](int n) { return n >= 4; }); }

// Small open hands against every complete hand they could become. Suit-heavy hands are
// drawn too, since a random hand of 136 rarely holds the long shapes a table must read.
TEST(Shanten, OrdinaryMatchesTheNearestCompleteHand) {
    for (const int sets : {1, 2}) {
        std::vector<PiCounts> complete;
        completeHands(sets, complete);
        std::mt19937 rng(7u + static_cast<unsigned>(sets));
        for (int i = 0; i < 300; ++i) {
            PiCounts hand = randomHand(rng, 3 * sets + 2);
            if (i % 2 == 1) {  // one suit only
                hand = {};
                for (int t = 0; t < 3 * sets + 2; ++t) {
                    const int o = std::uniform_int_distribution<int>(0, 8)(rng);
                    if (hand[static_cast<size_t>(o)] < 3) ++hand[static_cast<size_t>(o)];
                    else --t;
                }
            }
            if (holdsFour(hand)) continue;
            EXPECT_EQ(Shanten::ordinary(hand, 4 - sets), bruteShanten(hand, complete))
                << HandNotation::names([&] {
                       std::vector<Structs::PiData> tiles;
                       for (int o = 0; o < kPiKinds; ++o)
                           for (int n = 0; n < hand[static_cast<size_t>(o)]; ++n) tiles.push_back({0, 0, o, false});
                       return tiles;
                   }());
        }
    }
}

// Whole hands: -1 exactly when complete, and otherwise one more than the best exchange,
// which with the first rule pins every value by induction.
TEST(Shanten, WholeHandsStepDownOneExchangeAtATime) {
    std::mt19937 rng(2027u);
    int checked = 0;
    while (checked < 150) {
        const PiCounts hand = randomHand(rng, 14);
        if (holdsFour(hand)) continue;
        ++checked;
        const int value = Shanten::ordinary(hand, 0);
        EXPECT_EQ(value == -1, testing_support::isStandardComplete(hand));
        if (value == -1) continue;
        int bestNext = 99;
        PiCounts next = hand;
        for (size_t d = 0; d < kPiKinds; ++d) {
            if (hand[d] == 0) continue;
            --next[d];
            for (size_t t = 0; t < kPiKinds; ++t) {
                if (t == d || next[t] >= 4) continue;
                ++next[t];
                bestNext = std::min(bestNext, Shanten::ordinary(next, 0));
                --next[t];
            }
            ++next[d];
        }
        EXPECT_EQ(value, bestNext + 1);
    }
}

// The cheap tenpai question against the full values, on hands near every form: complete
// hands with one or two tiles exchanged, pair-heavy hands, orphan-heavy hands, random ones.
TEST(Shanten, AtMostTenpaiAgreesWithTheFullValue) {
    testing_support::HandMaker maker(2028u);
    std::mt19937 rng(2028u);
    const auto exchange = [&](PiCounts hand, int times) {
        for (int k = 0; k < times; ++k) {
            int out = 0, in = 0;
            do out = std::uniform_int_distribution<int>(0, kPiKinds - 1)(rng);
            while (hand[static_cast<size_t>(out)] == 0);
            do in = std::uniform_int_distribution<int>(0, kPiKinds - 1)(rng);
            while (hand[static_cast<size_t>(in)] >= 4);
            --hand[static_cast<size_t>(out)];
            ++hand[static_cast<size_t>(in)];
        }
        return hand;
    };
    const auto fromFaces = [&](const std::vector<int>& faces, int copies) {
        PiCounts hand{};
        int placed = 0;
        while (placed < 14) {
            const int o = faces[std::uniform_int_distribution<size_t>(0, faces.size() - 1)(rng)];
            if (hand[static_cast<size_t>(o)] >= copies) continue;
            ++hand[static_cast<size_t>(o)];
            ++placed;
        }
        return hand;
    };
    std::vector<int> orphans, all;
    for (int o = 0; o < kPiKinds; ++o) {
        all.push_back(o);
        if (o >= kEast || o % 9 == 0 || o % 9 == 8) orphans.push_back(o);
    }
    int yes[2] = {}, no[2] = {};
    for (int i = 0; i < 4000; ++i) {
        PiCounts hand;
        switch (i % 4) {
            case 0: hand = exchange(Common::countOrders(maker.complete(0).piList), 1 + i % 3); break;
            case 1: hand = fromFaces(all, 2); break;
            case 2: hand = exchange(fromFaces(orphans, 2), i % 2); break;
            default: hand = randomHand(rng, 14); break;
        }
        for (const bool closed : {true, false}) {
            const int value = closed ? Shanten::of(hand, 0) : Shanten::ordinary(hand, 0);
            const bool expected = value <= 0;
            ++(expected ? yes : no)[closed];
            ASSERT_EQ(Shanten::atMostTenpai(hand, closed), expected) << "value " << value << " closed " << closed;
        }
    }
    // Both answers came up often, closed and open.
    for (int closed = 0; closed < 2; ++closed) {
        EXPECT_GT(yes[closed], 400);
        EXPECT_GT(no[closed], 400);
    }
}

// --- Improving tiles --------------------------------------------------------------------

TEST(Shanten, ImprovementCountsTheUnseenCopies) {
    PiCounts unseen;
    unseen.fill(4);
    // 23s waits on 1s and 4s; two 4s are already visible elsewhere.
    const PiCounts tenpai = counts("123m456p789s23s11z");
    unseen[9 + 3] = 2;
    Shanten::Improvement two = Shanten::improvement(tenpai, 0, unseen);
    EXPECT_EQ(two.shanten, 0);
    EXPECT_EQ(two.kinds, 2);
    EXPECT_EQ(two.tiles, 4 + 2);
    EXPECT_EQ(two.mask, (uint64_t{1} << 9) | (uint64_t{1} << 12));

    // A face the hand holds four times is never drawn: 1111m 3m waits on 2m alone.
    unseen.fill(4);
    const PiCounts four = counts("1111m3m456p789s11z");
    const Shanten::Improvement kanchan = Shanten::improvement(four, 0, unseen);
    EXPECT_EQ(kanchan.shanten, 0);
    EXPECT_EQ(kanchan.mask, uint64_t{1} << 1);
}

}  // namespace
