#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "seat/PlayerManager.h"
#include "records/Common.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using testing_support::TableTest;

/// Every tile of the set, counted by (order, red), must be somewhere exactly once.
void expectWholeSet(const std::vector<std::vector<Structs::PiData>>& places) {
    // The red flag is part of the key, so a red tile replaced by a plain one of the same order
    // fails even though the total stays 136.
    std::map<std::pair<int, bool>, int> seen;
    size_t total = 0;
    for (const auto& place : places) {
        total += place.size();
        for (const auto& pi : place) ++seen[{pi.order, pi.isRed}];
    }
    std::map<std::pair<int, bool>, int> expected;
    // The expected counts come from the set itself, so the number of red tiles is not repeated
    // here.
    for (const auto& pi : Common::getAllPi()) ++expected[{pi.order, pi.isRed}];
    EXPECT_EQ(total, 136u);
    EXPECT_EQ(seen, expected);
}

bool sameTile(const Structs::PiData& a, const Structs::PiData& b) { return a.order == b.order && a.isRed == b.isRed; }

class WallTest : public TableTest {};

TEST_F(WallTest, ADealIsLaidOutAndPlayedInItsOwnOrder) {
    GameManager* table = GameManager::getInstance();
    const Structs::Deal deal = GameManager::shuffleDeal();
    const auto at = [&deal](int i) { return deal.tiles[static_cast<size_t>(i)]; };
    for (int repeat = 0; repeat < 2; ++repeat) {  // the same deal plays the same way twice
        table->startDeal(deal);
        EXPECT_EQ(table->currentDeal().tiles.size(), 136u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_TRUE(sameTile(table->doraList[static_cast<size_t>(i)], at(i)));
            EXPECT_TRUE(sameTile(table->uraDoraList[static_cast<size_t>(i)], at(5 + i)));
        }
        const auto hand = PlayerManager::getFirstPi();  // the first 13 tiles of the live wall, sorted
        std::vector<Structs::PiData> dealt(deal.tiles.begin() + 14, deal.tiles.begin() + 27);
        std::stable_sort(dealt.begin(), dealt.end());
        EXPECT_TRUE(std::equal(hand.begin(), hand.end(), dealt.begin(), dealt.end(), sameTile));
        EXPECT_TRUE(sameTile(table->getPiData(), at(27)));
        EXPECT_TRUE(sameTile(table->getRinshanHai(), at(10)));  // replacement tiles in order
        EXPECT_TRUE(sameTile(table->setAsideList.back(), at(135)));
        EXPECT_TRUE(sameTile(table->getRinshanHai(), at(11)));
        EXPECT_TRUE(sameTile(table->setAsideList.back(), at(134)));
        EXPECT_TRUE(sameTile(table->getPiData(), at(28)));
    }
    expectWholeSet({std::vector<Structs::PiData>(deal.tiles.begin(), deal.tiles.end())});
}

TEST_F(WallTest, EveryPlaceOfADealTakesEveryFace) {
    // A shuffle that left any place of the wall to a few faces (the set in its own order,
    // a draw from one end) would show here; each face is 1/34 of the set.
    constexpr int kDeals = 3400;
    std::array<std::array<int, kPiKinds>, 136> seen{};
    for (int d = 0; d < kDeals; ++d) {
        const Structs::Deal deal = GameManager::shuffleDeal();
        for (size_t i = 0; i < deal.tiles.size(); ++i) ++seen[i][static_cast<size_t>(deal.tiles[i].order)];
    }
    for (size_t place : {size_t{0}, size_t{10}, size_t{14}, size_t{27}, size_t{80}, size_t{135}}) {
        for (int order = 0; order < kPiKinds; ++order) {
            const int n = seen[place][static_cast<size_t>(order)];
            EXPECT_GT(n, 50) << "place " << place << ", order " << order;
            EXPECT_LT(n, 160) << "place " << place << ", order " << order;
        }
    }
}

