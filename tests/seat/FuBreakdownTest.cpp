// The fu of the winning reading line by line: every line is one part of the count, and
// the lines always add up to the fu the hand is paid by.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/HandNotation.h"
#include "scoring/MarkBreakdown.h"
#include "scoring/ReadingFixture.h"
#include "seat/PlayerManager.h"
#include "support/HandMaker.h"
#include "support/TestSupport.h"

namespace {

using Enums::WaitType;
using MarkBreakdown::LineKind;
using scoring_test::kAnkan;
using scoring_test::kPon;
using scoring_test::kTi;
using scoring_test::Meld;

class FuBreakdown : public testing_support::TableTest {
protected:
    static Structs::PlayerData seat(const char* hand, const std::vector<Meld>& melds) {
        Structs::PlayerData player;
        player.piList = HandNotation::tiles(hand);
        for (const auto& meld : melds) player.squealList.push_back({HandNotation::tiles(meld.tiles), meld.type, Enums::Left});
        player.position = Enums::Right;
        player.isFirstTurn = false;
        return player;
    }

    /// "base30 pair0 set0 set8 meld4 wait2 +10 = 44": each line's kind and fu.
    static std::string describe(const MarkBreakdown::Breakdown& b) {
        std::string text;
        for (const auto& line : b.lines) {
            switch (line.kind) {
                case LineKind::Base: text += "base"; break;
                case LineKind::Pair: text += "pair"; break;
                case LineKind::Set: text += line.flag ? "ronset" : "set"; break;
                case LineKind::Meld: text += "meld"; break;
                case LineKind::Wait: text += "wait"; break;
                case LineKind::Tsumo: text += "tsumo"; break;
                case LineKind::OpenPinfu: text += "+"; break;
                case LineKind::SevenPairs: text += "seven"; break;
            }
            text += std::to_string(line.mark) + " ";
        }
        return text + "= " + std::to_string(b.total);
    }
};

TEST_F(FuBreakdown, ListsEachPartOfTheCount) {
    setIndicators({}, {});
    struct Case {
        const char* name;
        const char* hand;
        std::vector<Meld> melds;
        bool tsumo;
        WaitType wait;  ///< the place of the winning tile, read from the hand
        const char* lines;
        int rounded;
    };
    const Case cases[] = {
        {"closed ron, all runs", "123m456p789s55p23s4s", {}, false, WaitType::Ryanmen,
         "base30 pair0 set0 set0 set0 set0 wait0 = 30", 30},
        {"pinfu self-draw keeps 20", "123m456p789s55p23s4s", {}, true, WaitType::Ryanmen,
         "base20 pair0 set0 set0 set0 set0 wait0 = 20", 20},
        {"open, all runs: 20 counts 30", "456p678s55p23s4s", {{"342m", kTi}}, false, WaitType::Ryanmen,
         "base20 pair0 set0 set0 set0 meld0 wait0 +10 = 30", 30},
        {"white pon, single wait", "234m567p345s9s9s", {{"555z", kPon}}, false, WaitType::Tanki,
         "base20 pair0 set0 set0 set0 meld4 wait2 = 26", 30},
        {"concealed kan of 9p is one meld line", "234m567m88s34s5s", {{"9999p", kAnkan}}, true, WaitType::Ryanmen,
         "base20 pair0 set0 set0 set0 meld32 wait0 tsumo2 = 54", 60},
        {"a triplet completed by the discard counts open", "111m555p777s22m33z3z", {}, false, WaitType::Shabo,
         "base30 pair0 set8 set4 set4 ronset4 wait0 = 50", 50},
        {"seat-wind pair, closed wait", "234m567p345s22z13s2s", {}, true, WaitType::Kanchan,
         "base20 pair2 set0 set0 set0 set0 wait2 tsumo2 = 26", 30},
        {"seven pairs", "1199m55s77p22z66z5p5p", {}, false, WaitType::Tanki, "seven25 = 25", 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Structs::PlayerData player = seat(c.hand, c.melds);
        const auto state = PlayerManager::getPiState(player, c.tsumo);
        const auto reading = PlayerManager::getWinningReading(player, c.tsumo);
        ASSERT_TRUE(reading.has_value());
        EXPECT_EQ(reading->waitType, c.wait);
        EXPECT_EQ(reading->combination.roleList, state.roleList);
        const auto breakdown =
            MarkBreakdown::getBreakdown(reading->combination, reading->waitType, player.position, player, c.tsumo);
        EXPECT_EQ(describe(breakdown), c.lines);
        EXPECT_EQ(breakdown.total, state.mark);
        EXPECT_EQ(breakdown.rounded, c.rounded);
    }
}

// Whatever the hand, the winning reading is the one the analysis pays, and its lines add
// up to the analysis's fu.
TEST_F(FuBreakdown, LinesAlwaysAddUpToTheFuOfTheAnalysis) {
    testing_support::HandMaker maker(715);
    int complete = 0;
    for (int i = 0; i < 3000; ++i) {
        Structs::PlayerData player = maker.complete(i % 5);
        player.position = static_cast<Enums::PlayerPosition>(maker.pick(4));
        player.isReach = player.squealList.empty() && maker.pick(2) == 0;
        player.isFirstTurn = maker.pick(8) == 0;
        const bool tsumo = maker.pick(2) == 0;

        const auto state = PlayerManager::getPiState(player, tsumo);
        const auto reading = PlayerManager::getWinningReading(player, tsumo);
        ASSERT_EQ(reading.has_value(), state.handState == 2 && !state.roleList.empty()) << i;
        if (!reading) continue;
        ++complete;
        ASSERT_EQ(reading->combination.roleList, state.roleList) << i;
        const auto breakdown =
            MarkBreakdown::getBreakdown(reading->combination, reading->waitType, player.position, player, tsumo);
        int sum = 0;
        for (const auto& line : breakdown.lines) sum += line.mark;
        ASSERT_EQ(sum, breakdown.total) << i;
        ASSERT_EQ(breakdown.total, state.mark) << i;
        // Every meld is listed once.
        int melds = 0;
        for (const auto& line : breakdown.lines) melds += line.kind == LineKind::Meld;
        ASSERT_EQ(melds, static_cast<int>(player.squealList.size())) << i;
    }
    EXPECT_GT(complete, 1000);
}

}  // namespace
