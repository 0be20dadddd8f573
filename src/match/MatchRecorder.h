#pragma once

#include "match/MatchLog.h"
#include "model/MatchModel.h"

/// The meld a call or kan made or grew, as it now stands in the caller's record: the
/// newest, or for an added kan its pon grown; null when there is none.
const Structs::SquealData* meldMadeBy(const Structs::PlayerData& player, const model::Action& action);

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
    MatchLog& log_;
};