TEST_F(WallTest, NewWallHoldsEveryTileOnceWithA14TileDeadWall) {
    GameManager* table = GameManager::getInstance();
    // 122 live tiles and a dead wall of 5 + 5 + 4 = 14 make up the 136.
    EXPECT_EQ(table->stackPiList.size(), 122u);
    EXPECT_EQ(table->doraList.size(), 5u);
    EXPECT_EQ(table->uraDoraList.size(), 5u);
    EXPECT_EQ(table->rinshanList.size(), 4u);
    EXPECT_EQ(table->rinshanCount, 0);
    expectWholeSet({table->stackPiList, table->doraList, table->uraDoraList, table->rinshanList});
}

TEST_F(WallTest, DealingDrawsAndKansKeepTheSetWhole) {
    GameManager* table = GameManager::getInstance();
    std::vector<std::vector<Structs::PiData>> hands;
    for (int seat = 0; seat < 4; ++seat) {
        const auto player = PlayerManager::initData();
        EXPECT_EQ(player.piList.size(), 13u);
        EXPECT_TRUE(std::is_sorted(player.piList.begin(), player.piList.end()));
        EXPECT_EQ(player.score, 25000);
        EXPECT_TRUE(player.isFirstTurn);
        hands.push_back(player.piList);
    }
    EXPECT_EQ(table->stackPiList.size(), 70u);

    const Structs::PiData next = table->stackPiList.front();
    std::vector<Structs::PiData> drawn{table->getPiData()};
    EXPECT_TRUE(sameTile(drawn.back(), next));  // a draw takes the next tile of the wall
    const auto wallBefore = table->stackPiList;
    drawn.push_back(table->getRinshanHai());
    EXPECT_EQ(table->stackPiList.size(), 68u);  // the kan also sets one live-wall tile aside: the last
    EXPECT_EQ(table->rinshanList.size(), 3u);
    EXPECT_EQ(table->rinshanCount, 1);
    ASSERT_EQ(table->setAsideList.size(), 1u);
    EXPECT_TRUE(sameTile(table->setAsideList.front(), wallBefore.back()));
    EXPECT_TRUE(std::equal(table->stackPiList.begin(), table->stackPiList.end(), wallBefore.begin(), sameTile));
    std::vector<Structs::PiData> dropped = table->setAsideList;

    auto places = hands;
    for (const auto* place : {&table->stackPiList, &table->doraList, &table->uraDoraList, &table->rinshanList,
                              &drawn, &dropped}) {
        places.push_back(*place);
    }
    expectWholeSet(places);
}

TEST_F(WallTest, DrawingFromAnEmptyWallOrAFifthKanChangesNothing) {
    GameManager* table = GameManager::getInstance();
    while (!table->stackPiList.empty()) table->getPiData();
    // An empty wall yields a tile of order 0, which is also a real face, so a caller cannot detect
    // the empty wall from the order and has to check the list.
    const Structs::PiData none = table->getPiData();
    EXPECT_EQ(none.order, 0);
    EXPECT_TRUE(table->stackPiList.empty());

    for (int kan = 0; kan < 4; ++kan) {
        EXPECT_TRUE(table->canDrawRinshan());
        table->getRinshanHai();  // the live wall is empty, so nothing more is dropped
    }
    EXPECT_EQ(table->rinshanCount, 4);
    EXPECT_FALSE(table->canDrawRinshan());
    // A fifth draw leaves the count at 4; callers ask canDrawRinshan first to know whether a
    // replacement is left.
    table->getRinshanHai();
    EXPECT_EQ(table->rinshanCount, 4);
    // The fifth indicator counts only after four kans. The check is "at least 1" because the wall
    // is shuffled and another indicator may point to the same tile.
    EXPECT_GE(table->isDora(GameManager::getDoraOrder(table->doraList[4].order)), 1);  // all five face up
}

