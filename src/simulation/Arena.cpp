#include "simulation/Arena.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>

#include "model/MatchModel.h"
#include "seat/LevelPolicy.h"
#include "services/Log.h"
#include "services/Random.h"
#include "simulation/RulesOnlyPlay.h"
#include "simulation/Simulation.h"
#include "table_state/GameManager.h"

namespace simulation {
namespace {

using Clock = std::chrono::steady_clock;
using Enums::PlayerPosition;
using model::Action;
using model::ActionKind;
using model::Waiting;

/// A policy that keeps the count of its decisions and the time spent in them.
class TimedPolicy final : public SeatPolicy {
public:
    explicit TimedPolicy(std::unique_ptr<SeatPolicy> inner) : inner_(std::move(inner)) {}

    Structs::TurnDecision onTurn(const Structs::SeatView& view, const Structs::TurnOptions& options) override {
        const auto started = Clock::now();
        const Structs::TurnDecision decision = inner_->onTurn(view, options);
        took(started);
        return decision;
    }
    Structs::CallDecision onDiscard(const Structs::SeatView& view, const Structs::CallOptions& options) override {
        const auto started = Clock::now();
        const Structs::CallDecision decision = inner_->onDiscard(view, options);
        took(started);
        return decision;
    }
    std::string name() const override { return inner_->name(); }

