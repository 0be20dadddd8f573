#include <gtest/gtest.h>

#include <vector>

#include "records/HandNotation.h"
#include "scoring/ScoreTable.h"
#include "seat/PlayerManager.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using HandNotation::tiles;
using Role = Enums::Role;

class ReplacementTile : public testing_support::TableTest {
protected:
    // The right seat (not the dealer): an open pon of 2m and a hand with no yaku of its
    // own (9m pair, 123s), the newest tile last.
    static Structs::PlayerData openHand() {
        Structs::PlayerData player;
        player.position = Enums::Right;
        player.isFirstTurn = false;
        player.piList = tiles("345p678s123s9m9m");
        player.squealList = {{tiles("222m"), Structs::SquealType::Pon, Enums::Self}};
        return player;
    }
};

TEST_F(ReplacementTile, ASelfDrawOnAKansReplacementTileCountsRinshanKaihou) {
    setIndicators({33});  // no dora in the hand
    GameManager* table = GameManager::getInstance();

    // Without the replacement draw the hand is complete but has no yaku: no win.
    EXPECT_TRUE(PlayerManager::getPiState(openHand(), true).roleList.empty());

    // On the replacement tile it wins, and is scored like any 1-han hand: open tsumo 20 +
    // 2, the open pon of simples 2, rounded to 30 fu.
    table->getRinshanHai();
    const Structs::PiStateData won = PlayerManager::getPiState(openHand(), true);
    EXPECT_EQ(won.handState, 2);
    EXPECT_EQ(won.roleList, (std::vector<Role>{Role::RinshanKaihou}));
    EXPECT_EQ(won.point, 1);
    EXPECT_EQ(won.score, 1000);

    // The tile is not a discard: a ron after the kan gets nothing from it.
    EXPECT_TRUE(PlayerManager::getPiState(openHand(), false).roleList.empty());

    // The next draw from the wall is an ordinary tile again.
    table->getPiData();
    EXPECT_TRUE(PlayerManager::getPiState(openHand(), true).roleList.empty());
}

TEST_F(ReplacementTile, OnAnEmptyWallTheReplacementTileIsRinshanKaihouNotHaitei) {
    setIndicators({33});
    GameManager* table = GameManager::getInstance();
    table->stackPiList.clear();
    EXPECT_EQ(PlayerManager::getPiState(openHand(), true).roleList, (std::vector<Role>{Role::Haitei}));
    table->getRinshanHai();
    EXPECT_EQ(PlayerManager::getPiState(openHand(), true).roleList, (std::vector<Role>{Role::RinshanKaihou}));
}

}  // namespace
