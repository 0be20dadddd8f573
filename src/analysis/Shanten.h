#pragma once

#include <cstdint>

#include "records/Structs.h"

// Exact shanten: how many tiles a hand is away from tenpai (0 tenpai, -1 complete), for
// the ordinary form of four sets and a pair, seven pairs and thirteen orphans. The
// ordinary form reads each suit through a table of its best sets and partial sets,
// filled on first use and kept for the process, so a call is a few table reads and a
// small merge: no allocation, no search. A face held four times reads as a triplet and
// one more tile, as the usual count does: such a hand may count a fifth copy as a wait.
namespace Shanten {

/// The value of a hand that no form fits (too many tiles, or a special form of an open hand).
inline constexpr int kNoForm = 99;

/// Four sets and a pair, of which melds sets are already declared. counts holds the
/// concealed tiles: 3k+1 or 3k+2 of them with k + melds <= 4.
int ordinary(const PiCounts& counts, int melds);
/// Seven distinct pairs (a face held four times is one pair). A closed hand of 13 or 14 tiles.
int sevenPairs(const PiCounts& counts);
/// One of each terminal and honour and a pair of one of them. A closed hand of 13 or 14 tiles.
int thirteenOrphans(const PiCounts& counts);
/// The lowest of the three; the special forms only count for a closed hand (melds == 0).
int of(const PiCounts& counts, int melds);

/// Whether the hand is tenpai or complete in some form: of(counts, 0) <= 0 when
/// specialForms (a closed hand), else ordinary(counts, 0) <= 0. Cheaper than either: it
/// only asks whether four sets, or three sets with a pair and a partial set, can be made.
/// A count over four (no hand holds one) always answers true.
bool atMostTenpai(const PiCounts& counts, bool specialForms);

/// The draws that would lower the shanten of a hand of 3k+1 tiles.
struct Improvement {
    int shanten = kNoForm;  ///< the hand's own shanten
    int kinds = 0;          ///< how many faces improve it
    int tiles = 0;          ///< how many tiles of those faces are still unseen
    uint64_t mask = 0;      ///< bit o set when face o improves it
};
/// Every face whose draw lowers the shanten of counts (3k+1 tiles), with the tiles of each
/// weighed by unseen (4 minus the copies the seat can see). A face the hand holds four
/// times cannot be drawn and never counts.
Improvement improvement(const PiCounts& counts, int melds, const PiCounts& unseen);

}  // namespace Shanten
