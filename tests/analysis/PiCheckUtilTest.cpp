#include <gtest/gtest.h>

#include "analysis/PiCheckUtil.h"
#include "records/HandNotation.h"

namespace {

using HandNotation::counts;

// --- Greedy set removal ------------------------------------------------------------

TEST(GetMultiPi, TakesOneTripletPerOrderWithinTheRange) {
    PiCounts c = counts("1111m222m33m555p");
    std::vector<int> triplets;
    PiCheckUtil::getMultiPi(c, triplets, 0, 8);  // characters only: 555p stays
    EXPECT_EQ(triplets, (std::vector<int>{0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(c, counts("1m33m555p"));
}

TEST(GetSerialPi, TakesIdenticalRunsAndNeverCrossesASuit) {
    PiCounts c = counts("112233m89m1s");
    std::vector<int> runs;
    PiCheckUtil::getSerialPi(c, runs, 0, 6);
    EXPECT_EQ(runs, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(c, counts("89m1s"));

    PiCounts edge = counts("89m1s");
    PiCheckUtil::getSerialPi(edge, runs, 7);  // 8m 9m 1s is not a run
    EXPECT_EQ(edge, counts("89m1s"));

    PiCounts honours = counts("123z");
    std::vector<int> none;
    PiCheckUtil::getSerialPi(honours, none, 0);
    EXPECT_TRUE(none.empty());
}

TEST(GetSerialPi, StartTakesOnePreferredRunFirst) {
    // From 2m the run 234m comes first, leaving 1m 1m; without it 123m 123m... cannot form.
    PiCounts c = counts("112234m");
    std::vector<int> runs;
    PiCheckUtil::getSerialPi(c, runs, 1);
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c, counts("112m"));  // the scan from 1m then finds nothing: 1 1 2 has no 3

    // A preferred start that cannot begin a run (8m, a nine, an honour) is skipped.
    for (int start : {7, 8, 25, 27, 33}) {
        PiCounts d = counts("789m");
        std::vector<int> r;
        PiCheckUtil::getSerialPi(d, r, start);
        EXPECT_EQ(r, (std::vector<int>{6, 7, 8})) << start;  // found by the suit scan instead
    }
}

TEST(GetCombination, SetOrderDecidesTheReading) {
    // 111222333m: triplets first gives three triplets, runs first three identical runs.
    const PiCounts hand = counts("111222333m");
    struct Case {
        bool tripletsFirst;
        std::vector<int> triplets;
        std::vector<int> runs;
    };
    const Case cases[] = {
        {true, {0, 0, 0, 1, 1, 1, 2, 2, 2}, {}},
        {false, {}, {0, 1, 2, 0, 1, 2, 0, 1, 2}},
    };
    for (const auto& c : cases) {
        PiCounts w = hand;
        std::vector<int> triplets;
        std::vector<int> runs;
        EXPECT_TRUE(PiCheckUtil::getCombination(w, triplets, runs, c.tripletsFirst, 0));
        EXPECT_EQ(triplets, c.triplets);
        EXPECT_EQ(runs, c.runs);
        EXPECT_TRUE(PiCheckUtil::isAllEmpty(w));
    }

    PiCounts left = counts("1234m");
    std::vector<int> t;
    std::vector<int> r;
    EXPECT_FALSE(PiCheckUtil::getCombination(left, t, r, false, 0));
    EXPECT_EQ(left, counts("4m"));
    EXPECT_FALSE(PiCheckUtil::isAllEmpty(left));
}

}  // namespace
