#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "analysis/PiCheckUtil.h"
#include "seat/PlayerManager.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "scoring/HandScore.h"
#include "scoring/ReadingFixture.h"
#include "scoring/RoleManager.h"
#include "support/HandMaker.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using Common::countedTiles;
using testing_support::HandMaker;
using testing_support::isStandardComplete;
using Enums::WaitType;
using HandNotation::counts;
using HandNotation::tiles;
using scoring_test::roleNames;

// --- Reference checks, written the slow and obvious way ---------------------------

/// The concealed tiles alone: melds stay sets, so a hand is complete (or waits) exactly
/// when these are a pair and sets (or one tile from that).
PiCounts concealedTiles(const Structs::PlayerData& player) {
    PiCounts c{};
    for (const auto& pi : player.piList) ++c[static_cast<size_t>(pi.order)];
    return c;
}

bool isSevenPairs(const PiCounts& c) {
    return std::count(c.begin(), c.end(), 2) == 7;
}

bool isThirteenOrphans(const PiCounts& c) {
    int kinds = 0;
    int total = 0;
    for (int o : {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33}) {
        kinds += c[o] > 0;
        total += c[o];
    }
    return kinds == 13 && total == 14;
}

bool isComplete(const PiCounts& c, bool closed) {
    return isStandardComplete(c) || (closed && (isSevenPairs(c) || isThirteenOrphans(c)));
}


/// Empty when every claimed wait is real, else what is wrong.
std::string unrealWait(const PiCounts& c, bool closed, const std::vector<Structs::TenpiData>& tenpi) {
    const auto completes = [&](int out, int in) {
        if (c[out] == 0) return false;
        PiCounts d = c;
        --d[out];
        ++d[in];
        return isComplete(d, closed);
    };
    for (const auto& e : tenpi) {
        if (e.waitPiList.empty() || e.throwPiList.empty()) return "an entry without waits or discards";
        const bool twoSingles = e.waitType == WaitType::Tanki && e.waitPiList.size() == 2 &&
                                e.waitPiList == e.throwPiList && e.waitPiList[0] != e.waitPiList[1];
        if (twoSingles) {
            const int x = e.waitPiList[0];
            const int y = e.waitPiList[1];
            if (!completes(x, y) || !completes(y, x)) return "two singles " + HandNotation::nameOfOrder(x);
            continue;
        }
        for (int out : e.throwPiList) {
            for (int in : e.waitPiList) {
                if (!completes(out, in)) {
                    return "discard " + HandNotation::nameOfOrder(out) + " and draw " + HandNotation::nameOfOrder(in);
                }
            }
        }
    }
    return "";
}

Structs::PlayerData closedHand(const std::string& text) {
    Structs::PlayerData player;
    player.piList = tiles(text);
    return player;
}

class PiStateTest : public testing_support::TableTest {};

// --- Readings and waits of the greedy attempts -------------------------------------

TEST_F(PiStateTest, TwoSinglesLeftWaitOnEachOther) {
    const auto state = PlayerManager::getPiState(closedHand("123456789m111p25s"), true);
    EXPECT_EQ(state.handState, 1);
    const auto& list = state.tenpiList;
    const auto it = std::find_if(list.begin(), list.end(), [](const Structs::TenpiData& e) {
        return e.waitType == WaitType::Tanki && e.waitPiList == std::vector<int>{10, 13} &&
               e.throwPiList == std::vector<int>{10, 13};
    });
    EXPECT_NE(it, list.end());
}

TEST_F(PiStateTest, CoveredWaitIsListedOnce) {
    // The pair 5s leaves 2m 3m 9m: a two-sided wait on 1m 4m by discarding 9m, seen from
    // 2m and again from 3m, kept once.
    const auto state = PlayerManager::getPiState(closedHand("23m456789p111s55s9m"), true);
    ASSERT_EQ(state.handState, 1);
    int twoSided = 0;
    for (const auto& e : state.tenpiList) {
        if (e.waitType == WaitType::Ryanmen && e.throwPiList == std::vector<int>{8}) ++twoSided;
    }
    EXPECT_EQ(twoSided, 1);
    EXPECT_EQ(state.tenpiList.front().waitPiList, (std::vector<int>{0, 3}));
}

