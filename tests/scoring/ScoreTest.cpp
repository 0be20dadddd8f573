#include <gtest/gtest.h>

#include <algorithm>

#include "scoring/HandScore.h"
#include "records/HandNotation.h"
#include "scoring/ReadingFixture.h"
#include "scoring/RoleManager.h"
#include "scoring/ScoreTable.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using Enums::WaitType;
using scoring_test::Hand;
using namespace scoring_test;  // the flags and meld kinds

// --- The point table -------------------------------------------------------------------

TEST(ScoreTable, EveryCellFollowsTheRule) {
    // The table as printed for 1 to 4 han: non-dealer 1..4 han, then dealer 1..4 han.
    const int printed[7][8] = {
        {0, 1300, 2600, 5200, 0, 2000, 3900, 7700},           // 20 fu
        {0, 1600, 3200, 6400, 0, 2400, 4800, 9600},           // 25 fu
        {1000, 2000, 3900, 7700, 1500, 2900, 5800, 11600},    // 30 fu
        {1300, 2600, 5200, 8000, 2000, 3900, 7700, 12000},    // 40 fu
        {1600, 3200, 6400, 8000, 2400, 4800, 9600, 12000},    // 50 fu
        {2000, 3900, 7700, 8000, 2900, 5800, 11600, 12000},   // 60 fu
        {2300, 4500, 8000, 8000, 3400, 6800, 12000, 12000},   // 70 fu
    };
    const int fuOfRow[11] = {20, 25, 30, 40, 50, 60, 70, 80, 90, 100, 110};
    const auto& table = ScoreTable::getInstance()->table();
    for (int lead = 0; lead < 2; ++lead) {
        for (int row = 0; row < 11; ++row) {
            const int fu = fuOfRow[row];
            for (int han = 0; han <= 13; ++han) {
                // base points, the limits from 5 han, then 4x or 6x rounded up to 100
                int base = han >= 13 ? 8000 : han >= 11 ? 6000 : han >= 8 ? 4000 : han >= 6 ? 3000 : 2000;
                if (han <= 4) base = std::min(2000, fu * (1 << (han + 2)));
                int expected = ((lead ? 6 : 4) * base + 99) / 100 * 100;
                if (han == 0 || (han == 1 && fu < 30)) expected = 0;
                const int cell = table[lead * 11 + row][han];
                EXPECT_EQ(cell, expected) << (lead ? "dealer " : "non-dealer ") << fu << " fu " << han << " han";
                if (han >= 1 && han <= 4 && row < 7) {
                    EXPECT_EQ(cell, printed[row][lead * 4 + han - 1]) << fu << " fu " << han << " han";
                }
            }
        }
    }
}

TEST(ScoreTable, LookupsRoundFuAndCapHan) {
    const ScoreTable* table = ScoreTable::getInstance();
    struct Case {
        int han;
        int fu;
        bool lead;
        int points;
    };
    const Case cases[] = {
        {4, 30, false, 7700},  // no rounding up to a mangan
        {3, 60, false, 7700},
        {1, 90, false, 2900},  // 80 to 110 fu have rows of their own
        {1, 110, false, 3600},
        {1, 110, true, 5300},
        {2, 80, false, 5200},
        {1, 130, false, 3600},  // above 110 as 110
        {1, 22, false, 1000},  // rounded up to 30
        {2, 32, true, 3900},
        {2, 25, false, 2000},  // the ordinary lookup never uses the seven-pairs row
        {2, 20, false, 1300},
        {1, 20, false, 0},
        {1, 10, false, 0},     // below 20 fu
        {0, 30, true, 0},
        {5, 30, true, 12000},
        {13, 20, false, 32000},
        {15, 40, false, 32000},  // several yakuman pay as one
        {26, 30, true, 48000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table->getScoreFromPointAndMark(c.han, c.fu, c.lead), c.points) << c.han << " han " << c.fu << " fu";
    }
    EXPECT_EQ(table->getScoreFromChitoitsu(2, false), 1600);
    EXPECT_EQ(table->getScoreFromChitoitsu(4, false), 6400);
    EXPECT_EQ(table->getScoreFromChitoitsu(4, true), 9600);
    EXPECT_EQ(table->getScoreFromChitoitsu(14, false), 32000);
}

// --- Fu and points of a reading ----------------------------------------------------------

class ScoreTest : public testing_support::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        setIndicators({});
    }
};

