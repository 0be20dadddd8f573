#pragma once

#include <string>

#include "seat/SeatPolicy.h"

// How efficiently a policy discards, measured the same way by the tests and the
// benchmarks: on seeded random closed hands of 14, how often its discard keeps the lowest
// shanten and the most improving tiles that any discard of the hand would, as the shanten
// function counts them against the tiles the seat can see.
namespace testing_support {

struct DiscardEfficiency {
    int hands = 0;
    int lowestShanten = 0;  ///< hands whose discard kept the lowest shanten
    int mostTiles = 0;      ///< ... and as many improving tiles as the best discard
    std::string firstMiss;  ///< the first hand that missed the lowest shanten, "" for none
};

/// Asks policy for the discard of `hands` random hands (each with one dora indicator and
/// riichi offered where a discard leaves it tenpai) drawn from seed.
DiscardEfficiency measureDiscards(SeatPolicy& policy, unsigned seed, int hands);

}  // namespace testing_support