// The wait is read from the hand won: each place the winning tile can take in each
// reading is scored, and the best pays. Stored waits from an earlier analysis play no part.
TEST_F(PiStateTest, TheWaitIsReadFromTheWinningHand) {
    setIndicators({}, {});
    struct Case {
        const char* name;
        const char* hand;  ///< 13 tiles
        const char* won;
        bool reach;
        const char* roles;
        int mark;
        int score;
    };
    const Case cases[] = {
        // only a closed wait: no pinfu, and no other yaku to pay
        {"closed wait, dama", "33m789m123s13p678p", "2p", false, "", 0, 0},
        // 567m 678m: two-sided in the one, closed in the other; pinfu is the only yaku
        {"two-sided and closed, pinfu pays", "123m56678m456p44z", "7m", false, "Pinfu", 30, 1000},
        {"closed wait with a terminal triplet", "35m111s345s789s66z", "4m", true, "Reach", 42, 1600},
        // with a green pair and a white triplet the closed wait's 2 fu reach 50
        {"two-sided and closed, the closed pays more", "56678m234p555z66z", "7m", false, "YakuHaiHaku", 42, 1600},
        // 111m stays concealed when 1m completes 123m: three concealed triplets
        {"pair-to-triplet or a run", "111m23m555p777s11z", "1m", false, "SanAnko", 48, 3200},
    };
    for (const Case& c : cases) {
        Structs::PlayerData player = closedHand(std::string(c.hand) + c.won);
        player.position = Enums::Right;
        player.isFirstTurn = false;
        player.isReach = c.reach;
        // A stored wait that contradicts the hand is ignored.
        player.piState.tenpiList = {{WaitType::Ryanmen, {player.piList.back().order}, {}}};
        const auto state = PlayerManager::getPiState(player, false);
        EXPECT_EQ(state.handState, 2) << c.name;
        EXPECT_EQ(roleNames(state.roleList), c.roles) << c.name;
        EXPECT_EQ(state.mark, c.mark) << c.name;
        EXPECT_EQ(state.score, c.score) << c.name;
    }
}

TEST_F(PiStateTest, APassedSelfDrawIsPaidByItsShapeLater) {
    // 123m 456p 789s 55p 23s draws 4s: a pinfu self-draw, passed. The analysis of a
    // complete hand stores no waits; the 4s goes, and 1s comes later from another seat.
    setIndicators({}, {});
    Structs::PlayerData player = closedHand("123m456p789s55p23s4s");
    player.position = Enums::Right;
    player.isFirstTurn = false;
    player.piState = PlayerManager::getPiState(player, true);
    ASSERT_EQ(roleNames(player.piState.roleList), "MenzenTsumo Pinfu");
    ASSERT_TRUE(player.piState.tenpiList.empty());
    player = PlayerManager::removePiData(static_cast<int>(player.piList.size()) - 1, player);
    player.piList.push_back(tiles("1s")[0]);
    const auto state = PlayerManager::getPiState(player, false);
    EXPECT_EQ(roleNames(state.roleList), "Pinfu");
    EXPECT_EQ(state.mark, 30);
    EXPECT_EQ(state.score, 1000);
}

