#pragma once

#include <array>
#include <string>
#include <vector>

#include "records/Structs.h"

class GameManager;

// Checks the simulation runs after every step of a match: where the 136 tiles are, that
// the points add up, and that the match state moves only along its transition table.
// Each check answers "" when all is well, else one line naming what is wrong.
namespace MatchInvariants {

/// The points of a match: four seats of 25000. Riichi deposits move points onto the
/// table, so the seats' points and the sticks on the table always add up to this.
inline constexpr int kMatchPoints = 100000;

/// One tile of a river; a called tile is shown there but lies in the caller's meld.
struct RiverTile {
    Structs::PiData pi;
    bool called = false;
};

/// Where one seat's tiles are.
struct SeatTiles {
    std::vector<Structs::PiData> hand;
    std::vector<Structs::SquealData> melds;
    std::vector<RiverTile> river;
};

/// Every place a tile can be during a hand.
struct TableTiles {
    std::vector<Structs::PiData> liveWall;
    std::vector<Structs::PiData> doraIndicators;
    std::vector<Structs::PiData> uraIndicators;
    std::vector<Structs::PiData> rinshanTiles;  ///< replacement tiles not yet drawn
    std::vector<Structs::PiData> setAside;      ///< live-wall tiles the kans moved out of play
    int rinshanCount = 0;  ///< replacement tiles drawn
    std::array<SeatTiles, 4> seats;
};

/// The wall and dead wall of the table state, with the seats' tiles.
TableTiles tableTilesOf(const GameManager& table, const std::array<SeatTiles, 4>& seats);

/// Every tile is in exactly one place: no face (a red five apart from the plain ones)
/// more often than the set holds it, and all 136 accounted for, less the live-wall tiles
/// a kan set aside with its replacement draw.
std::string checkTiles(const TableTiles& tiles);

/// The seats' points plus 1000 per riichi stick on the table make the match's points.
std::string checkPoints(const Structs::AllScore& scores, int thousandSticks);

/// The match state may move from one value to the other (staying put is always allowed).
bool isAllowedTransition(int from, int to);

/// Follows the match state step by step and names the first move the table forbids.
class StateWatch {
public:
    explicit StateWatch(int initial) : state_(initial) {}
    /// The state after a step: "" when the move is allowed, else "state 1 -> 5".
    std::string observe(int state);
    int state() const { return state_; }

private:
    int state_;
};

}  // namespace MatchInvariants
