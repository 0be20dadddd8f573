#pragma once

#include <optional>

#include "match/MatchLog.h"
#include "model/MatchModel.h"

/// Writes a match's log from the actions applied to its model: the same log, event for
/// event, whoever drives the model (the match scene or the rules-only simulation).
class MatchRecorder {
public:
    explicit MatchRecorder(MatchLog& log) : log_(log) {}

    /// The hand the model has just dealt (after startMatch or a NextHand).
    void handDealt(const model::MatchModel& match);
    /// An action the model has just applied (call only for one it accepted).
    void applied(const model::MatchModel& match, const model::Action& action);

private:
    struct HeldDiscard {
        Enums::PlayerPosition seat = Enums::Self;
        Structs::RiverTile tile;
    };
    /// A discard that declares riichi is written once the declaration stands: as a riichi,
    /// or as a plain discard when a seat wins on it.
    std::optional<HeldDiscard> heldRiichi_;
    MatchLog& log_;
};