TEST_F(PiStateTest, TripletsAndRunsReadingsAreBothScoredTheBestWins) {
    Structs::PlayerData player = closedHand("111222333m456p77s");
    std::vector<Structs::CombinationData> combos;
    std::vector<Structs::TenpiData> tenpi;
    const PiCounts c = counts("111222333m456p77s");
    for (int a = 0; a < kPiKinds; ++a) {
        PlayerManager::checkAlignedPi(c, a, combos, tenpi, WaitType::None, {}, true, player);
    }
    const auto has = [&](std::vector<std::vector<int>> sets) {
        return std::any_of(combos.begin(), combos.end(), [&](const auto& r) { return r.setList == sets; });
    };
    EXPECT_TRUE(has({{21, 22, 23}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
    EXPECT_TRUE(has({{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {21, 22, 23}}));
    int best = 0;
    for (const auto& r : combos) {
        best = std::max(best, HandScore::getScore(r, WaitType::None, r.point, Enums::Self, player, true).score);
    }
    const auto state = PlayerManager::getPiState(player, true);
    EXPECT_EQ(state.handState, 2);
    EXPECT_EQ(state.score, best);
    EXPECT_GT(best, 0);
}

TEST_F(PiStateTest, CompleteWithoutYakuScoresNothing) {
    Structs::PlayerData player = closedHand("456p789s234s99m");
    player.squealList = {Structs::SquealData{tiles("123m"), Structs::SquealType::Ti, Enums::Left}};
    player.piList.push_back(tiles("9m")[0]);
    player.piList.erase(player.piList.end() - 2);  // 9m 9m, one of them the discard
    const auto state = PlayerManager::getPiState(player, false);
    EXPECT_EQ(state.handState, 2);
    EXPECT_EQ(state.score, 0);
    EXPECT_TRUE(state.roleList.empty());
    EXPECT_TRUE(state.tenpiList.empty());
}

TEST_F(PiStateTest, MeldsStaySetsOnTheTenpaiSide) {
    // Counted with the pon, 3334m9m reads as 33m and 34m waiting on 2m 5m; the pon stays a
    // triplet, so only the two singles 4m and 9m wait, on each other.
    Structs::PlayerData player = closedHand("4m678p234s789s9m");
    player.squealList = {Structs::SquealData{tiles("333m"), Structs::SquealType::Pon, Enums::Left}};
    const auto state = PlayerManager::getPiState(player, true);
    ASSERT_EQ(state.handState, 1);
    ASSERT_EQ(state.tenpiList.size(), 1u);
    EXPECT_EQ(state.tenpiList[0].waitType, WaitType::Tanki);
    EXPECT_EQ(state.tenpiList[0].waitPiList, (std::vector<int>{3, 8}));

}

TEST_F(PiStateTest, SevenPairsAndThirteenOrphansAreClosedHandsOnly) {
    // The counted tiles are 22 33 44m 55 77p 99s 11z either way.
    Structs::PlayerData closed = closedHand("223344m5577p99s11z");
    EXPECT_EQ(PlayerManager::getPiState(closed, true).handState, 2);

    Structs::PlayerData open = closedHand("234m5577p99s11z");
    open.squealList = {Structs::SquealData{tiles("234m"), Structs::SquealType::Ti, Enums::Left}};
    EXPECT_EQ(PlayerManager::getPiState(open, true).handState, 0);

    // One tile off: a seven-pairs wait closed, nothing open.
    closed.piList.back() = tiles("5z")[0];
    EXPECT_EQ(PlayerManager::getPiState(closed, true).handState, 1);
    open.piList.back() = tiles("5z")[0];
    EXPECT_EQ(PlayerManager::getPiState(open, true).handState, 0);
}

TEST_F(PiStateTest, CheckTenpaiEmptiesTheCountsAndRefusesFourTiles) {
    std::vector<Structs::TenpiData> tenpi;
    PiCounts three = counts("23m9m");
    EXPECT_TRUE(PlayerManager::checkTenpai(three, tenpi));
    EXPECT_EQ(three, PiCounts{});
    PiCounts four = counts("2389m");
    EXPECT_FALSE(PlayerManager::checkTenpai(four, tenpi));
    EXPECT_EQ(four, PiCounts{});
}

// --- Complete hands the greedy attempts miss ----------------------------------------

TEST_F(PiStateTest, Hand333445556667m66pIsComplete) {
    // 333m 456m 456m 567m 66p: every greedy attempt leaves tiles over.
    const auto state = PlayerManager::getPiState(closedHand("333445556667m66p"), true);
    EXPECT_EQ(state.handState, 2);
    EXPECT_TRUE(state.tenpiList.empty());
    EXPECT_GT(state.score, 0);
}

// --- Properties over many random hands -----------------------------------------------


/// What the analysis claims must hold of the counted tiles: complete means complete,
/// and every listed wait is one discard and one draw away from complete.
void expectClaimsHold(const Structs::PlayerData& player, const Structs::PiStateData& state) {
    const PiCounts c = concealedTiles(player);
    const bool closed = player.squealList.empty();
    const std::string hand = HandNotation::names(player.piList) + " with " +
                             std::to_string(player.squealList.size()) + " melds";
    if (state.handState == 2) {
        EXPECT_TRUE(isComplete(c, closed)) << hand;
        EXPECT_TRUE(state.tenpiList.empty()) << hand;
    } else {
        EXPECT_FALSE(isStandardComplete(c)) << hand << " is complete but read as " << state.handState;
    }
    if (state.handState == 1) {
        EXPECT_FALSE(state.tenpiList.empty()) << hand;
        EXPECT_EQ(unrealWait(c, closed, state.tenpiList), "") << hand;
    }
}

TEST_F(PiStateTest, EveryRandomCompleteHandIsComplete) {
    HandMaker maker(7);
    for (int i = 0; i < 20000; ++i) {
        const auto player = maker.complete(i % 2 == 0 ? 0 : 4);
        const auto state = PlayerManager::getPiState(player, i % 3 == 0);
        ASSERT_EQ(state.handState, 2) << HandNotation::names(player.piList) << " with "
                                      << player.squealList.size() << " melds";
        expectClaimsHold(player, state);
    }
}

TEST_F(PiStateTest, EveryClaimedWaitIsReal) {
    HandMaker maker(11);
    int tenpai = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto player = i % 4 == 3 ? maker.random14() : maker.nearlyComplete(i % 2 == 0 ? 0 : 4);
        const auto state = PlayerManager::getPiState(player, true);
        tenpai += state.handState == 1;
        expectClaimsHold(player, state);
        if (HasFailure()) return;
    }
    EXPECT_GT(tenpai, 5000);  // the generator really produces tenpai hands
}

/// The wait shapes the winning tile can take in a reading, worked out set by set: the
/// reading's sets that are not melds and hold its face, then the pair.
std::vector<WaitType> placesOf(const Structs::CombinationData& reading, const Structs::PlayerData& player) {
    const int won = player.piList.back().order;
    std::vector<std::vector<int>> melds;
    for (const auto& meld : player.squealList) {
        std::vector<int> set;
        for (size_t i = 0; i < 3; ++i) set.push_back(meld.piList[i].order);
        std::sort(set.begin(), set.end());
        melds.push_back(set);
    }
    std::vector<WaitType> places;
    const auto add = [&](WaitType w) {
        if (std::find(places.begin(), places.end(), w) == places.end()) places.push_back(w);
    };
    for (const auto& set : reading.setList) {
        const auto meld = std::find(melds.begin(), melds.end(), set);
        if (meld != melds.end()) {
            melds.erase(meld);  // this set is the meld
            continue;
        }
        if (std::find(set.begin(), set.end(), won) == set.end()) continue;
        if (set[0] == set[1]) {
            add(WaitType::Shabo);
        } else if (won == set[1]) {
            add(WaitType::Kanchan);
        } else if ((won == set[2] && set[0] % 9 == 0) || (won == set[0] && set[2] % 9 == 8)) {
            add(WaitType::Penchan);
        } else {
            add(WaitType::Ryanmen);
        }
    }
    if (!reading.headList.empty() && reading.headList[0] == won) add(WaitType::Tanki);
    return places;
}

/// getPiState step by step from the public pieces, without any of its shortcuts: every
/// reading is packed again for every place of the winning tile and scored.
Structs::PiStateData referenceState(const Structs::PlayerData& player, bool isTsumo) {
    Structs::PiStateData result;
    const PiCounts c = countedTiles(player);
    std::vector<Structs::CombinationData> combos;
    std::vector<Structs::TenpiData> tenpi;
    std::vector<std::pair<Structs::CombinationData, WaitType>> candidates;
    if (player.squealList.empty()) {
        auto special = RoleManager::getSpecialRoleData(c, isTsumo, player);
        if (!special.roleList.empty()) {
            const bool orphans = RoleManager::findRole(special.roleList, Enums::Role::KokushiMuso);
            candidates.emplace_back(special, orphans ? WaitType::None : WaitType::Tanki);
            result.handState = 2;
        } else if (PiCheckUtil::isWaitSpecialRole(c, tenpi)) {
            result.handState = 1;
        }
    }
    for (int a = 0; a < kPiKinds; ++a) {
        const int r =
            PlayerManager::checkAlignedPi(c, a, combos, tenpi, WaitType::None, player.squealList, isTsumo, player);
        if (r != 0 && result.handState != 2) result.handState = r;
    }
    for (const auto& combo : combos) {
        std::vector<int> runs, triplets;
        for (const auto& set : combo.setList) {
            auto& list = set[0] == set[1] ? triplets : runs;
            list.insert(list.end(), set.begin(), set.end());
        }
        for (const WaitType w : placesOf(combo, player)) {
            candidates.emplace_back(
                RoleManager::getData(combo.headList, runs, triplets, w, player.squealList, isTsumo, player), w);
        }
    }
    int best = 0;
    for (const auto& [combo, w] : candidates) {
        const auto scored = HandScore::getScore(combo, w, combo.point, player.position, player, isTsumo);
        if (scored.score > best) {
            result.roleList = combo.roleList;
            result.score = best = scored.score;
            result.point = scored.point;
            result.mark = scored.mark;
        }
    }
    if (result.handState == 1) result.tenpiList = tenpi;
    return result;
}

bool sameWaits(const std::vector<Structs::TenpiData>& x, const std::vector<Structs::TenpiData>& y) {
    if (x.size() != y.size()) return false;
    for (size_t i = 0; i < x.size(); ++i) {
        if (x[i].waitType != y[i].waitType || x[i].waitPiList != y[i].waitPiList ||
            x[i].throwPiList != y[i].throwPiList) {
            return false;
        }
    }
    return true;
}

// The analysis skips attempts, remainders and readings it has already seen; the answer
// must be the one the plain sequence of attempts gives.
TEST_F(PiStateTest, ShortcutsNeverChangeTheAnswer) {
    HandMaker maker(13);
    for (int i = 0; i < 6000; ++i) {
        Structs::PlayerData player = i % 3 == 0 ? maker.random14()
                                   : i % 3 == 1 ? maker.nearlyComplete(i % 2 == 0 ? 0 : 4)
                                                : maker.complete(i % 2 == 0 ? 0 : 4);
        player.position = static_cast<Enums::PlayerPosition>(maker.pick(4));
        player.isReach = maker.pick(2) == 0;
        const bool tsumo = maker.pick(2) == 0;
        // A stored wait list from an earlier analysis of a neighbouring hand.
        player.piState = PlayerManager::getPiState(maker.nearlyComplete(0), true);
        const auto fast = PlayerManager::getPiState(player, tsumo);
        const auto plain = referenceState(player, tsumo);
        if (plain.handState < 2 && isStandardComplete(concealedTiles(player))) continue;  // the full search's case
        const std::string hand = HandNotation::names(player.piList);
        ASSERT_EQ(fast.handState, plain.handState) << hand;
        ASSERT_EQ(fast.roleList, plain.roleList) << hand;
        ASSERT_EQ(fast.score, plain.score) << hand;
        ASSERT_EQ(fast.point, plain.point) << hand;
        ASSERT_EQ(fast.mark, plain.mark) << hand;
        ASSERT_TRUE(sameWaits(fast.tenpiList, plain.tenpiList)) << hand;
    }
}

}  // namespace
