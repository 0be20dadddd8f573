// Whole hands through the analysis and the payments: the results riichi players expect
// where a naive reading of the sets (melds read with the hand, concealed kans opening it,
// meld fu counted twice, order-bound three colours, ...) goes wrong.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/HandNotation.h"
#include "scoring/ReadingFixture.h"
#include "scoring/ScoreTable.h"
#include "seat/PlayerManager.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using scoring_test::kAnkan;
using scoring_test::kChakan;
using scoring_test::kMinkan;
using scoring_test::kPon;
using scoring_test::kTi;
using scoring_test::Meld;
using scoring_test::roleNames;
using namespace scoring_test;  // the flags

struct HandCase {
    const char* name;
    const char* hand;  ///< concealed tiles; the last one is the winning tile
    std::vector<Meld> melds;
    unsigned flags;
    Enums::PlayerPosition seat;
    int dora;  ///< a dora indicator's order, or -1
    int ura;   ///< an ura-dora indicator's order, or -1
    // expected
    int handState;
    const char* roles;
    int han;
    int fu;
    int points;
    int paid[4];  ///< seats 0..3; a ron is paid by seat 3
};

class HandResultTest : public testing_support::TableTest {
protected:
    /// The analysis and the payments of one case (seat 0 deals, no sticks).
    static void check(const HandCase& c) {
        setIndicators(c.dora >= 0 ? std::initializer_list<int>{c.dora} : std::initializer_list<int>{},
                      c.ura >= 0 ? std::initializer_list<int>{c.ura} : std::initializer_list<int>{});
        GameManager* table = GameManager::getInstance();
        const auto wall = table->stackPiList;
        if (c.flags & WallEmpty) table->stackPiList.clear();

        Structs::PlayerData player;
        player.piList = HandNotation::tiles(c.hand);
        for (const auto& meld : c.melds) {
            player.squealList.push_back({HandNotation::tiles(meld.tiles), meld.type, Enums::Left});
        }
        player.position = c.seat;
        player.isReach = c.flags & (Reach | DoubleReach);
        player.isDoubleReach = c.flags & DoubleReach;
        player.isIppatsu = c.flags & Ippatsu;
        player.isFirstTurn = c.flags & FirstTurn;

        const bool tsumo = c.flags & Tsumo;
        player.piState = PlayerManager::getPiState(player, tsumo);
        table->stackPiList = wall;
        const auto& state = player.piState;
        EXPECT_EQ(state.handState, c.handState) << c.name;
        EXPECT_EQ(roleNames(state.roleList), c.roles) << c.name;
        EXPECT_EQ(state.point, c.han) << c.name;
        EXPECT_EQ(state.mark, c.fu) << c.name;
        EXPECT_EQ(state.score, c.points) << c.name;
        if (state.score == 0) return;

        const ScoreTable* scores = ScoreTable::getInstance();
        const auto paid = tsumo ? scores->getFructurationTsumo(player) : scores->getFructurationRon(player, Enums::Left);
        EXPECT_EQ(paid.self, c.paid[0]) << c.name;
        EXPECT_EQ(paid.right, c.paid[1]) << c.name;
        EXPECT_EQ(paid.front, c.paid[2]) << c.name;
        EXPECT_EQ(paid.left, c.paid[3]) << c.name;
    }
};

