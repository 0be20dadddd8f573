/*
 * Checks how a win on a kan's replacement tile is analysed again. The fixture builds a seat with a
 * closed kan and 11 other tiles, and stores a first analysis that treats the last tile as an
 * ordinary draw. The tests pass that seat to MatchRules::withRinshanKaihou and compare the result
 * with the stored one. Indicators and wall live in shared table state, so they must be set before
 * the seat is built.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "match/ReplacementWin.h"
#include "records/HandNotation.h"
#include "scoring/ScoreTable.h"
#include "seat/PlayerManager.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using HandNotation::tiles;

class ReplacementWin : public testing_support::TableTest {
protected:
    // The right seat (not the dealer) with a concealed kan of East and the replacement tile last.
    static Structs::PlayerData afterKan(const char* hand) {
        Structs::PlayerData player;
        player.position = Enums::Right;
        player.isFirstTurn = false;
        player.piList = tiles(hand);
        player.squealList = {{tiles("1111z"), Structs::SquealType::Ankan, Enums::Right}};
        // Analysed last, once the seat, tiles and kan are in place. The kan counts as one set, so
        // 3 + 3 + 3 + 2 = 11 tiles fill the rest of the hand.
        player.piState = PlayerManager::getPiState(player, true);
        return player;
    }
    static bool has(const Structs::PiStateData& s, Enums::Role role) {
        return std::find(s.roleList.begin(), s.roleList.end(), role) != s.roleList.end();
    }
};

TEST_F(ReplacementWin, AWinOnTheReplacementTileAddsRinshanKaihouAndIsScoredAgain) {
    setIndicators({33});  // no dora in the hand
    const Structs::PlayerData player = afterKan("234m567p345s66s");
    ASSERT_EQ(player.piState.handState, 2);
    const Structs::PiStateData won = MatchRules::withRinshanKaihou(player);
    EXPECT_TRUE(has(won, Enums::Role::RinshanKaihou));
    EXPECT_EQ(won.point, player.piState.point + 1);
    EXPECT_EQ(won.mark, player.piState.mark);
    EXPECT_EQ(won.score, ScoreTable::getInstance()->getScoreFromPointAndMark(won.point, won.mark, false));
    EXPECT_GT(won.score, player.piState.score);
}

TEST_F(ReplacementWin, TheReplacementTileIsNeverTheLastTileOfTheWall) {
    setIndicators({33});
    GameManager::getInstance()->stackPiList.clear();  // as if the kan came on the last draw
    const Structs::PlayerData player = afterKan("234m567p345s66s");
    ASSERT_TRUE(has(player.piState, Enums::Role::Haitei));
    const Structs::PiStateData won = MatchRules::withRinshanKaihou(player);
    EXPECT_FALSE(has(won, Enums::Role::Haitei));
    EXPECT_TRUE(has(won, Enums::Role::RinshanKaihou));
    // Haitei goes and RinshanKaihou comes, worth one point each, so the total stays the same.
    EXPECT_EQ(won.point, player.piState.point);
}

TEST_F(ReplacementWin, AYakumanOrAnIncompleteHandKeepsItsAnalysis) {
    setIndicators({33});
    // Three concealed triplets and the closed kan make four concealed triplets, a yakuman.
    Structs::PlayerData fourTriplets = afterKan("222m555p777s99s");
    ASSERT_EQ(fourTriplets.piState.handState, 2);
    EXPECT_EQ(MatchRules::withRinshanKaihou(fourTriplets).roleList, fourTriplets.piState.roleList);
    // 6s and 9s make no pair, so the hand lacks its last part.
    const Structs::PlayerData notComplete = afterKan("234m567p345s69s");
    EXPECT_EQ(MatchRules::withRinshanKaihou(notComplete).roleList, notComplete.piState.roleList);
    EXPECT_EQ(MatchRules::withRinshanKaihou(notComplete).handState, notComplete.piState.handState);
}

}  // namespace
