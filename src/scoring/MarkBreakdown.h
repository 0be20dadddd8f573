#pragma once

#include <vector>

#include "records/Enums.h"
#include "records/Structs.h"

/// The fu of one reading line by line, as a player counts them, so the result screen can
/// show how the fu came about. Built from the same parts as HandScore::getScore, whose
/// fu it always adds up to. Pure, but for the seat winds read from the table state.
namespace MarkBreakdown {

/// What a line counts.
enum class LineKind {
    Base,        ///< 20, or 30 for a closed hand won on a discard
    Pair,        ///< the pair: 2 for a dragon, East or the seat wind
    Set,         ///< a concealed set of the reading: a run, or a triplet
    Meld,        ///< a declared meld
    Wait,        ///< the wait shape
    Tsumo,       ///< the self-draw: 2, but for a pinfu self-draw
    OpenPinfu,   ///< a 20-fu hand that is not a pinfu self-draw counts 30 (+10)
    SevenPairs,  ///< seven pairs: 25 fu flat
};

struct Line {
    LineKind kind = LineKind::Base;
    int mark = 0;            ///< fu of the line
    std::vector<int> tiles;  ///< the pair, set or meld, as tile orders; empty otherwise
    /// Base: won by self-draw. Set: the triplet was completed by the discard (it counts as
    /// open).
    bool flag = false;
    int squealType = 0;  ///< Meld: its kind (Structs::SquealType)
    Enums::WaitType waitType = Enums::WaitType::None;  ///< Wait: the shape
};

struct Breakdown {
    std::vector<Line> lines;
    int total = 0;    ///< the sum of the lines: HandScore::getScore's fu (before rounding)
    int rounded = 0;  ///< total rounded up to a multiple of 10 (25 stays 25)
};

/// The lines of a reading won on a tile of waitType; arguments as HandScore::getScore.
/// A reading without yaku has no lines and a total of 0.
Breakdown getBreakdown(const Structs::CombinationData& combination, Enums::WaitType waitType,
                       Enums::PlayerPosition position, const Structs::PlayerData& player, bool isTsumo);

}  // namespace MarkBreakdown