    std::uint64_t decisions = 0;
    double seconds = 0;

private:
    void took(Clock::time_point started) {
        seconds += std::chrono::duration<double>(Clock::now() - started).count();
        ++decisions;
    }
    std::unique_ptr<SeatPolicy> inner_;
};

std::uint32_t dealSeed(std::uint32_t seed, int deal) { return matchSeed(seed, deal); }

/// The first dealer of a deal: the same in all four plays of it.
PlayerPosition firstDealer(std::uint32_t seed, int deal) {
    return static_cast<PlayerPosition>(matchSeed(dealSeed(seed, deal), 0) % 4);
}

/// Final ranks by points; equal points go to the seat nearer the first dealer, so the
/// four ranks are always 1..4.
std::array<int, 4> finalRanks(const Structs::AllScore& scores, PlayerPosition lead) {
    std::array<int, 4> ranks{};
    for (int p = 0; p < 4; ++p) {
        const auto seat = static_cast<PlayerPosition>(p);
        int rank = 1;
        for (int q = 0; q < 4; ++q) {
            const auto other = static_cast<PlayerPosition>(q);
            const int mine = scores.at(seat).score, theirs = scores.at(other).score;
            if (theirs > mine || (theirs == mine && Enums::seatsFrom(lead, other) < Enums::seatsFrom(lead, seat))) ++rank;
        }
        ranks[static_cast<std::size_t>(p)] = rank;
    }
    return ranks;
}

/// One seat's part of the hand under way.
struct SeatHand {
    bool riichi = false;
    bool called = false;
};

/// The figures of one match, by seat, and the seats' policy names.
struct MatchFigures {
    std::array<std::string, 4> names;
    std::array<PolicyFigures, 4> seats;
    int hands = 0;
};

void tallyHand(MatchFigures& figures, std::array<SeatHand, 4>& hand, const model::MatchModel& match) {
    const auto& end = match.handEnd();
    if (!end) return;
    ++figures.hands;
    for (int p = 0; p < 4; ++p) {
        const auto seat = static_cast<PlayerPosition>(p);
        PolicyFigures& f = figures.seats[static_cast<std::size_t>(p)];
        SeatHand& h = hand[static_cast<std::size_t>(p)];
        ++f.hands;
        f.riichi += h.riichi ? 1 : 0;
        f.callHands += h.called ? 1 : 0;
        if (!end->win) {
            ++f.draws;
        } else if (end->winner.position == seat) {
            ++f.wins;
            f.winPoints += end->payments.at(seat);
        } else if (!end->tsumo && end->from == seat) {
            ++f.dealIns;
        }
        h = SeatHand{};
    }
}

/// Plays one match; "" when every action was accepted and every invariant held.
std::string playMatch(const ArenaOptions& options, int deal, int rotation, MatchFigures& figures, bool& stopped) {
    services::ScopedRandomSource random(
        std::make_unique<services::SeededRandom>(matchSeed(matchSeed(options.seed ^ 0x5bd1e995u, deal), rotation + 1)));
    std::array<std::unique_ptr<TimedPolicy>, 4> owned;
    std::array<TimedPolicy*, 4> timed{};
    for (int i = 0; i < 4; ++i) {
        const std::string& name = options.policies[static_cast<std::size_t>(i)];
        std::unique_ptr<SeatPolicy> made = options.makePolicy ? options.makePolicy(name) : SeatLevel::makePolicy(name);
        if (!made) return "no policy is named \"" + name + "\"";
        const auto seat = static_cast<std::size_t>(arenaSeat(i, rotation));
        auto policy = std::make_unique<TimedPolicy>(std::move(made));
        timed[seat] = policy.get();
        owned[seat] = std::move(policy);
        figures.names[seat] = name;
    }
    const PlayerPosition lead = firstDealer(options.seed, deal);
    ArenaMatch play;
    for (std::size_t p = 0; p < 4; ++p) play.policies[p] = timed[p];
    play.firstLead = lead;
    play.deal = [&](int hand) { return arenaDeal(options.seed, deal, hand); };
    play.stopRequested = options.stopRequested;
    play.started = [&](const model::MatchModel& match) {
        if (options.handDealt) options.handDealt(deal, rotation, figures.names, match);
    };
    std::array<SeatHand, 4> hand{};
    play.applied = [&](const model::MatchModel& match, const Action& action) -> std::string {
        switch (action.kind) {
            case ActionKind::Chi:
            case ActionKind::Pon:
            case ActionKind::OpenKan: hand[static_cast<std::size_t>(action.seat)].called = true; break;
            case ActionKind::NextHand:
                if (match.waiting() != Waiting::MatchOver && options.handDealt) {
                    options.handDealt(deal, rotation, figures.names, match);
                }
                break;
            default: break;
        }
        for (int p = 0; p < 4; ++p) {
            if (match.seat(static_cast<PlayerPosition>(p)).player.isReach) hand[static_cast<std::size_t>(p)].riichi = true;
        }
        if (action.kind == ActionKind::Tsumo || action.kind == ActionKind::Ron || action.kind == ActionKind::ExhaustiveDraw) {
            tallyHand(figures, hand, match);
        }
        const std::string fault = match.check();
        return fault.empty() ? "" : std::string("after a ") + model::nameOf(action.kind) + ": " + fault;
    };
    const std::string failure = options.playMatch ? options.playMatch(play) : playArenaMatchOnRules(play);
    stopped = play.stopped;
    if (!failure.empty() || stopped) return failure;

    GameManager& table = *GameManager::getInstance();
    const std::array<int, 4> ranks = finalRanks(table.allScore, lead);
    for (std::size_t p = 0; p < 4; ++p) {
        PolicyFigures& f = figures.seats[p];
        f.matches = 1;
        ++f.ranks[static_cast<std::size_t>(ranks[p] - 1)];
        f.points = rankPoints(ranks[p]);
        f.decisions = timed[p]->decisions;
        f.decisionSeconds = timed[p]->seconds;
    }
    return "";
}

}  // namespace

std::string playArenaMatchOnRules(ArenaMatch& play) {
    RulesOnlySeats seats;
    for (std::size_t p = 0; p < 4; ++p) seats.policies[p] = std::make_unique<BorrowedPolicy>(*play.policies[p]);
    seats.nextDeal = play.deal;
    model::MatchModel match(*GameManager::getInstance());
    match.startMatch(play.firstLead, play.deal(1));
    if (play.started) play.started(match);
    for (int actions = 0; match.waiting() != Waiting::MatchOver; ++actions) {
        if (play.stopRequested && play.stopRequested()) {
            play.stopped = true;
            return "";
        }
        const Action action = nextAction(match, seats);
        if (const std::string refused = match.apply(action); !refused.empty()) {
            return std::string("a policy's ") + model::nameOf(action.kind) + " was refused: " + refused;
        }
        if (const std::string fault = play.applied ? play.applied(match, action) : ""; !fault.empty()) return fault;
        if (actions > 100000) return "the match does not end";
    }
    return "";
}

namespace {

void add(PolicyFigures& to, const PolicyFigures& from) {
    to.matches += from.matches;
    for (std::size_t r = 0; r < 4; ++r) to.ranks[r] += from.ranks[r];
    to.points += from.points;
    to.hands += from.hands;
    to.wins += from.wins;
    to.dealIns += from.dealIns;
    to.riichi += from.riichi;
    to.callHands += from.callHands;
    to.draws += from.draws;
    to.winPoints += from.winPoints;
    to.decisions += from.decisions;
    to.decisionSeconds += from.decisionSeconds;
}

PolicyFigures& figuresOf(ArenaResult& result, const std::string& name) {
    for (PolicyFigures& f : result.policies) {
        if (f.name == name) return f;
    }
    result.policies.push_back(PolicyFigures{});
    result.policies.back().name = name;
    return result.policies.back();
}

}  // namespace

double PolicyFigures::averageRank() const {
    if (matches == 0) return 0;
    return (ranks[0] + 2.0 * ranks[1] + 3.0 * ranks[2] + 4.0 * ranks[3]) / matches;
}

double PolicyFigures::rankError() const {
    if (deals < 2) return 0;
    const double mean = dealRankSum / deals;
    const double variance = std::max(0.0, (dealRankSquares - deals * mean * mean) / (deals - 1));
    return std::sqrt(variance / deals);
}

Enums::PlayerPosition arenaSeat(int policyIndex, int rotation) {
    return static_cast<PlayerPosition>((policyIndex + rotation) % 4);
}

Structs::Deal arenaDeal(std::uint32_t seed, int deal, int hand) {
    services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(matchSeed(dealSeed(seed, deal), hand)));
    return GameManager::shuffleDeal();
}

