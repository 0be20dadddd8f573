#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/Structs.h"

// The greedy set scan of one block of a count array. The greedy readings never let one
// block touch another: triplets are taken order by order, runs never leave their suit
// and honours make none. So a reading of a whole hand is the scan of each block, and the
// hand analysis, the computer's discard choice and PiCheckUtil::getCombination all read
// hands through this one scan.
namespace BlockScan {

/// The four blocks: characters, bamboo, circles (nine orders each) and the honours.
inline constexpr int kBlocks = 4;
inline constexpr int kHonourBlock = 3;
inline constexpr int kHonourOrders = kPiKinds - kEast;  ///< East .. red dragon
/// A run starts at most at the seventh order of its suit (7-8-9).
inline constexpr int kLastRunStart = kSuitSize - 3;

/// The block of a tile order.
constexpr int blockOf(int order) { return order < kEast ? order / kSuitSize : kHonourBlock; }
/// The first order of a block.
constexpr int baseOf(int block) { return block * kSuitSize; }
/// How many orders a block holds.
constexpr int sizeOf(int block) { return block < kHonourBlock ? kSuitSize : kHonourOrders; }

/// A block's counts c[0..kSize) in base 5 (digit i the count of face i), plus one: the key
/// of what is worked out from that block alone. 0 when a count is over four: such a block
/// has no key.
template <int kSize>
inline std::uint32_t keyOf(const int* c) {
    std::uint32_t key = 0;
    unsigned over = 0;  // a count of 0..4 adds 3..7 here, a count over four sets a bit from 8 up
#pragma GCC unroll 9
    for (int i = kSize - 1; i >= 0; --i) {
        over |= static_cast<unsigned>(c[i]) + 3u;
        key = key * 5 + static_cast<std::uint32_t>(c[i]);
    }
    return over >= 8u ? 0 : key + 1;
}

/// What is worked out from a block's key, kept in a table by the key: the same blocks come
/// back draw after draw. A place another key needs is worked out again, so the table never
/// changes an answer. Entry holds the key it was made for in `key` (0: none yet).
template <typename Entry>
class KeyedTable {
public:
    KeyedTable() : entries_(kSize) {}

    /// The entry of key (not 0), made by make() unless the table holds it.
    template <typename Make>
    const Entry& of(std::uint32_t key, Make&& make) {
        Entry& entry = entries_[(key * 2654435761u) >> 16];
        if (entry.key != key) {
            entry = make();
            entry.key = key;
        }
        return entry;
    }

private:
    static constexpr std::size_t kSize = std::size_t{1} << 16;
    std::vector<Entry> entries_;
};

/// Takes the greedy sets out of one block. c holds the block's counts (c[0] is the block's
/// first order) and total their sum; both lose the tiles taken. Triplets: at most one per
/// order, ascending. Runs (suits only, kSuit): first the preferred run starting at c[preferred]
/// when preferred is 0..kLastRunStart and the run fits, then from the lowest order up, an
/// identical run again while it fits. tripletsFirst takes the triplets before the runs.
/// tripletPossible false skips the triplet scan (the caller knows no order holds three).
/// onRun(i, isPreferred) and onTriplet(i) hear of each set as it is taken, i within the block.
template <bool kSuit, typename OnRun, typename OnTriplet>
inline void scan(int* c, int& total, bool tripletsFirst, int preferred, bool tripletPossible, OnRun&& onRun,
                 OnTriplet&& onTriplet) {
    constexpr int kSize = kSuit ? kSuitSize : kHonourOrders;
    // Every set takes three tiles, so fewer than three left means nothing more to take.
    const auto takeTriplets = [&]() {
        if (!tripletPossible || total < 3) return;
        for (int i = 0; i < kSize; ++i) {
            if (c[i] >= 3) {
                c[i] -= 3;
                total -= 3;
                onTriplet(i);
            }
        }
    };
    const auto takeRuns = [&]() {
        if (!kSuit || total < 3) return;
        if (preferred >= 0 && preferred <= kLastRunStart && c[preferred] >= 1 && c[preferred + 1] >= 1 &&
            c[preferred + 2] >= 1) {
            --c[preferred], --c[preferred + 1], --c[preferred + 2];
            total -= 3;
            onRun(preferred, true);
        }
        for (int i = 0; i <= kLastRunStart && total >= 3;) {
            if (c[i] >= 1 && c[i + 1] >= 1 && c[i + 2] >= 1) {
                --c[i], --c[i + 1], --c[i + 2];  // i stays: identical runs
                total -= 3;
                onRun(i, false);
            } else {
                ++i;
            }
        }
    };
    // One call site each, so both are inlined.
    for (int step = 0; step < 2; ++step) {
        if ((step == 0) == tripletsFirst) {
            takeTriplets();
        } else {
            takeRuns();
        }
    }
}

/// scan for a block given by number: a suit or the honours.
template <typename OnRun, typename OnTriplet>
inline void scanBlock(int block, int* c, int& total, bool tripletsFirst, int preferred, bool tripletPossible,
                      OnRun&& onRun, OnTriplet&& onTriplet) {
    if (block < kHonourBlock) {
        scan<true>(c, total, tripletsFirst, preferred, tripletPossible, onRun, onTriplet);
    } else {
        scan<false>(c, total, tripletsFirst, -1, tripletPossible, onRun, onTriplet);
    }
}

}  // namespace BlockScan
