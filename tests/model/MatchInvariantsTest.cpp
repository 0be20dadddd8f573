#include <gtest/gtest.h>

#include "seat/PlayerManager.h"
#include "model/MatchInvariants.h"
#include "model/MatchRules.h"
#include "records/HandNotation.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using MatchInvariants::SeatTiles;

class TilesTest : public testing_support::TableTest {
protected:
    /// A freshly dealt hand: the wall, the dead wall and four hands of 13.
    std::array<SeatTiles, 4> deal() {
        std::array<SeatTiles, 4> seats;
        for (auto& seat : seats) seat.hand = PlayerManager::getFirstPi();
        return seats;
    }
    std::string check(const std::array<SeatTiles, 4>& seats) {
        return MatchInvariants::checkTiles(MatchInvariants::tableTilesOf(*GameManager::getInstance(), seats));
    }
};

TEST_F(TilesTest, EveryTileInOnePlaceThroughDrawsDiscardsCallsAndKans) {
    GameManager* table = GameManager::getInstance();
    auto seats = deal();
    EXPECT_EQ(check(seats), "");

    // a draw and a discard into the river
    seats[0].hand.push_back(table->getPiData());
    seats[0].river.push_back({seats[0].hand.front(), false});
    seats[0].hand.erase(seats[0].hand.begin());
    EXPECT_EQ(check(seats), "");

    // the discard is called: it lies in the caller's meld and is marked called in the river
    seats[1].melds.push_back({{seats[0].river.back().pi}, Structs::SquealType::Pon, Enums::Self});
    seats[0].river.back().called = true;
    EXPECT_EQ(check(seats), "");
    seats[0].river.back().called = false;
    EXPECT_NE(check(seats).find("places"), std::string::npos) << "a called tile counted twice";
    seats[0].river.back().called = true;

    // a kan's replacement draw sets one live-wall tile aside, and the table keeps it
    seats[2].hand.push_back(table->getRinshanHai());
    EXPECT_EQ(check(seats), "");
    EXPECT_EQ(table->setAsideList.size(), 1u);

    // a tile lost on the way, also one that a replacement draw could once hide
    seats[3].hand.pop_back();
    EXPECT_NE(check(seats).find("not 136"), std::string::npos);
}

TEST_F(TilesTest, AKanOnTheLastTileOfTheWallHasNoWallTileToSetAside) {
    GameManager* table = GameManager::getInstance();
    auto seats = deal();
    seats[1].hand.push_back(table->getRinshanHai());
    // The rest of the wall is drawn; the last tile makes a second kan.
    while (!table->stackPiList.empty()) seats[0].river.push_back({table->getPiData(), false});
    seats[1].hand.push_back(table->getRinshanHai());
    EXPECT_EQ(table->setAsideList.size(), 1u);
    EXPECT_EQ(check(seats), "");
    // With tiles left in the wall, a replacement draw without its set-aside tile is a fault.
    table->stackPiList.push_back(table->setAsideList.back());
    table->setAsideList.pop_back();
    EXPECT_NE(check(seats).find("set aside"), std::string::npos);
}

TEST_F(TilesTest, ATileInTwoPlacesIsNamed) {
    auto seats = deal();
    // a meld that carries the red five of circles three times over
    Structs::PiData red = HandNotation::tiles("0p")[0];
    seats[0].melds.push_back({{red, red, red}, Structs::SquealType::Pon, Enums::Left});
    const std::string fault = check(seats);
    EXPECT_NE(fault.find("0p"), std::string::npos) << fault;
}

TEST_F(TilesTest, ATileOfNoKindIsNamedWherePlainOnesLieBesideIt) {
    for (int order : {-1, 34}) {
        auto seats = deal();
        // a damaged tile in the middle of a hand, so the plain tiles around it still count
        Structs::PiData strange = seats[1].hand[5];
        strange.order = order;
        seats[1].hand[5] = strange;
        const std::string fault = check(seats);
        EXPECT_NE(fault.find("a tile of order " + std::to_string(order)), std::string::npos) << fault;
    }
}

TEST(Points, SeatsAndRiichiSticksMakeTheMatchTotal) {
    Structs::AllScore scores;
    EXPECT_EQ(MatchInvariants::checkPoints(scores, 0), "");
    scores.front.score -= 1000;  // a riichi deposit
    EXPECT_EQ(MatchInvariants::checkPoints(scores, 1), "");
    EXPECT_NE(MatchInvariants::checkPoints(scores, 0), "");
    scores.self.score += 300;  // a payment that is not zero-sum
    EXPECT_NE(MatchInvariants::checkPoints(scores, 1).find("100300"), std::string::npos);
}

TEST(StateTable, OnlyTheTransitionsOfTheMatchFlow) {
    using namespace MatchRules;
    struct Case {
        int from, to;
        bool allowed;
    };
    const Case cases[] = {
        {LeadSelect, Draw, true},   {Draw, Wait, true},      {Draw, Select, true},  {Draw, RyuKyoku, true},
        {Wait, Draw, true},         {Wait, RyuKyoku, true},  {Wait, Select, true},  {Select, Wait, true},
        {Select, Draw, true},       {Select, RyuKyoku, true}, {RyuKyoku, Result, true}, {Result, Wait, true},
        {Result, Draw, true},       {Wait, Result, true},    {Select, Result, true}, {Wait, Wait, true},
        // forbidden
        {LeadSelect, Wait, false},  {Draw, LeadSelect, false}, {RyuKyoku, Draw, false}, {RyuKyoku, Wait, false},
        {Result, Select, false},    {Result, RyuKyoku, false}, {Wait, LeadSelect, false}, {LeadSelect, RyuKyoku, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchInvariants::isAllowedTransition(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
    }
    MatchInvariants::StateWatch watch(LeadSelect);
    EXPECT_EQ(watch.observe(Draw), "");
    EXPECT_EQ(watch.observe(Wait), "");
    EXPECT_EQ(watch.observe(LeadSelect), "state 0 -> 5");
}

}  // namespace
