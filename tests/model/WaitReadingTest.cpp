#include <gtest/gtest.h>

#include <utility>

#include "model/WaitReading.h"
#include "records/HandNotation.h"
#include "seat/SeatPolicy.h"
#include "support/TestSupport.h"

namespace {

using HandNotation::tiles;

class WaitReadingTest : public testing_support::TableTest {};

int order(const char* tile) { return tiles(tile).front().order; }

// The player sees, beyond their own hand: two 2m in the right seat's river, a pon of 5m
// across the table and the 1p dora indicator.
PiCounts unseenWith(const std::vector<Structs::PiData>& hand) {
    Structs::SeatView view;
    view.hand = hand;
    view.doraIndicators = tiles("1p");
    for (const auto& pi : tiles("2m9s2m")) view.seats[Enums::Right].river.push_back({pi});
    view.seats[Enums::Front].squealList = {{tiles("555m"), Structs::SquealType::Pon, Enums::Left}};
    return view.unseen();
}

TEST_F(WaitReadingTest, WaitsWithWhatIsLeftFuritenAndWhetherADiscardCanWin) {
    struct Case {
        const char* name;
        const char* hand;
        std::vector<Structs::SquealData> melds;
        const char* ownRiver;
        const char* discard;  // "" for a hand between turns
        std::vector<std::pair<const char*, int>> waits;
        bool furiten;
        bool noYaku;
        bool riichi;
    };
    const Structs::SquealData chi789m{tiles("789m"), Structs::SquealType::Ti, Enums::Left};
    const Case cases[] = {
        // 2m-5m with tanyao and pinfu: two 2m in a river, three 5m in a meld.
        {"two-sided", "34m567p234s678s55s", {}, "1z", "", {{"2m", 2}, {"5m", 1}}, false, false, false},
        {"wait in own river", "34m567p234s678s55s", {}, "9p5m", "", {{"2m", 2}, {"5m", 1}}, true, false, false},
            // Discarding the drawn 2m leaves it in the river: furiten, and one 2m fewer to come.
        {"own discard is a wait", "34m567p234s678s55s2m", {}, "", "2m", {{"2m", 1}, {"5m", 1}}, true, false, false},
        {"discard leaves tenpai", "34m567p234s678s55s9p", {}, "", "9p", {{"2m", 2}, {"5m", 1}}, false, false, false},
        // An edge wait with terminals and no honour set: no yaku, but riichi would give one.
        {"closed, no yaku", "12m789m123p456s99s", {}, "", "", {{"3m", 4}}, false, true, true},
        {"open, no yaku", "12m123p456s99s", {chi789m}, "", "", {{"3m", 4}}, false, true, false},
        {"not tenpai", "1359m1359p1359s1z", {}, "", "", {}, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Structs::PlayerData player;
        player.position = Enums::Right;
        player.isFirstTurn = false;
        player.piList = tiles(c.hand);
        player.squealList = c.melds;
        PiCounts unseen = unseenWith(player.piList);
        for (const auto& meld : c.melds) {
            for (const auto& pi : meld.piList) --unseen[static_cast<std::size_t>(pi.order)];
        }
        const auto river = tiles(c.ownRiver);
        WaitReading::Reading reading;
        if (*c.discard == '\0') {
            reading = WaitReading::read(player, unseen, river);
        } else {
            int index = -1;
            for (std::size_t i = 0; i < player.piList.size(); ++i) {
                if (player.piList[i].order == order(c.discard)) index = static_cast<int>(i);
            }
            reading = WaitReading::afterDiscard(player, index, unseen, river);
        }
        std::vector<std::pair<int, int>> got;
        for (const auto& w : reading.waits) got.emplace_back(w.order, w.unseen);
        std::vector<std::pair<int, int>> want;
        for (const auto& [tile, left] : c.waits) want.emplace_back(order(tile), left);
        EXPECT_EQ(got, want);
        EXPECT_EQ(reading.furiten, c.furiten);
        EXPECT_EQ(reading.noYakuOnRon, c.noYaku);
        EXPECT_EQ(reading.winsWithRiichi, c.riichi);
    }
}

// A wait can be dead: every copy seen still leaves it a wait, shown with 0 left.
TEST_F(WaitReadingTest, AWaitWhoseCopiesAreAllSeenIsShownWithNoneLeft) {
    Structs::PlayerData player;
    player.isFirstTurn = false;
    player.piList = tiles("34m567p234s678s55s");
    PiCounts unseen = unseenWith(player.piList);
    unseen[static_cast<std::size_t>(order("5m"))] = 0;
    const auto reading = WaitReading::read(player, unseen, {});
    ASSERT_EQ(reading.waits.size(), 2u);
    EXPECT_EQ(reading.waits[1].unseen, 0);
    EXPECT_TRUE(reading.waits[1].winsOnRon);
    EXPECT_TRUE(WaitReading::afterDiscard(player, 40, unseen, {}).waits.empty());
    // Read once for the hand, counted again on each later table: the same reading.
    EXPECT_EQ(WaitReading::recount(WaitReading::read(player, {}, {}), unseen, tiles("2m")),
              WaitReading::read(player, unseen, tiles("2m")));
}

}  // namespace
