#pragma once

#include <cstddef>
#include <vector>

#include "records/Enums.h"
#include "records/Structs.h"

/// Tile-level rules on count arrays and remainders: greedy set removal and wait shapes.
/// Functions taking a PiCounts& change it (it is the caller's working copy); everything
/// else is pure.
class PiCheckUtil {
public:
    // --- Greedy decomposition ------------------------------------------------------

    /// Removes triplets and runs greedily, runs first unless tripletsFirst, a run at
    /// start tried first. True when no tile is left.
    static bool getCombination(PiCounts& counts, std::vector<int>& triplets, std::vector<int>& runs,
                               bool tripletsFirst, int start);
    /// Removes at most one triplet per order over from..to.
    static void getMultiPi(PiCounts& counts, std::vector<int>& triplets, int from, int to);
    /// Removes at most one run at start, then runs greedily in each suit.
    static void getSerialPi(PiCounts& counts, std::vector<int>& runs, int start);
    /// Removes runs starting in from..to, taking identical runs while they fit.
    static void getSerialPi(PiCounts& counts, std::vector<int>& runs, int from, int to);
    /// All 34 counts are zero.
    static bool isAllEmpty(const PiCounts& counts);

    // --- Wait shapes ----------------------------------------------------------------

    /// Whether an ascending remainder of at most three tiles forms a wait; records every
    /// wait found in tenpi.
    static bool isWait(const std::vector<int>& tiles, std::vector<Structs::TenpiData>& tenpi);
    /// The same on count tiles at tiles (the hand analysis keeps its remainders on the stack).
    static bool isWait(const int* tiles, size_t count, std::vector<Structs::TenpiData>& tenpi);
    static bool isWaitShabo(const std::vector<int>& tiles, int v, std::vector<Structs::TenpiData>& tenpi);
    static bool isWaitPenchan(const std::vector<int>& tiles, int v, std::vector<Structs::TenpiData>& tenpi);
    static bool isWaitRyanmen(const std::vector<int>& tiles, int v, std::vector<Structs::TenpiData>& tenpi);
    static bool isWaitKanchan(const std::vector<int>& tiles, int v, std::vector<Structs::TenpiData>& tenpi);
    /// The tiles to discard so that only the shape of a and b remains.
    static std::vector<int> getThrowPiList(const std::vector<int>& tiles, int a, int b);
    /// Thirteen-orphans or seven-pairs tenpai of a closed hand's counts.
    static bool isWaitSpecialRole(const PiCounts& counts, std::vector<Structs::TenpiData>& tenpi);
    static bool isWaitKokushiMuso(const PiCounts& counts, std::vector<Structs::TenpiData>& tenpi);
    static bool isWaitChitoitsu(const PiCounts& counts, std::vector<Structs::TenpiData>& tenpi);
};