TEST_F(HandResultTest, HandsScoreAsRiichiPlayersExpect) {
    const auto S = Enums::Self;
    const auto R = Enums::Right;
    const HandCase cases[] = {
        // a meld stays a set: a pon of 3m with 4m 5m in hand is no 345m and 33m pair
        {"pon of 3m, 45m in hand", "45m234p678p789s", {{"333m", kPon}}, Tsumo, R, -1, -1,
         1, "", 0, 0, 0, {}},
        {"chi written high to low", "22m678p345s78s9s", {{"534m", kTi}}, 0, R, -1, -1,
         2, "", 0, 0, 0, {}},
        {"two chis of one run", "234m567p88s67s8s", {{"234m", kTi}, {"423m", kTi}}, 0, R, -1, -1,
         2, "Tanyao", 1, 30, 1000, {0, 1000, 0, -1000}},

        // a concealed kan keeps the hand closed
        {"concealed kan, closed yaku", "234m234m22s67s8s", {{"5555p", kAnkan}}, Tsumo, R, -1, -1,
         2, "MenzenTsumo IPeiko Tanyao", 3, 38, 5200, {-2600, 5200, -1300, -1300}},
        {"concealed kan, closed ron", "234m567m88s34s5s", {{"9999p", kAnkan}}, Reach, R, -1, -1,
         2, "Reach", 1, 62, 2300, {0, 2300, 0, -2300}},
        {"concealed kan, four concealed triplets", "555p777s333z2m2m", {{"1111m", kAnkan}}, Tsumo, R, -1,
         -1, 2, "SuAnko", 13, 72, 32000, {-16000, 32000, -8000, -8000}},

        // kans score as kans
        {"four kans, won on the pair", "2m2m", {{"1111m", kAnkan}, {"5555p", kMinkan}, {"6666s", kMinkan},
         {"7777s", kChakan}}, 0, R, -1, -1, 2, "SuKantsu", 13, 78, 32000, {0, 32000, 0, -32000}},

        // a triplet completed by a discard is open
        {"four triplets won on a shabo", "111m555p777s22m33z3z", {}, 0, R, -1, -1,
         2, "ToiToiHo SanAnko", 4, 50, 8000, {0, 8000, 0, -8000}},
        {"four triplets won on the pair", "111m555p777s333z2m2m", {}, 0, R, -1, -1,
         2, "SuAnko", 13, 56, 32000, {0, 32000, 0, -32000}},
        {"the discard completes a run, not the triplet", "111m23m555p777s11z1m", {}, 0, R, -1, -1,
         2, "SanAnko", 2, 48, 3200, {0, 3200, 0, -3200}},

        // pinfu needs a pair that scores no fu
        {"seat wind pair", "234m567p345s22z67s8s", {}, Reach, R, -1, -1,
         2, "Reach", 1, 32, 1300, {0, 1300, 0, -1300}},
        {"East pair, self-draw", "234m567p345s11z67s8s", {}, Tsumo | Reach, R, -1, -1,
         2, "Reach MenzenTsumo", 2, 24, 2000, {-1000, 2000, -500, -500}},

        // three colours of numbers only
        {"1s 1p and East triplets", "111s111p111z55m23m4m", {}, Tsumo, R, -1, -1,
         2, "BakazeHai MenzenTsumo SanAnko", 4, 46, 8000, {-4000, 8000, -2000, -2000}},

        // three identical runs are one pair of them (the triplet reading wins)
        {"222333444m", "222333444m55s67p8p", {}, Tsumo, R, -1, -1,
         2, "MenzenTsumo Tanyao SanAnko", 4, 34, 8000, {-4000, 8000, -2000, -2000}},

        // nine gates: closed, any extra tile of the suit
        {"nine gates with four 1s", "1111234678999m5m", {}, 0, R, -1, -1,
         2, "ChurenPoto", 13, 40, 32000, {0, 32000, 0, -32000}},
        {"nine gates shape with a chi", "111m678m999m5m5m", {{"234m", kTi}}, 0, R, -1, -1,
         2, "ChinItsu", 5, 38, 8000, {0, 8000, 0, -8000}},

        // meld fu once; 80 fu and more have rows of their own
        {"white pon, tanki", "234m567p345s9s9s", {{"555z", kPon}}, 0, R, -1, -1,
         2, "YakuHaiHaku", 1, 26, 1000, {0, 1000, 0, -1000}},
        {"dealer, two terminal concealed kans and an open one: three kans", "456s1z1z",
         {{"1111m", kAnkan}, {"9999p", kAnkan}, {"7777z", kMinkan}}, 0, S, -1, -1,
         2, "YakuHaiTyun SanKantsu", 3, 104, 12000, {12000, 0, 0, -12000}},

        // seven pairs counts like any closed hand
        {"seven pairs, double riichi, ippatsu, last discard", "1199m55s77p22z66z50p", {},
         DoubleReach | Ippatsu | WallEmpty, R, 7, 27, 2,
         "DoubleReach Ippatsu Houtei Dora Dora Dora UraDora UraDora ChiToitsu", 11, 25, 24000, {0, 24000, 0, -24000}},
        {"seven pairs on the first draw", "1144m55s77p22z66z99m", {}, Tsumo | FirstTurn, R, -1, -1,
         2, "Chiho", 13, 24, 32000, {-16000, 32000, -8000, -8000}},

        // a self-draw pays what is paid: the winner gains the rounded shares
        // a self-draw adds 2 fu: 40 of sets, pair and wait become 42, paid as 50
        {"a self-draw's 2 fu reach 50", "111m999p55z234s13s2s", {}, Tsumo, R, -1, -1,
         2, "MenzenTsumo", 1, 42, 1600, {-800, 1600, -400, -400}},
        {"non-dealer 1000", "234m567p789s55m13s2s", {}, Tsumo, R, -1, -1,
         2, "MenzenTsumo", 1, 24, 1000, {-500, 1100, -300, -300}},
        {"dealer 2900", "234m567p678s55m46s5s", {}, Tsumo, S, -1, -1,
         2, "MenzenTsumo Tanyao", 2, 24, 2900, {3000, -1000, -1000, -1000}},
    };
    for (const auto& c : cases) check(c);
}

}  // namespace
