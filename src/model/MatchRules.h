#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "records/Enums.h"
#include "records/Structs.h"

class GameManager;

// The match flow's own rules, free of scenes and views: what makes a win, a seat's waits
// and furiten, the exhaustive-draw payments and the move to the next hand. The match
// scene calls these; the simulation and the tests call them directly.
namespace MatchRules {

/// The match scene's state value (Game::state).
using MatchState = Enums::MatchState::Value;
using enum Enums::MatchState::Value;

// --- Wins -------------------------------------------------------------------------------

/// A complete hand with at least one yaku besides dora and ura dora: dora alone never wins.
bool isWin(const Structs::PiStateData& state);

/// The analysis of the seat's hand with tile appended as its newest tile (isTsumo: drawn
/// by the seat itself, false for another seat's discard). Pays a ron from this, never from
/// an older analysis.
Structs::PiStateData analyseWith(const Structs::PlayerData& player, const Structs::PiData& tile, bool isTsumo);

/// The seat's record with tile appended and its analysis stored, as a win is handed on
/// to the result and the payments.
Structs::PlayerData withWinningTile(const Structs::PlayerData& player, const Structs::PiData& tile, bool isTsumo);

// --- Riichi -------------------------------------------------------------------------------------

/// Riichi needs at least this many tiles left in the live wall (the declarer must still
/// draw once). Nothing else of the game depends on the wall in this way.
inline constexpr std::size_t kReachWallMinimum = 4;
/// The riichi stick: what the declarer needs and pays.
inline constexpr int kReachStake = 1000;

/// The seat may declare riichi with its next discard (it must be tenpai too): not in
/// riichi, a closed hand, at least kReachWallMinimum tiles in the live wall and the points
/// for the stick.
bool mayDeclareReach(const Structs::PlayerData& player, const GameManager& table);

// --- Waits and furiten ------------------------------------------------------------------------

/// Every tile order that would complete the hand as it stands (13 counted tiles between
/// turns), yaku ignored, ascending. A face whose four tiles the seat holds itself is no
/// wait, since no tile of it can come. Empty when the hand does not count 13.
std::vector<int> getWaits(const Structs::PlayerData& player);

/// The seat is tenpai: some tile would complete its hand as it stands.
bool isTenpai(const Structs::PlayerData& player);

/// A wait of the seat lies in its own river (called tiles included).
bool isRiverFuriten(const std::vector<int>& waits, const std::vector<Structs::PiData>& river);

/// The seat may not win on another seat's discard: it passed a ron and has not discarded
/// since (in riichi: for the rest of the hand), or one of its waits lies in its own river.
/// river is every tile the seat has discarded in this hand, called ones included.
bool isFuriten(const Structs::PlayerData& player, const std::vector<Structs::PiData>& river);

/// The seat passed a win on a discard: furiten until its next discard, in riichi for good.
Structs::PlayerData passRon(Structs::PlayerData player);

/// After the seat's own discard: a pass no longer binds it, unless it is in riichi.
Structs::PlayerData afterOwnDiscard(Structs::PlayerData player);

// --- Exhaustive draw and the next hand -------------------------------------------------------

/// The tenpai payments of an exhaustive draw: 3000 shared by the tenpai seats, paid in
/// equal parts by the others; nothing moves when all four or none are tenpai.
Structs::ScoreFluctuation getRykyokuFluctuation(const std::array<bool, 4>& tenpai);

/// The hand's payments go onto the standings, and the ranks follow from the new points.
void applyPayments(GameManager& table, const Structs::ScoreFluctuation& payments);

/// What happens after a hand.
enum class NextStage {
    KeepDeal,  ///< the dealer keeps the deal: one more honba, same hand number
    PassDeal,  ///< the deal passes: honba cleared, next dealer, next hand number
    EndMatch,  ///< the match is over: the final standings
};

/// Why a match ends.
enum class MatchEnd {
    None,              ///< it goes on
    SeatAtZero,        ///< a seat has 0 points or fewer after the hand
    LastHandPassed,    ///< the deal passes on from East 4
    LastDealerFirst,   ///< the dealer of East 4 keeps the deal ranked first
};

struct NextStageDecision {
    NextStage next = NextStage::PassDeal;
    MatchEnd end = MatchEnd::None;
};

/// The move after a hand. keepDeal: the dealer won, or was tenpai at an exhaustive draw.
/// scores are the standings after the hand's payments (ranks are worked out here from the
/// points, ties sharing a rank); lead is the dealer of the hand, stageNumber its number 1..4.
NextStageDecision decideNextStage(bool keepDeal, const Structs::AllScore& scores, Enums::PlayerPosition lead,
                                  int stageNumber);

/// The table state's part of moving on after a hand: a new wall and one more hand on the
/// hands counter, then for KeepDeal one more honba, for PassDeal the honba cleared, the
/// deal passed on and the next hand number; nothing more when the match ends. (The match
/// scene moves the sticks through the centre panel, which keeps the table state too.)
void applyNextStage(GameManager& table, NextStage next);
/// The same, with the new wall laid out from a given deal.
void applyNextStage(GameManager& table, NextStage next, const Structs::Deal& deal);

/// The dealer keeps the deal after a win: the winner is the dealer.
inline bool keepsDealAfterWin(Enums::PlayerPosition winner, Enums::PlayerPosition lead) { return winner == lead; }

}  // namespace MatchRules
