#pragma once

#include <array>
#include <functional>
#include <memory>

#include "model/MatchModel.h"
#include "seat/SeatPolicy.h"

// One step of a match played on the rules alone: the action the match waits for, asked
// of the seat it waits on. The rules-only simulation and the arena both play this way.
namespace simulation {

/// The seats of one rules-only match: each seat's policy, and the view each last saw
/// (refilled in place for the next decision, so its lists keep their storage).
struct RulesOnlySeats {
    std::array<std::unique_ptr<SeatPolicy>, 4> policies;
    std::array<Structs::SeatView, 4> views;
    /// The deal of a later hand of the match, by its number (2, 3, ...); empty: a new
    /// shuffle from the installed random source.
    std::function<Structs::Deal(int hand)> nextDeal;

    SeatPolicy& policy(Enums::PlayerPosition p) { return *policies[static_cast<std::size_t>(p)]; }
    /// The seat's view of the match as it stands.
    const Structs::SeatView& view(const model::MatchModel& match, Enums::PlayerPosition p);
};

/// The action the match waits for, from the seat it waits on (its policy's decision);
/// the draws, replacement draws, exhaustive draw and next hand need no decision.
model::Action nextAction(const model::MatchModel& match, RulesOnlySeats& seats);

}  // namespace simulation
