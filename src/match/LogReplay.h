#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/MatchModel.h"
#include "records/Structs.h"

// A saved match log read back into what the match model replays: for each hand its start
// (dealer, sticks, points), a deal of all 136 tiles and every action in the order the
// model asks for them, passes included. A log shows only the tiles that were dealt, drawn
// or turned; the rest of the deal is filled from the tiles nobody saw. A log another
// program wrote replays the same way, as long as it is a four-player East-only match this
// table can play; a log that does not replay is refused with the hand and step it stops at.

/// One hand of a log, ready to replay.
struct ReplayHand {
    int kyoku = 0;  ///< 0..3: East 1..4
    int honba = 0;
    int sticks = 0;  ///< riichi sticks on the table at the start
    Enums::PlayerPosition lead = Enums::Self;
    Structs::AllScore scores;  ///< at the start, by seat
    Structs::Deal deal;
    /// From the deal to the hand's end: the win or the exhaustive draw is the last.
    std::vector<model::Action> actions;
    /// Replayed by the answers of another table (MatchModel::acceptOtherTablesAnswers).
    bool otherTable = false;
    /// The point changes the log gives for the hand's end, by seat (riichi sticks a win
    /// took included), and each winner's text as the log writes it ("30符2飜2000点").
    Structs::ScoreFluctuation logDeltas;
    std::array<std::string, 4> logWinTexts;
    /// The log's point changes are not what this table pays for the hand.
    bool pointsDiffer = false;
};

struct ReplayLog {
    Enums::PlayerPosition firstLead = Enums::Self;  ///< the seat of the log's player 0
    std::array<std::string, 4> names;               ///< by seat
    std::string title;                              ///< the second title line (date, seed)
    /// Another program's log: replayed by another table's answers to a discard.
    bool otherTable = false;
    std::vector<ReplayHand> hands;
};

struct ReadReplay {
    std::optional<ReplayLog> log;
    std::string error;  ///< "" when log is set
};

/// Reads a log. The player named あなた takes the bottom seat; in a log without one, player
/// 0 does, or in this game's own logs the first player after it with whom every hand
/// replays (this table gives the bottom seat the first claim on a discard). A log of
/// another program is replayed by another table's answers: in turn order from the
/// discarder, more than one ron on a discard. The table state is left as it was.
ReadReplay readReplay(const std::string& json);

/// "東2局 1本場": the hand's name as the table shows it.
std::string handName(const ReplayHand& hand);

/// Sets model (on the table-state singleton) at the start of the hand: its dealer, stage,
/// sticks and points, its deal dealt.
void startHand(model::MatchModel& model, const ReplayHand& hand);

/// Sets model at step `step` of hand `hand` (0-based): the start, then that many actions.
/// "" when done, else why not (no such hand or step, an action refused).
std::string replayTo(model::MatchModel& model, const ReplayLog& log, int hand, int step);
