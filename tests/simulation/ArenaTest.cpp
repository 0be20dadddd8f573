// Policies measured against each other: every policy in every seat once per deal, the
// same walls in all four plays of a deal, and the figures as they are printed.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <tuple>

#include "model/MatchModel.h"
#include "seat/LevelPolicy.h"
#include "simulation/Arena.h"
#include "table_state/GameManager.h"

namespace {

using simulation::ArenaOptions;
using simulation::ArenaResult;
using simulation::PolicyFigures;

/// Throws what it draws and never wins or calls: every hand runs to the exhaustive draw.
class DrawThrower : public SeatPolicy {
public:
    Structs::TurnDecision onTurn(const Structs::SeatView& view, const Structs::TurnOptions&) override {
        Structs::TurnDecision d;
        d.handIndex = static_cast<int>(view.hand.size()) - 1;
        return d;
    }
    Structs::CallDecision onDiscard(const Structs::SeatView&, const Structs::CallOptions&) override { return {}; }
    std::string name() const override { return "thrower"; }
};

std::unique_ptr<SeatPolicy> makeTestPolicy(const std::string& name) {
    if (name == "thrower" || name == "lone") return std::make_unique<DrawThrower>();
    return SeatLevel::makePolicy(name);
}

const PolicyFigures& figuresOf(const ArenaResult& r, const std::string& name) {
    for (const PolicyFigures& f : r.policies) {
        if (f.name == name) return f;
    }
    ADD_FAILURE() << "no figures for " << name;
    return r.policies.front();
}

TEST(Arena, EveryPolicySitsInEverySeatOncePerDealAndMeetsTheSameWalls) {
    ArenaOptions options;
    options.policies = {"strong", "easy", "easy", "easy"};
    options.deals = 3;
    options.seed = 41;
    // By (deal, hand): the wall each play of the deal was dealt; by (deal, play): the seats.
    std::map<std::pair<int, int>, std::map<int, std::array<int, 4>>> walls;  // first orders of the wall, by play
    std::map<std::pair<int, int>, std::array<std::string, 4>> seats;
    std::map<std::pair<int, int>, int> hands;
    options.handDealt = [&](int deal, int play, const std::array<std::string, 4>& names, const model::MatchModel& match) {
        const int hand = ++hands[{deal, play}];
        seats[{deal, play}] = names;
        const Structs::Deal& dealt = match.table().currentDeal();
        std::array<int, 4> head{};
        for (std::size_t i = 0; i < head.size(); ++i) head[i] = dealt.tiles[Structs::Deal::kLiveWall + i * 29].order;
        walls[{deal, hand}][play] = head;
        const Structs::Deal expected = simulation::arenaDeal(options.seed, deal, hand);
        for (std::size_t i = 0; i < dealt.tiles.size(); ++i) ASSERT_EQ(dealt.tiles[i].order, expected.tiles[i].order);
    };
    const ArenaResult r = simulation::runArena(options);
    ASSERT_EQ(r.failure, "");
    EXPECT_EQ(r.deals, 3);
    EXPECT_EQ(r.matches, 12);

    for (int deal = 1; deal <= 3; ++deal) {
        std::set<int> strongSeats;
        for (int play = 0; play < 4; ++play) {
            const auto& names = seats[{deal, play}];
            for (std::size_t s = 0; s < 4; ++s) {
                if (names[s] == "strong") strongSeats.insert(static_cast<int>(s));
            }
        }
        EXPECT_EQ(strongSeats.size(), 4u) << "deal " << deal;
    }
    // Every hand number reached by more than one play was dealt the same wall in each;
    // different hands and different deals get different walls.
    std::set<std::array<int, 4>> distinct;
    int shared = 0;
    for (const auto& [key, byPlay] : walls) {
        for (const auto& [play, head] : byPlay) EXPECT_EQ(head, byPlay.begin()->second) << key.first << "/" << key.second;
        distinct.insert(byPlay.begin()->second);
        if (byPlay.size() == 4) ++shared;
    }
    EXPECT_EQ(distinct.size(), walls.size());
    EXPECT_GE(shared, 12);  // every deal's first four hands at least
    // Each of the twelve matches counts once for each of its four seats.
    int matches = 0;
    for (const PolicyFigures& f : r.policies) matches += f.matches;
    EXPECT_EQ(matches, 4 * r.matches);
    EXPECT_EQ(figuresOf(r, "strong").matches, 12);
    EXPECT_EQ(figuresOf(r, "easy").matches, 36);
}

TEST(Arena, PoliciesMoveOneSeatEachPlay) {
    std::set<std::pair<int, int>> seen;  // (policy index, seat)
    for (int play = 0; play < 4; ++play) {
        std::set<int> seatsOfPlay;
        for (int i = 0; i < 4; ++i) {
            const int seat = static_cast<int>(simulation::arenaSeat(i, play));
            seatsOfPlay.insert(seat);
            seen.insert({i, seat});
        }
        EXPECT_EQ(seatsOfPlay.size(), 4u);
    }
    EXPECT_EQ(seen.size(), 16u);
}

TEST(Arena, FourAlikePoliciesPlayEachDealAlikeSoTheOneNamedApartTakesEachRankOnce) {
    // The four plays of a deal see the same walls and the same first dealer; seats that
    // all choose alike play them alike, so the seats end each play in the same order and
    // the policy named apart, one seat on each time, takes each rank once.
    ArenaOptions options;
    options.policies = {"lone", "thrower", "thrower", "thrower"};
    options.deals = 3;
    options.seed = 3;
    options.makePolicy = makeTestPolicy;
    const ArenaResult r = simulation::runArena(options);
    ASSERT_EQ(r.failure, "");
    ASSERT_EQ(r.policies.size(), 2u);
    const PolicyFigures& lone = figuresOf(r, "lone");
    EXPECT_EQ(lone.matches, 12);
    EXPECT_EQ(lone.ranks, (std::array<int, 4>{3, 3, 3, 3}));
    EXPECT_DOUBLE_EQ(lone.averageRank(), 2.5);
    EXPECT_DOUBLE_EQ(lone.rankError(), 0);
    EXPECT_EQ(lone.points, 0);
    // Nobody wins or calls: every hand runs to the exhaustive draw.
    for (const PolicyFigures& f : r.policies) {
        EXPECT_EQ(f.wins + f.dealIns + f.riichi + f.callHands, 0) << f.name;
        EXPECT_EQ(f.draws, f.hands) << f.name;
        EXPECT_GT(f.decisions, 0u) << f.name;
    }
    EXPECT_EQ(lone.hands, r.hands);
    EXPECT_EQ(figuresOf(r, "thrower").hands, 3 * r.hands);
}

TEST(Arena, APlayingPolicyAgainstThrowersTakesTheWinsTheThrowersDealIn) {
    ArenaOptions options;
    options.policies = {"easy", "thrower", "thrower", "thrower"};
    options.deals = 4;
    options.seed = 11;
    options.makePolicy = makeTestPolicy;
    const ArenaResult r = simulation::runArena(options);
    ASSERT_EQ(r.failure, "");
    const PolicyFigures& winner = figuresOf(r, "easy");
    const PolicyFigures& thrower = figuresOf(r, "thrower");
    EXPECT_EQ(winner.matches, 16);
    EXPECT_EQ(thrower.matches, 48);
    EXPECT_EQ(winner.hands, r.hands);
    EXPECT_EQ(thrower.hands, 3 * r.hands);
    EXPECT_GT(winner.wins, 0);
    EXPECT_GT(winner.riichi, 0);
    EXPECT_EQ(thrower.wins + thrower.riichi + thrower.callHands, 0);
    EXPECT_EQ(winner.dealIns, 0);
    EXPECT_GT(thrower.dealIns, 0);
    EXPECT_LE(thrower.dealIns, winner.wins);
    EXPECT_EQ(winner.draws + winner.wins, winner.hands);
    EXPECT_GT(winner.averageWin(), 1000);
    // The ranks: one per match and seat, adding up to 1+2+3+4 per match.
    int ranked = 0;
    for (std::size_t k = 0; k < 4; ++k) ranked += winner.ranks[k] + thrower.ranks[k];
    EXPECT_EQ(ranked, 4 * r.matches);
    EXPECT_NEAR(winner.averageRank() * winner.matches + thrower.averageRank() * thrower.matches, 10.0 * r.matches, 1e-9);
    EXPECT_LT(winner.averageRank(), thrower.averageRank());
    EXPECT_GT(winner.rankError(), 0);
    EXPECT_EQ(winner.points + thrower.points, 0);  // 90 + 45 + 0 - 135 per match
}

TEST(Arena, PrintsOneRowPerPolicyAndEndsWithTheFirstPolicysLine) {
    ArenaResult r;
    r.deals = 2;
    r.matches = 8;
    r.hands = 40;
    PolicyFigures a;
    a.name = "winner";
    a.matches = 8;
    a.ranks = {4, 2, 1, 1};  // 15 / 8
    a.deals = 2;
    a.dealRankSum = 1.5 + 2.25;
    a.dealRankSquares = 1.5 * 1.5 + 2.25 * 2.25;
    a.points = 4 * 90 + 2 * 45 - 135;
    a.hands = 40;
    a.wins = 10;
    a.dealIns = 2;
    a.riichi = 8;
    a.callHands = 4;
    a.draws = 6;
    a.winPoints = 10 * 5200;
    a.decisions = 1000;
    a.decisionSeconds = 0.5;
    PolicyFigures b;
    b.name = "thrower";
    r.policies = {a, b};
    const std::string text = simulation::format(r);
    EXPECT_NE(text.find("deals 2, matches 8"), std::string::npos) << text;
    EXPECT_NE(text.find("\nwinner "), std::string::npos) << text;
    EXPECT_NE(text.find("\nthrower "), std::string::npos) << text;
    EXPECT_NE(text.find(" 4/2/1/1 "), std::string::npos) << text;
    EXPECT_NE(text.find(" 2000\n"), std::string::npos) << text;  // decisions per second
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    // The se of the two deal averages 1.5 and 2.25: their spread 0.530 over the root of 2.
    EXPECT_EQ(last,
              "arena: winner avg_rank 1.875 se 0.375 points 39.4 win 25.0 deal_in 5.0 riichi 20.0 call 10.0 "
              "avg_win 5200 draw 15.0\n");
}

}  // namespace
