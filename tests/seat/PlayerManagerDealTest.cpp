#include <gtest/gtest.h>

#include "seat/PlayerManager.h"
#include "records/HandNotation.h"

namespace {

TEST(RemovePiData, RemovesTheTileAndSortsTheRest) {
    Structs::PlayerData player;
    player.piList = HandNotation::tiles("1239m5p1z4m");  // the drawn 4m stands last
    player.isReach = true;
    const auto after = PlayerManager::removePiData(3, player);  // discard 9m
    EXPECT_EQ(HandNotation::names(after.piList), "1m2m3m4m5p1z");
    EXPECT_TRUE(after.isReach);

    const auto newest = PlayerManager::removePiData(6, player);  // discard the drawn tile
    EXPECT_EQ(HandNotation::names(newest.piList), "1m2m3m9m5p1z");

    const auto outside = PlayerManager::removePiData(7, player);  // nothing there: nothing removed
    EXPECT_EQ(outside.piList.size(), 7u);
}

}  // namespace