int rankPoints(int rank) {
    static constexpr std::array<int, 4> kPoints = {90, 45, 0, -135};
    return rank >= 1 && rank <= 4 ? kPoints[static_cast<std::size_t>(rank - 1)] : 0;
}

ArenaResult runArena(const ArenaOptions& options) {
    ArenaResult result;
    const auto started = Clock::now();
    for (const std::string& name : options.policies) figuresOf(result, name);
    // Made before any source goes in: making it deals a wall of its own.
    GameManager::getInstance();
    for (int deal = 1; deal <= options.deals && result.failure.empty() && !result.stopped; ++deal) {
        std::vector<PolicyFigures> dealFigures(result.policies.size());
        for (int rotation = 0; rotation < 4; ++rotation) {
            MatchFigures figures;
            const std::string failure = playMatch(options, deal, rotation, figures, result.stopped);
            if (!failure.empty()) {
                result.failure = failure + " (deal " + std::to_string(deal) + ", play " + std::to_string(rotation + 1) +
                                 ", seed " + std::to_string(options.seed) + ")";
            }
            if (!failure.empty() || result.stopped) break;
            ++result.matches;
            result.hands += figures.hands;
            for (std::size_t p = 0; p < 4; ++p) {
                const auto at = static_cast<std::size_t>(&figuresOf(result, figures.names[p]) - result.policies.data());
                add(dealFigures[at], figures.seats[p]);
            }
        }
        if (!result.failure.empty() || result.stopped) break;
        ++result.deals;
        for (std::size_t i = 0; i < dealFigures.size(); ++i) {
            PolicyFigures& total = result.policies[i];
            add(total, dealFigures[i]);
            const double rank = dealFigures[i].averageRank();
            total.dealRankSum += rank;
            total.dealRankSquares += rank * rank;
            ++total.deals;
        }
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return result;
}

std::string format(const ArenaResult& r) {
    std::ostringstream out;
    out << services::format("deals %d, matches %d (each deal four times, the policies moved one seat each time), "
                            "hands %d, %.1f s\n",
                            r.deals, r.matches, r.hands, r.seconds);
    out << services::format("%-8s %7s %14s %23s %8s %6s %8s %7s %6s %8s %6s %12s\n", "policy", "matches",
                            "avg rank (se)", "1st/2nd/3rd/4th", "points", "win%", "deal-in%", "riichi%", "call%",
                            "avg win", "draw%", "decisions/s");
    for (const PolicyFigures& f : r.policies) {
        const std::string ranks = std::to_string(f.ranks[0]) + "/" + std::to_string(f.ranks[1]) + "/" +
                                  std::to_string(f.ranks[2]) + "/" + std::to_string(f.ranks[3]);
        out << services::format("%-8s %7d %6.3f (%.3f) %23s %8.1f %6.1f %8.1f %7.1f %6.1f %8.0f %6.1f %12.0f\n",
                                f.name.c_str(), f.matches, f.averageRank(), f.rankError(), ranks.c_str(),
                                f.pointsPerMatch(), 100 * f.rate(f.wins), 100 * f.rate(f.dealIns),
                                100 * f.rate(f.riichi), 100 * f.rate(f.callHands), f.averageWin(),
                                100 * f.rate(f.draws), f.decisionsPerSecond());
    }
    if (!r.failure.empty()) out << "broken invariant: " << r.failure << "\n";
    if (r.stopped) out << "stopped before the last deal\n";
    if (!r.policies.empty()) {
        const PolicyFigures& f = r.policies.front();
        out << services::format("arena: %s avg_rank %.3f se %.3f points %.1f win %.1f deal_in %.1f riichi %.1f "
                                "call %.1f avg_win %.0f draw %.1f\n",
                                f.name.c_str(), f.averageRank(), f.rankError(), f.pointsPerMatch(),
                                100 * f.rate(f.wins), 100 * f.rate(f.dealIns), 100 * f.rate(f.riichi),
                                100 * f.rate(f.callHands), f.averageWin(), 100 * f.rate(f.draws));
    }
    return out.str();
}

}  // namespace simulation
