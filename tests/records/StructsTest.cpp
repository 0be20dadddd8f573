/*
 * Checks what the plain game records work out from their own data: picking tiles by order, whether
 * riichi is still open to a hand, and ranks from the scores.
 */
#include <gtest/gtest.h>

#include "records/HandNotation.h"
#include "records/Structs.h"

namespace {

TEST(PlayerData, GetPilstWithOrderPutsTheRedFiveFirst) {
    Structs::PlayerData player;
    player.piList = HandNotation::tiles("55p0p6p");
    // Order 22 is the five of p. The red one is third in the hand yet must come out first, and 6p
    // is left out.
    const auto fives = player.getPilstWithOrder(22);
    ASSERT_EQ(fives.size(), 3u);
    EXPECT_TRUE(fives[0].isRed);
    EXPECT_FALSE(fives[1].isRed);
    EXPECT_TRUE(player.getPilstWithOrder(0).empty());
}

TEST(PlayerData, IsPossibleReachOnlyWithConcealedKans) {
    Structs::PlayerData player;
    EXPECT_TRUE(player.isPossibleReach());
    player.squealList.push_back({HandNotation::tiles("1111m"), Structs::SquealType::Ankan, Enums::Self});
    EXPECT_TRUE(player.isPossibleReach());
    for (int type : {Structs::SquealType::Pon, Structs::SquealType::Ti, Structs::SquealType::Minkan,
                     Structs::SquealType::Chakan}) {
        // Each open call is added to a fresh copy that already has the concealed kan, so one call
        // alone has to rule riichi out.
        Structs::PlayerData open = player.copyData();
        open.squealList.push_back({HandNotation::tiles("222p"), type, Enums::Left});
        EXPECT_FALSE(open.isPossibleReach()) << type;
    }
}

TEST(AllScore, SetRankSharesTiesAndSkipsTheNextRank) {
    Structs::AllScore scores;
    const int cases[][8] = {
        // points of seats 0..3, then the expected ranks
        {25000, 25000, 25000, 25000, 1, 1, 1, 1},
        {30000, 30000, 20000, 20000, 1, 1, 3, 3},
        {10000, 40000, 30000, 20000, 4, 1, 2, 3},
        {-500, 33000, 33000, 34500, 4, 2, 2, 1},
    };
    for (const auto& row : cases) {
        for (int p = 0; p < 4; ++p) scores.at(static_cast<Enums::PlayerPosition>(p)).score = row[p];
        // A rank is one more than the number of seats with a higher score, so 30000, 30000, 20000,
        // 20000 gives 1, 1, 3, 3. The same object serves all rows, so old ranks must be
        // overwritten.
        scores.setRank();
        for (int p = 0; p < 4; ++p) EXPECT_EQ(scores.at(static_cast<Enums::PlayerPosition>(p)).rank, row[4 + p]);
    }
}

}  // namespace
