#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/Enums.h"
#include "records/Structs.h"
#include "seat/SeatPolicy.h"

namespace model {
class MatchModel;
struct Action;
}

// Policies measured against each other on the rules alone. Each seeded deal is a whole
// East-only match played four times, the policies moved on one seat each time, so every
// policy sits in every seat once and meets the same walls: the luck of the tiles cancels
// out. A match of several hands sees the same sequence of walls in all four plays: the
// wall of hand k of deal d comes from its own source, seeded from (seed, d, k), whatever
// the seats did before it; the first dealer of a deal is drawn from (seed, d) alone.
namespace simulation {

/// One match of the arena, as a player of it sees it: the seats' policies, the first
/// dealer, the walls, and whom to tell of each action the match applies.
struct ArenaMatch {
    std::array<SeatPolicy*, 4> policies{};  ///< by seat
    Enums::PlayerPosition firstLead = Enums::Self;
    /// The wall of hand k (1-based) of the match.
    std::function<Structs::Deal(int hand)> deal;
    /// After every action the match accepted; returns "" or the broken invariant, which
    /// ends the match.
    std::function<std::string(const model::MatchModel& match, const model::Action& action)> applied;
    /// After the first hand is dealt.
    std::function<void(const model::MatchModel& match)> started;
    std::function<bool()> stopRequested;
    bool stopped = false;  ///< set when stopRequested ended the match
};

struct ArenaOptions {
    /// The policies of the four seats in the first play of each deal, by name.
    std::array<std::string, 4> policies;
    int deals = 1;
    std::uint32_t seed = 1;
    /// A fresh policy for one seat of one match, by name; null for an unknown name. Empty:
    /// the computer levels ("easy", "strong").
    std::function<std::unique_ptr<SeatPolicy>(const std::string& name)> makePolicy;
    /// Asked between actions; true ends the run where it stands.
    std::function<bool()> stopRequested;
    /// Plays one match, with the final standings left in the table state; "" or why it
    /// failed. Empty: on the rules alone (playArenaMatchOnRules).
    std::function<std::string(ArenaMatch& match)> playMatch;
    /// Told of every hand as it is dealt: the deal (1-based), the play of it (0..3), the
    /// policy name of each seat, and the match with the hand's wall laid out.
    std::function<void(int deal, int rotation, const std::array<std::string, 4>& seatPolicies,
                       const model::MatchModel& match)>
        handDealt;
};

/// What one policy did over the run, summed over every seat it sat in.
struct PolicyFigures {
    std::string name;
    int matches = 0;
    std::array<int, 4> ranks{};  ///< how many matches it ended 1st, 2nd, 3rd, 4th
    /// Over the deals: the sum, and the sum of squares, of its average rank in each deal.
    double dealRankSum = 0;
    double dealRankSquares = 0;
    int deals = 0;
    long long points = 0;  ///< on the 90 / 45 / 0 / -135 scale, summed over its matches
    int hands = 0;         ///< hands it sat in
    int wins = 0;
    int dealIns = 0;       ///< its discards another seat won on
    int riichi = 0;        ///< hands in which its riichi stood
    int callHands = 0;     ///< hands in which it called another seat's discard
    int draws = 0;         ///< hands it sat in that ended in the exhaustive draw
    long long winPoints = 0;  ///< what its wins took, honba and riichi sticks included
    std::uint64_t decisions = 0;
    double decisionSeconds = 0;  ///< wall-clock time inside its decisions

    double averageRank() const;
    /// The standard error of averageRank, from the spread of its per-deal averages; 0
    /// with fewer than two deals.
    double rankError() const;
    double pointsPerMatch() const { return matches > 0 ? static_cast<double>(points) / matches : 0; }
    double rate(int count) const { return hands > 0 ? static_cast<double>(count) / hands : 0; }
    double averageWin() const { return wins > 0 ? static_cast<double>(winPoints) / wins : 0; }
    double decisionsPerSecond() const { return decisionSeconds > 0 ? decisions / decisionSeconds : 0; }
};

struct ArenaResult {
    int deals = 0;    ///< deals played through all four plays
    int matches = 0;
    int hands = 0;
    /// One entry per distinct name, in the order the names are first given.
    std::vector<PolicyFigures> policies;
    /// The first refused action or broken invariant, naming the deal, the play and the
    /// seed; "" when every check held.
    std::string failure;
    bool stopped = false;  ///< ended early by ArenaOptions::stopRequested
    double seconds = 0;
};

/// One match on the rules alone: the match model, each seat asking its policy.
std::string playArenaMatchOnRules(ArenaMatch& match);

/// Plays the run. Needs no running app (on the rules alone); uses the table-state singleton.
ArenaResult runArena(const ArenaOptions& options);

/// The result as the command prints it: a line on the run, a table with one row per
/// policy, and last `arena: <first policy> avg_rank R se S ...`.
std::string format(const ArenaResult& result);

/// The seat of the policy listed at index i (0..3) in play r (0..3) of a deal.
Enums::PlayerPosition arenaSeat(int policyIndex, int rotation);

/// The wall of hand k (1-based) of deal d (1-based) of a run with the seed.
Structs::Deal arenaDeal(std::uint32_t seed, int deal, int hand);

/// The scale points of ranks 1..4: 90, 45, 0, -135.
int rankPoints(int rank);

}  // namespace simulation