TEST_F(ScoreTest, ReadingsScoreByFuAndHan) {
    struct Case {
        const char* name;
        Hand hand;
        int dora;  ///< indicator order, or -1
        int han;
        int fu;
        int points;
    };
    const WaitType ryanmen = WaitType::Ryanmen;
    const std::vector<const char*> pinfuSets = {"123m", "456p", "789s", "234s"};
    const std::vector<const char*> simpleSets = {"234m", "567p", "345s", "678s"};
    const Case cases[] = {
        {"closed ron, pinfu", {"22m", pinfuSets, {}, ryanmen}, -1, 1, 30, 1000},
        {"closed ron, pinfu, dealer", {"22m", pinfuSets, {}, ryanmen, Enums::Self}, -1, 1, 30, 1500},
        {"pinfu tsumo keeps 20 fu", {"22m", pinfuSets, {}, ryanmen, Enums::Right, Tsumo}, -1, 2, 20, 1300},
        {"open ron, all runs", {"22m", simpleSets, {{"234m", kTi}}, ryanmen}, -1, 1, 30, 1000},
        {"open tsumo, all runs", {"22m", simpleSets, {{"234m", kTi}}, ryanmen, Enums::Right, Tsumo}, -1, 1, 22, 1000},
        {"closed tsumo on a kanchan", {"22m", simpleSets, {}, WaitType::Kanchan, Enums::Right, Tsumo}, -1, 2, 24,
         2000},
        // 20 + 4 for the pon of 1m (counted once) + 2 for the tanki; the pon holds three dora
        {"pon of 1m, tanki", {"55s", {"234p", "567p", "678s", "111m"}, {{"111m", kPon}}, WaitType::Tanki}, 8, 3, 26,
         3900},
        // a closed ron with the concealed kan of 9p: 30 + 32 for the kan, counted once
        {"concealed kan of 9p", {"88s", {"234m", "567m", "345s", "999p"}, {{"9999p", kAnkan}}, ryanmen,
          Enums::Right, Reach}, -1, 1, 62, 2300},
        {"a hand without yaku", {"55z", simpleSets, {}, ryanmen}, -1, 0, 0, 0},
        {"two yakuman, dealer", {"11z", {"222z", "555z", "666z", "777z"}, {{"777z", kPon}}, WaitType::Shabo,
          Enums::Self}, -1, 26, 46, 48000},  // 20 + 2 + 8 + 8 + 4 for 666z won on a discard + 4 for the pon
    };
    for (const auto& c : cases) {
        setIndicators(c.dora >= 0 ? std::initializer_list<int>{c.dora} : std::initializer_list<int>{});
        const auto reading = scoring_test::readingOf(c.hand);
        ASSERT_EQ(reading.point, c.han) << c.name << ": " << roleNames(reading.roleList);
        const auto score = HandScore::getScore(reading, c.hand.wait, reading.point, c.hand.seat,
                                                 scoring_test::playerOf(c.hand), c.hand.flags & Tsumo);
        EXPECT_EQ(score.mark, c.fu) << c.name;
        EXPECT_EQ(score.point, c.han) << c.name;
        EXPECT_EQ(score.score, c.points) << c.name;
    }
}

TEST_F(ScoreTest, SevenPairsUseTheTwentyFiveFuRow) {
    Structs::PlayerData player;
    player.isReach = true;
    player.isFirstTurn = false;
    const auto counts = HandNotation::counts("1144m55s77p22z66z99m");
    const auto reading = RoleManager::getSpecialRoleData(counts, true, player);
    ASSERT_EQ(reading.point, 4);
    const auto child = HandScore::getScore(reading, WaitType::Tanki, reading.point, Enums::Right, player, true);
    EXPECT_EQ(child.score, 6400);
    EXPECT_EQ(child.mark, 25);
    EXPECT_EQ(HandScore::getScore(reading, WaitType::Tanki, reading.point, Enums::Self, player, true).score, 9600);
}

TEST_F(ScoreTest, PairAndTripletFu) {
    struct Case {
        const char* pair;
        std::vector<std::vector<int>> sets;
        Enums::PlayerPosition seat;
        int fu;
    };
    const Case cases[] = {
        {"11z", {}, Enums::Self, 2},   // the dealer's East pair is 2, not 4
        {"11z", {}, Enums::Right, 2},  // East is the prevailing wind for everyone
        {"22z", {}, Enums::Right, 2},  // the seat wind
        {"22z", {}, Enums::Self, 0},
        {"44z", {}, Enums::Left, 2},
        {"77z", {}, Enums::Front, 2},
        {"55m", {}, Enums::Self, 0},
        {"", {}, Enums::Self, 0},  // seven pairs and thirteen orphans have no pair
        {"55m", {{4, 4, 4}, {8, 8, 8}, {31, 31, 31}, {0, 1, 2}}, Enums::Self, 20},
    };
    for (const auto& c : cases) {
        Structs::CombinationData reading;
        reading.headList = scoring_test::ordersOf(c.pair);
        reading.setList = c.sets;
        EXPECT_EQ(HandScore::getMarkFromCombination(reading, c.seat), c.fu) << c.pair << " seat " << c.seat;
    }
}

