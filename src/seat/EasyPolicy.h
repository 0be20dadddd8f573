#pragma once

#include <string>

#include "seat/SeatPolicy.h"

/// Today's computer seats as one policy: every win it is offered, every kan of its own
/// turn, riichi whenever it may, a call on another seat's discard one time in ten (chi
/// before kan before pon), and AIManager's discards: the widest wait when tenpai, else
/// sets, pairs and partial runs kept and an isolated tile thrown, honours first. Draws its
/// random numbers from the game's source.
class EasyPolicy final : public SeatPolicy {
public:
    Structs::TurnDecision onTurn(const Structs::SeatView& view, const Structs::TurnOptions& options) override;
    Structs::CallDecision onDiscard(const Structs::SeatView& view, const Structs::CallOptions& options) override;
    std::string name() const override { return "easy"; }

    /// A computer seat calls another seat's discard one time in this many.
    static constexpr unsigned kCallOdds = 10;
};
