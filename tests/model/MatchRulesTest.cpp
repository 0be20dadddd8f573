#include <gtest/gtest.h>

#include "model/MatchRules.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "seat/PlayerManager.h"
#include "support/HandMaker.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using Enums::PlayerPosition;
using HandNotation::tiles;
using MatchRules::MatchEnd;
using MatchRules::NextStage;

Structs::PlayerData seatWith(const char* hand, std::vector<Structs::SquealData> melds = {},
                             PlayerPosition seat = Enums::Right) {
    Structs::PlayerData player;
    player.piList = tiles(hand);
    player.squealList = std::move(melds);
    player.position = seat;
    player.isFirstTurn = false;  // past the first go-around: no blessing of heaven or earth
    return player;
}

Structs::SquealData meld(const char* text, int type, PlayerPosition from = Enums::Self) {
    return {tiles(text), type, from};
}

std::vector<int> orders(const char* text) {
    std::vector<int> out;
    for (const auto& pi : tiles(text)) out.push_back(pi.order);
    return out;
}

class MatchRulesTest : public testing_support::TableTest {};

// --- Wins ---------------------------------------------------------------------------------

TEST_F(MatchRulesTest, DoraAloneNeverWins) {
    // 9s as indicator makes 1s the dora; 9m makes 1m the dora.
    setIndicators({17});  // 9s: the dora is 1s
    struct Case {
        const char* name;
        Structs::PlayerData seat;
        const char* tile;
        bool tsumo;
        int handState;
        bool win;
    };
    const Case cases[] = {
        // an open hand with no yaku, two dora (1s) and a red five: complete, no win
        {"open, dora and a red five only", seatWith("406p789s345s1s", {meld("123m", Structs::SquealType::Ti, Enums::Self)}),
         "1s", false, 2, false},
        {"the same self-drawn", seatWith("406p789s345s1s", {meld("123m", Structs::SquealType::Ti, Enums::Self)}), "1s",
         true, 2, false},
        // all simples: a yaku besides the red five
        {"open all simples", seatWith("406p678s345s2s", {meld("234m", Structs::SquealType::Ti, Enums::Self)}), "2s", false, 2,
         true},
        // a closed hand wins self-drawn on menzen tsumo alone
        {"closed self-draw", seatWith("123m456p789s345s1s"), "1s", true, 2, true},
        {"closed, no yaku, on a discard", seatWith("123m456p789s345s1s"), "1s", false, 2, false},
        {"tenpai, not complete", seatWith("123m456p789s345s1s"), "2s", true, 1, false},
    };
    for (const auto& c : cases) {
        const auto state = MatchRules::analyseWith(c.seat, tiles(c.tile)[0], c.tsumo);
        EXPECT_EQ(state.handState, c.handState) << c.name;
        EXPECT_EQ(MatchRules::isWin(state), c.win) << c.name;
    }
}

TEST_F(MatchRulesTest, WinningRecordCarriesTheAnalysisOfTheHandWithTheTile) {
    Structs::PlayerData seat = seatWith("123m456p789s345s1s");
    seat.piState.handState = 1;
    seat.piState.score = 99999;  // a stale analysis must not be paid
    const auto winner = MatchRules::withWinningTile(seat, tiles("1s")[0], true);
    ASSERT_EQ(winner.piList.size(), 14u);
    EXPECT_EQ(winner.piList.back().order, tiles("1s")[0].order);
    EXPECT_EQ(winner.piState.handState, 2);
    EXPECT_NE(winner.piState.score, 99999);
    EXPECT_GT(winner.piState.score, 0);
}

// --- Waits ------------------------------------------------------------------------------------

TEST_F(MatchRulesTest, WaitsAreEveryFaceThatCompletesTheHandAsItStands) {
    struct Case {
        const char* name;
        Structs::PlayerData seat;
        const char* waits;  ///< "" for none
    };
    const Case cases[] = {
        {"two-sided", seatWith("123m456p789s23s55p"), "14s"},
        {"single wait on both ends of a run of four", seatWith("1234m456p789s555z"), "14m"},
        {"three-sided", seatWith("23456m456p789s55z"), "147m"},
        {"seven pairs", seatWith("1122m3344p5566s7z"), "7z"},
        {"thirteen orphans, thirteen ways", seatWith("19m19s19p1234567z"), "19m19s19p1234567z"},
        {"thirteen orphans, the missing terminal", seatWith("19m19s1p11234567z"), "9p"},
        {"yaku play no part", seatWith("123m456p789s11s2s3s"), "14s"},
        {"noten", seatWith("13579m2468p1357s"), ""},
        // every 2m is in the hand: nothing can come to complete it
        {"waiting on a face the seat holds four of", seatWith("2222m123p456p789p"), ""},
        // a concealed kan counts as three tiles of the hand and its fourth tile is held
        {"with a concealed kan", seatWith("123m456m78s99p", {meld("5555p", Structs::SquealType::Ankan)}), "69s"},
        {"with a pon", seatWith("123m456m78s99p", {meld("777z", Structs::SquealType::Pon, Enums::Left)}), "69s"},
        {"fourteen tiles are no hand between turns", seatWith("123m456p789s23s55p9m"), ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchRules::getWaits(c.seat), std::string(c.waits).empty() ? std::vector<int>{} : orders(c.waits))
            << c.name;
        EXPECT_EQ(MatchRules::isTenpai(c.seat), !std::string(c.waits).empty()) << c.name;
    }
}

