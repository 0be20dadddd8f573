#pragma once

#include "records/Enums.h"
#include "records/Structs.h"

/// The fu and points of one reading of a complete hand. Pure, but for the dealer and
/// seat winds read from the table state.
class HandScore {
public:
    /// Points, han and fu of one reading.
    struct ScoreResult {
        int score = 0;  ///< points from the point table; 0 when the reading has no yaku
        int point = 0;  ///< the han passed in, unchanged
        int mark = 0;   ///< fu before rounding (25 for seven pairs)
    };

    /// Scores a reading won on a tile of waitType with han total point by seat position.
    static ScoreResult getScore(const Structs::CombinationData& combination, Enums::WaitType waitType, int point,
                                Enums::PlayerPosition position, const Structs::PlayerData& player, bool isTsumo);
    /// Fu of the reading's pair and of its triplets that are not melds (a triplet
    /// completed by a discard scores as a pon).
    static int getMarkFromCombination(const Structs::CombinationData& combination, Enums::PlayerPosition position);
    /// Fu of the seat's melds.
    static int getMarkFromSqueal(const Structs::PlayerData& player);
    /// Fu of a wait shape.
    static int getMarkFromWaitType(Enums::WaitType waitType);
    /// A self-draw's own fu, added to every reading but a pinfu self-draw (seven pairs
    /// keeps its flat 25).
    static constexpr int kTsumoMark = 2;
    /// The reading is a pinfu self-draw: it keeps 20 fu, with no fu for the self-draw.
    static bool isPinfuTsumo(const Structs::CombinationData& combination);
};