TEST_F(WallTest, GetPiDataWithOrderTakesThatFaceOrCopiesTheLastTile) {
    GameManager* table = GameManager::getInstance();
    table->stackPiList = Common::getAllPi();  // every copy in the live wall, none in the dead wall
    const size_t before = table->stackPiList.size();
    // The temporary array lives until the end of this statement, so its pointer is valid during
    // the call but must not be kept.
    const auto hand = PlayerManager::getFirstPi(std::array<int, 13>{0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}.data());
    EXPECT_EQ(table->stackPiList.size(), before - 13);
    std::vector<int> orders;
    for (const auto& pi : hand) orders.push_back(pi.order);
    EXPECT_EQ(orders, (std::vector<int>{0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 8}));

    // Take every East out; asking for another copies the last wall tile and removes nothing.
    while (std::any_of(table->stackPiList.begin(), table->stackPiList.end(), [](auto& pi) { return pi.order == 27; })) {
        table->getPiDataWithOrder(27);
    }
    const size_t left = table->stackPiList.size();
    const Structs::PiData copy = table->getPiDataWithOrder(27);
    // With no 27 left, the result has another order than the one asked for, and the wall still
    // holds that tile, so using the copy as a drawn tile would double it.
    EXPECT_EQ(copy.order, table->stackPiList.back().order);
    EXPECT_EQ(table->stackPiList.size(), left);
}

TEST(DoraOrder, FollowsTheIndicatorTable) {
    // Each group wraps within itself: the suits at 8, 17 and 26, the winds 27 to 30 and the
    // dragons 31 to 33.
    const std::pair<int, int> cases[] = {
        {30, 27},  // North -> East
        {33, 31},  // red dragon -> white dragon
        {17, 9},   // nine of bamboo -> one of bamboo
        {22, 23},  // five of circles -> six of circles
        {8, 0},    {26, 18}, {27, 28}, {29, 30}, {31, 32}, {32, 33}, {0, 1},
    };
    for (const auto& [indicator, dora] : cases) EXPECT_EQ(GameManager::getDoraOrder(indicator), dora) << indicator;
}

class DoraTest : public TableTest {};

TEST_F(DoraTest, CountsFaceUpIndicatorsOnlyAndRepeats) {
    GameManager* table = GameManager::getInstance();
    // The first row holds the dora indicators, the second the ura ones. Here 30 points to 27, 4 to
    // 5, 22 to 23 and 5 to 6.
    setIndicators({30, 30, 4, 4, 4}, {22, 5, 5, 5, 5});
    EXPECT_EQ(table->isDora(27), 1);  // only the first indicator is face up
    EXPECT_EQ(table->isDora(5), 0);
    EXPECT_EQ(table->isUraDora(23), 1);
    EXPECT_EQ(table->isUraDora(6), 0);
    // Every kan draw turns up one more indicator in both rows, so the second 30 now counts and 27
    // is worth 2.
    table->getRinshanHai();
    EXPECT_EQ(table->isDora(27), 2);  // two North indicators face up
    EXPECT_EQ(table->isUraDora(6), 1);
    table->getRinshanHai();
    EXPECT_EQ(table->isDora(5), 1);
}

TEST_F(DoraTest, NoIndicatorsMeansNoDora) {
    setIndicators({});
    // One indicator is face up before any kan, yet the row is empty, so the count has to stop at
    // the row's real size.
    for (int order = 0; order < kPiKinds; ++order) EXPECT_EQ(GameManager::getInstance()->isDora(order), 0);
}

class SeatTest : public TableTest {};