TEST_F(MatchRulesTest, WaitsAreEveryFaceTheFullAnalysisFindsComplete) {
    // The waits skip the analysis of faces whose shape cannot complete the hand; over
    // many hands, near-complete and random, with and without melds, that must drop no
    // face the analysis itself would find complete.
    testing_support::HandMaker maker(20270101u);
    int waiting = 0;
    for (int i = 0; i < 3000; ++i) {
        Structs::PlayerData seat = i % 3 == 0 ? maker.random14() : i % 3 == 1 ? maker.complete(i % 2 ? 2 : 0) : maker.nearlyComplete(2);
        seat.piList.erase(seat.piList.begin() + maker.pick(static_cast<int>(seat.piList.size())));
        seat.piState = {};
        std::vector<int> expected;
        PiCounts owned = Common::countOrders(seat.piList);
        for (const auto& m : seat.squealList)
            for (const auto& pi : m.piList) ++owned[pi.order];
        for (int order = 0; order < kPiKinds; ++order) {
            if (owned[order] >= 4) continue;
            Structs::PlayerData probe = seat;
            probe.piList.push_back(Common::makePi(order));
            if (PlayerManager::getPiState(probe, false).handState == 2) expected.push_back(order);
        }
        waiting += !expected.empty();
        ASSERT_EQ(MatchRules::getWaits(seat), expected) << HandNotation::names(seat.piList);
    }
    EXPECT_GT(waiting, 500);  // the hands did wait on something
}

TEST_F(MatchRulesTest, WaitsIgnoreTheStoredAnalysisOfTheFourteenTileHand) {
    // The stored analysis is of the hand before the discard and names other waits.
    Structs::PlayerData seat = seatWith("123m456p789s23s55p");
    seat.piState.handState = 1;
    seat.piState.tenpiList = {{Enums::WaitType::Tanki, {0}, {5}}};
    EXPECT_EQ(MatchRules::getWaits(seat), orders("14s"));
}

// --- Furiten --------------------------------------------------------------------------------------

TEST_F(MatchRulesTest, FuritenFromTheOwnRiverAndFromAPassedRon) {
    const Structs::PlayerData waiting = seatWith("123m456p789s23s55p");  // waits 1s, 4s
    Structs::PlayerData passed = waiting;
    passed.isFuriten = true;
    struct Case {
        const char* name;
        Structs::PlayerData seat;
        const char* river;
        bool furiten;
    };
    const Case cases[] = {
        {"no wait in the river", waiting, "9m1z2s", false},
        {"one wait in the river", waiting, "9m4s", true},
        {"the other wait in the river, as a red five would count as its five", waiting, "1s", true},
        {"an empty river", waiting, "", false},
        {"a passed ron binds with a clean river", passed, "9m", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MatchRules::isFuriten(c.seat, tiles(c.river)), c.furiten) << c.name;
    }
    // a red five in the river is a five like any other
    const Structs::PlayerData fives = seatWith("123m456p789s34s55p");  // waits 2s, 5s
    EXPECT_TRUE(MatchRules::isFuriten(fives, tiles("0s")));
}

TEST_F(MatchRulesTest, APassedRonBindsUntilTheNextDiscardOrInRiichiForTheHand) {
    Structs::PlayerData seat = seatWith("123m456p789s23s55p");
    seat = MatchRules::passRon(seat);
    EXPECT_TRUE(MatchRules::isFuriten(seat, {}));
    seat = MatchRules::afterOwnDiscard(seat);
    EXPECT_FALSE(MatchRules::isFuriten(seat, {}));

    seat.isReach = true;
    seat = MatchRules::passRon(seat);
    for (int discard = 0; discard < 3; ++discard) seat = MatchRules::afterOwnDiscard(seat);
    EXPECT_TRUE(MatchRules::isFuriten(seat, {}));
}

// --- Exhaustive draw and the next hand -------------------------------------------------------------