TEST(MeldAndWaitFu, ByKindAndFirstTile) {
    struct Case {
        const char* tiles;
        int type;
        int fu;
    };
    const Case melds[] = {
        {"555m", kPon, 2},
        {"111z", kPon, 4},
        {"5555m", Structs::SquealType::Minkan, 8},
        {"9999s", Structs::SquealType::Minkan, 16},
        {"5555p", Structs::SquealType::Chakan, 8},
        {"7777z", Structs::SquealType::Chakan, 16},
        {"5555m", kAnkan, 16},
        {"9999p", kAnkan, 32},
        {"123m", kTi, 0},
    };
    Structs::PlayerData all;
    int total = 0;
    for (const auto& m : melds) {
        Structs::PlayerData player;
        player.squealList = {{HandNotation::tiles(m.tiles), m.type, Enums::Left}};
        EXPECT_EQ(HandScore::getMarkFromSqueal(player), m.fu) << m.tiles;
        all.squealList.push_back(player.squealList[0]);
        total += m.fu;
    }
    EXPECT_EQ(HandScore::getMarkFromSqueal(all), total);

    EXPECT_EQ(HandScore::getMarkFromWaitType(WaitType::None), 0);
    EXPECT_EQ(HandScore::getMarkFromWaitType(WaitType::Ryanmen), 0);
    EXPECT_EQ(HandScore::getMarkFromWaitType(WaitType::Shabo), 0);
    EXPECT_EQ(HandScore::getMarkFromWaitType(WaitType::Kanchan), 2);
    EXPECT_EQ(HandScore::getMarkFromWaitType(WaitType::Penchan), 2);
    EXPECT_EQ(HandScore::getMarkFromWaitType(WaitType::Tanki), 2);
}

// --- Payments ----------------------------------------------------------------------------

class PaymentTest : public testing_support::TableTest {};

TEST_F(PaymentTest, RonAndTsumoWithHonbaAndRiichiSticks) {
    struct Case {
        const char* name;
        bool tsumo;
        Enums::PlayerPosition lead;
        Enums::PlayerPosition winner;
        Enums::PlayerPosition discarder;  // ron only
        int points;
        int honba;
        int sticks;
        int expected[4];  // seats 0..3
    };
    using E = Enums::PlayerPosition;
    const Case cases[] = {
        {"ron with three honba and two sticks", false, E::Self, E::Right, E::Left, 3900, 3, 2, {0, 6800, 0, -4800}},
        {"dealer's ron", false, E::Self, E::Self, E::Front, 12000, 0, 0, {12000, 0, -12000, 0}},
        // a self-draw: the winner gains what the others pay, rounded shares and honba included
        {"non-dealer tsumo 1000", true, E::Self, E::Right, E::Self, 1000, 0, 0, {-500, 1100, -300, -300}},
        {"non-dealer tsumo 1000, two honba", true, E::Self, E::Right, E::Self, 1000, 2, 0, {-700, 1700, -500, -500}},
        {"pinfu tsumo 1300", true, E::Self, E::Front, E::Self, 1300, 0, 0, {-700, -400, 1500, -400}},
        {"non-dealer tsumo, dealer opposite", true, E::Front, E::Left, E::Self, 8000, 0, 1, {-2000, -2000, -4000, 9000}},
        {"dealer tsumo 2900", true, E::Self, E::Self, E::Self, 2900, 0, 0, {3000, -1000, -1000, -1000}},
        {"dealer tsumo 11600, one honba, one stick", true, E::Front, E::Front, E::Self, 11600, 1, 1,
         {-4000, -4000, 13000, -4000}},
    };
    GameManager* table = GameManager::getInstance();
    for (const auto& c : cases) {
        table->setLead(c.lead);
        table->hundredStick = c.honba;
        table->thousandStick = c.sticks;
        Structs::PlayerData winner;
        winner.position = c.winner;
        winner.piState.score = c.points;
        const auto change = c.tsumo ? ScoreTable::getInstance()->getFructurationTsumo(winner)
                                    : ScoreTable::getInstance()->getFructurationRon(winner, c.discarder);
        EXPECT_EQ(change.self, c.expected[0]) << c.name;
        EXPECT_EQ(change.right, c.expected[1]) << c.name;
        EXPECT_EQ(change.front, c.expected[2]) << c.name;
        EXPECT_EQ(change.left, c.expected[3]) << c.name;
        // Nothing is made or lost: the payments and the sticks on the table add up.
        EXPECT_EQ(change.self + change.right + change.front + change.left, 1000 * c.sticks) << c.name;
    }
}

TEST_F(PaymentTest, ChildFluctuationTakesTheSeatsGiven) {
    GameManager::getInstance()->hundredStick = 1;
    const auto change = ScoreTable::getInstance()->getChildFluctuation(3900, Enums::Left, Enums::Self);
    EXPECT_EQ(change.self, 4300);
    EXPECT_EQ(change.right, -1100);
    EXPECT_EQ(change.front, -1100);
    EXPECT_EQ(change.left, -2100);
}

}  // namespace