TEST_F(SeatTest, SeatWindsFollowTheDealer) {
    GameManager* table = GameManager::getInstance();
    // dealer, then South West North
    const int cases[][4] = {{0, 1, 2, 3}, {1, 2, 3, 0}, {2, 3, 0, 1}, {3, 0, 1, 2}};
    for (const auto& row : cases) {
        table->setLead(static_cast<Enums::PlayerPosition>(row[0]));
        EXPECT_EQ(table->southPosition, row[1]);
        EXPECT_EQ(table->westPosition, row[2]);
        EXPECT_EQ(table->northPosition, row[3]);
        for (int wind = 0; wind < 4; ++wind) {
            // Seat winds run from 27 for the dealer to 30 for North, in the order of the row.
            EXPECT_EQ(table->getJikazeOrder(static_cast<Enums::PlayerPosition>(row[wind])), 27 + wind);
        }
    }
    table->setLead(Enums::Front);
    EXPECT_EQ(table->getJikazeOrder(Enums::Front), 27);
    EXPECT_EQ(table->getJikazeOrder(Enums::Right), 30);

    table->setLead(Enums::Left);
    // The deal passes to the next seat and wraps from Left back to Self, and the other winds move
    // with it.
    table->changeLead();
    EXPECT_EQ(table->lead, Enums::Self);
    EXPECT_EQ(table->southPosition, Enums::Right);
    EXPECT_EQ(table->westPosition, Enums::Front);
    EXPECT_EQ(table->northPosition, Enums::Left);

    // An out-of-range dealer sets only lead.
    table->setLead(static_cast<Enums::PlayerPosition>(7));
    EXPECT_EQ(table->lead, 7);
    EXPECT_EQ(table->southPosition, Enums::Right);
    // The winds still belong to the last valid dealer. A seat that matches none of them gets 30,
    // the same answer as the real North seat.
    EXPECT_EQ(table->getJikazeOrder(static_cast<Enums::PlayerPosition>(9)), 30);
}

TEST_F(SeatTest, NextStageAdvancesAndStartsOverAfterEastFour) {
    GameManager* table = GameManager::getInstance();
    table->stageNumber = 3;
    table->allScore.self.score = 31000;
    table->nextStage();
    EXPECT_EQ(table->stageNumber, 4);
    EXPECT_EQ(table->allScore.self.score, 31000);
    // Moved off its starting value so that the reset to rank 1 below can be seen.
    table->allScore.self.rank = 2;
    table->nextStage();
    EXPECT_EQ(table->stageNumber, 1);
    EXPECT_EQ(table->stage, Enums::StageType::East);
    for (auto p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
        EXPECT_EQ(table->allScore.at(p).score, 25000);
        EXPECT_EQ(table->allScore.at(p).rank, 1);
    }
}

TEST_F(SeatTest, RiichiDepositMayGoBelowZeroAndIgnoresOtherSeats) {
    GameManager* table = GameManager::getInstance();
    table->allScore.front.score = 500;
    table->reachChangeScore(Enums::Front);
    // The deposit is 1000 and there is no floor: 500 becomes -500.
    EXPECT_EQ(table->allScore.front.score, -500);
    table->reachChangeScore(static_cast<Enums::PlayerPosition>(4));
    // Front is left out because it has already paid; the other three must still hold 3 × 25000.
    EXPECT_EQ(table->allScore.self.score + table->allScore.right.score + table->allScore.left.score, 75000);
    table->hundredStick = 2;
    table->thousandStick = 3;
    table->initializePointStick();
    EXPECT_EQ(table->hundredStick + table->thousandStick, 0);
}

TEST(SoundSwitches, AreOnInAFreshStoreAndPersistSeparately) {
    // Each test process has its own store folder, so this one starts fresh.
    GameManager* table = GameManager::getInstance();
    EXPECT_TRUE(table->getBgmEnable());
    EXPECT_TRUE(table->getSeEnable());
    table->setSoundEnable(false, Enums::SoundType::Se);
    EXPECT_FALSE(table->getSeEnable());
    EXPECT_TRUE(table->getBgmEnable());
    // Type 5 matches no switch, so the write is dropped and reading it gives true.
    table->setSoundEnable(false, static_cast<Enums::SoundType>(5));  // not stored
    EXPECT_TRUE(table->getSoundEnable(static_cast<Enums::SoundType>(5)));
    table->setSeEnable(true);
    // Written through one accessor and read through the other, which shows that both reach the
    // same switch.
    EXPECT_TRUE(table->getSoundEnable(Enums::SoundType::Se));
}

}  // namespace