TEST(MatchRules, TenpaiPaymentsShareThreeThousand) {
    struct Case {
        std::array<bool, 4> tenpai;
        std::array<int, 4> change;
    };
    const Case cases[] = {
        {{false, false, false, false}, {0, 0, 0, 0}},
        {{true, true, true, true}, {0, 0, 0, 0}},
        {{false, true, false, false}, {-1000, 3000, -1000, -1000}},
        {{true, false, false, true}, {1500, -1500, -1500, 1500}},
        {{true, true, false, true}, {1000, 1000, -3000, 1000}},
    };
    for (const auto& c : cases) {
        const auto f = MatchRules::getRykyokuFluctuation(c.tenpai);
        EXPECT_EQ((std::array<int, 4>{f.self, f.right, f.front, f.left}), c.change);
    }
}

TEST(MatchRules, NextStageKeepsPassesOrEndsTheMatch) {
    auto scores = [](int a, int b, int c, int d) {
        Structs::AllScore s;
        s.self.score = a;
        s.right.score = b;
        s.front.score = c;
        s.left.score = d;
        // ranks as stored from an earlier hand, which must not be trusted
        s.self.rank = s.right.rank = s.front.rank = s.left.rank = 4;
        return s;
    };
    struct Case {
        const char* name;
        bool keep;
        Structs::AllScore standings;
        PlayerPosition lead;
        int stageNumber;
        NextStage next;
        MatchEnd end;
    };
    const Case cases[] = {
        {"dealer tenpai or win on East 2", true, scores(25000, 25000, 25000, 25000), Enums::Right, 2, NextStage::KeepDeal,
         MatchEnd::None},
        {"dealer noten on East 2", false, scores(26000, 24000, 26000, 24000), Enums::Right, 2, NextStage::PassDeal,
         MatchEnd::None},
        {"a non-dealer wins East 4", false, scores(30000, 20000, 25000, 25000), Enums::Left, 4, NextStage::EndMatch,
         MatchEnd::LastHandPassed},
        {"the dealer of East 4 keeps the deal ranked first", true, scores(20000, 20000, 20000, 40000), Enums::Left, 4,
         NextStage::EndMatch, MatchEnd::LastDealerFirst},
        {"the dealer of East 4 tied for first", true, scores(30000, 20000, 20000, 30000), Enums::Left, 4,
         NextStage::EndMatch, MatchEnd::LastDealerFirst},
        {"the dealer of East 4 keeps the deal ranked second", true, scores(40000, 20000, 10000, 30000), Enums::Left, 4,
         NextStage::KeepDeal, MatchEnd::None},
        {"a seat at exactly 0", false, scores(0, 40000, 30000, 30000), Enums::Self, 1, NextStage::EndMatch,
         MatchEnd::SeatAtZero},
        {"a seat below 0 while the dealer keeps", true, scores(51000, -1000, 25000, 25000), Enums::Self, 2,
         NextStage::EndMatch, MatchEnd::SeatAtZero},
        {"a seat at 100 points goes on", false, scores(100, 49900, 25000, 25000), Enums::Self, 3, NextStage::PassDeal,
         MatchEnd::None},
    };
    for (const auto& c : cases) {
        const auto decision = MatchRules::decideNextStage(c.keep, c.standings, c.lead, c.stageNumber);
        EXPECT_EQ(decision.next, c.next) << c.name;
        EXPECT_EQ(decision.end, c.end) << c.name;
    }
    EXPECT_TRUE(MatchRules::keepsDealAfterWin(Enums::Front, Enums::Front));
    EXPECT_FALSE(MatchRules::keepsDealAfterWin(Enums::Self, Enums::Front));
}

TEST_F(MatchRulesTest, TheTableMovesOnToTheNextHand) {
    GameManager* table = GameManager::getInstance();
    table->setLead(Enums::Right);
    table->stageNumber = 2;
    table->hundredStick = 1;
    table->thousandStick = 2;
    table->stackPiList.clear();
    struct Case {
        NextStage next;
        PlayerPosition lead;
        int stageNumber, honba;
    };
    const Case cases[] = {
        {NextStage::KeepDeal, Enums::Right, 2, 2},
        {NextStage::PassDeal, Enums::Front, 3, 0},
        {NextStage::EndMatch, Enums::Front, 3, 0},
    };
    int playCount = table->playCount;
    for (const auto& c : cases) {
        MatchRules::applyNextStage(*table, c.next);
        EXPECT_EQ(table->lead, c.lead);
        EXPECT_EQ(table->stageNumber, c.stageNumber);
        EXPECT_EQ(table->hundredStick, c.honba);
        EXPECT_EQ(table->thousandStick, 2) << "riichi sticks wait for the next winner";
        EXPECT_EQ(table->stackPiList.size(), 122u) << "a new wall";
        EXPECT_EQ(table->playCount, ++playCount);
    }
}

}  // namespace
