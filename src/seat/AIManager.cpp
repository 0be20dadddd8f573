// The computer seats' discard choice.
#include "seat/AIManager.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "analysis/BlockScan.h"
#include "records/Common.h"
#include "services/Random.h"

namespace {

/// The index of the first hand tile of that order, or fallback.
int indexOfOrder(const std::vector<Structs::PiData>& tiles, int order, int fallback) {
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i].order == order) return static_cast<int>(i);
    }
    return fallback;
}

bool anyLeft(const PiCounts& counts) {
    for (int c : counts) {
        if (c >= 1) return true;
    }
    return false;
}

/// The greedy sets of one block, as PiCheckUtil::getCombination takes them there: c holds
/// the block's counts and loses the tiles taken; start is the reading's start tile when
/// it lies in this block, else -1. Returns how many sets were taken.
int blockSets(int* c, int block, bool tripletsFirst, int start) {
    int total = 0;
    for (int i = 0; i < BlockScan::sizeOf(block); ++i) total += c[i];
    const int preferred = start >= 0 ? start - BlockScan::baseOf(block) : -1;
    int sets = 0;
    BlockScan::scanBlock(
        block, c, total, tripletsFirst, preferred, true, [&](int, bool) { ++sets; }, [&](int) { ++sets; });
    return sets;
}

}  // namespace

int AIManager::getThrowPiIndex(const Structs::PlayerData& player) { return getThrowPiIndex(player.piList); }

namespace {

/// What the greedy readings make of one suit, by set order (0 runs first, 1 triplets
/// first): the sets it takes with no start tile, and of its start tiles (those it holds)
/// the last that takes the most sets, with how many more than no start (a start whose
/// run cannot go first takes the same as none). A suit's readings depend on its nine
/// counts alone, and the same suits come back turn after turn, so they are kept in a
/// table by their counts; a place of the table another suit needs is read again.
struct SuitReading {
    static constexpr std::int8_t kNoStart = -128;  ///< bestGain of a suit that holds no tile
    std::uint32_t key = 0;  ///< the suit's BlockScan::keyOf; 0 for none yet
    std::int8_t sets[2];
    std::int8_t bestGain[2];
    std::int8_t bestStart[2];  ///< within the suit
    bool bestMoved[2];         ///< the best start's run goes first
    std::uint32_t left[2];       ///< the tiles left with no start, 3 bits an order
    std::uint32_t leftMoved[2];  ///< the tiles left with the best start's run first, when it goes first
    bool packed = true;          ///< left and leftMoved hold them (every count is at most 7)
    /// Bit i: face i of the suit is left over, in left / leftMoved; and still left after
    /// the pairs and partial runs are taken out of them too.
    std::uint16_t held[2], heldMoved[2], spare[2], spareMoved[2];
};

/// Nine counts of at most 7 in 3 bits each, and back.
std::uint32_t packSuit(const int* c) {
    std::uint32_t packed = 0;
    for (int i = 0; i < kSuitSize; ++i) packed |= static_cast<std::uint32_t>(c[i]) << (3 * i);
    return packed;
}

void unpackSuit(std::uint32_t packed, int* c) {
    for (int i = 0; i < kSuitSize; ++i) c[i] = static_cast<int>((packed >> (3 * i)) & 7u);
}

/// The pairs and partial runs (3-4, then 3-5) taken out of one suit's nine counts, face by
/// face from the lowest, as the easy choice takes them.
void pairsAndPartialRuns(int* suit) {
    for (int f = 0; f < kSuitSize; ++f) {
        int& c = suit[f];
        if (c >= 2) c -= 2;  // a pair is useful
        if (c < 1) continue;
        const int before = c;
        if (f < kSuitSize - 1 && suit[f + 1] >= 1) {  // adjacent: 3-4
            --c;
            --suit[f + 1];
            if (before == 1) continue;
        }
        if (f <= BlockScan::kLastRunStart && suit[f + 2] >= 1) {  // with a gap: 3-5
            --c;
            --suit[f + 2];
        }
    }
}

/// Bit i for each of the n counts that is at least one.
std::uint16_t heldMask(const int* c, int n) {
    std::uint16_t mask = 0;
    for (int i = 0; i < n; ++i) mask = static_cast<std::uint16_t>(mask | (c[i] >= 1 ? 1u << i : 0u));
    return mask;
}

/// held and spare of a packed leftover.
void masksOf(std::uint32_t packed, std::uint16_t& held, std::uint16_t& spare) {
    int c[kSuitSize];
    unpackSuit(packed, c);
    held = heldMask(c, kSuitSize);
    pairsAndPartialRuns(c);
    spare = heldMask(c, kSuitSize);
}

SuitReading readSuit(const int* c, int block) {
    SuitReading reading;
    for (int i = 0; i < kSuitSize; ++i) reading.packed = reading.packed && static_cast<unsigned>(c[i]) <= 7u;
    for (int order = 0; order < 2; ++order) {
        const bool tripletsFirst = order == 1;
        int w[kSuitSize];
        std::copy_n(c, kSuitSize, w);
        const int none = blockSets(w, block, tripletsFirst, -1);
        reading.sets[order] = static_cast<std::int8_t>(none);
        reading.left[order] = packSuit(w);
        reading.leftMoved[order] = reading.left[order];
        int bestGain = SuitReading::kNoStart;
        for (int start = 0; start < kSuitSize; ++start) {
            if (c[start] < 1) continue;
            bool moved = start <= BlockScan::kLastRunStart;
            for (int i = start; moved && i < start + 3; ++i) moved = (tripletsFirst && c[i] >= 3 ? c[i] - 3 : c[i]) >= 1;
            int gain = 0;
            if (moved) {
                std::copy_n(c, kSuitSize, w);
                gain = blockSets(w, block, tripletsFirst, BlockScan::baseOf(block) + start) - none;
            }
            if (gain >= bestGain) {
                bestGain = gain;
                reading.bestStart[order] = static_cast<std::int8_t>(start);
                reading.bestMoved[order] = moved;
                reading.leftMoved[order] = moved ? packSuit(w) : reading.left[order];
            }
        }
        reading.bestGain[order] = static_cast<std::int8_t>(bestGain);
        masksOf(reading.left[order], reading.held[order], reading.spare[order]);
        if (reading.leftMoved[order] == reading.left[order]) {  // the same leftover, the same masks
            reading.heldMoved[order] = reading.held[order];
            reading.spareMoved[order] = reading.spare[order];
        } else {
            masksOf(reading.leftMoved[order], reading.heldMoved[order], reading.spareMoved[order]);
        }
    }
    return reading;
}

SuitReading suitReading(const int* c, int block) {
    const std::uint32_t key = BlockScan::keyOf<kSuitSize>(c);
    if (key == 0) return readSuit(c, block);
    thread_local BlockScan::KeyedTable<SuitReading> table;
    return table.of(key, [&] { return readSuit(c, block); });
}

}  // namespace

void AIManager::checkCombination(PiCounts& out, const Structs::PlayerData& player) {
    checkCombination(out, player.piList);
}

namespace {

/// The reading the easy choice keeps for a hand's counts: each suit's kept reading, the
/// honours left after their triplets, and the set order and start tile of the reading.
struct Choice {
    SuitReading suits[BlockScan::kHonourBlock];
    int honours[BlockScan::kHonourOrders];
    int order = -1;
    int start = -1;  ///< -1: no reading (no tile)
    bool moved = false;

    /// The start's run goes first in block b.
    bool movedIn(int b) const { return moved && b == BlockScan::blockOf(start); }
};

Choice choose(const PiCounts& counts) {
    // Every reading is PiCheckUtil::getCombination from one start tile, in two set orders
    // (runs first, then triplets first); the largest is kept, on equal size the later.
    // Its greedy scans never let one block (a suit, or the honours) touch another, and
    // the start tile only changes its own block, so a reading's size is the sets of
    // every block with no start, plus what the start's run first gains in its own block.
    Choice choice;
    SuitReading* suits = choice.suits;
    for (int b = 0; b < BlockScan::kHonourBlock; ++b) suits[b] = suitReading(counts.data() + BlockScan::baseOf(b), b);
    std::copy_n(counts.begin() + kEast, BlockScan::kHonourOrders, choice.honours);
    const int honourSets = blockSets(choice.honours, BlockScan::kHonourBlock, false, -1);  // triplets alone, either order
    int lastHonour = -1;  // honour starts gain nothing
    for (int i = kEast; i < kPiKinds; ++i) {
        if (counts[static_cast<size_t>(i)] >= 1) lastHonour = i;
    }
    int best = -1;
    for (int order = 0; order < 2; ++order) {
        int size = honourSets;
        for (int b = 0; b < BlockScan::kHonourBlock; ++b) size += suits[b].sets[order];
        // The starts in order: the last of the largest gain.
        int gain = SuitReading::kNoStart, start = -1;
        bool moved = false;
        for (int b = 0; b < BlockScan::kHonourBlock; ++b) {
            if (suits[b].bestGain[order] == SuitReading::kNoStart || suits[b].bestGain[order] < gain) continue;
            gain = suits[b].bestGain[order];
            start = BlockScan::baseOf(b) + suits[b].bestStart[order];
            moved = suits[b].bestMoved[order];
        }
        if (lastHonour >= 0 && 0 >= gain) {
            gain = 0;
            start = lastHonour;
            moved = false;
        }
        if (start >= 0 && size + gain >= best) {
            best = size + gain;
            choice.order = order;
            choice.start = start;
            choice.moved = moved;
        }
    }
    return choice;
}

/// How many faces a block's mask holds (nine bits at most). A table: without a popcount
/// instruction on the target, std::popcount is a library call.
constexpr std::array<std::uint8_t, 512> kFaceCounts = [] {
    std::array<std::uint8_t, 512> counts{};
    for (std::size_t m = 1; m < counts.size(); ++m) counts[m] = static_cast<std::uint8_t>(counts[m >> 1] + (m & 1u));
    return counts;
}();

int faceCount(unsigned mask) { return kFaceCounts[mask & 511u]; }

/// The n-th set bit of mask (n below its count), from the lowest.
int nthBit(unsigned mask, int n) {
    for (; n > 0; --n) mask &= mask - 1;
    return std::countr_zero(mask);
}

/// getRandomIndex on counts given as a mask of the faces held in each block.
int pickHeld(const std::uint16_t (&held)[BlockScan::kBlocks]) {
    const unsigned honours = held[BlockScan::kHonourBlock];
    if (honours != 0) {
        const auto n = static_cast<unsigned>(faceCount(honours));
        return kEast + nthBit(honours, static_cast<int>(services::random32() % n));
    }
    unsigned total = 0;
    for (int b = 0; b < BlockScan::kHonourBlock; ++b) total += static_cast<unsigned>(faceCount(held[b]));
    auto r = static_cast<int>(services::random32() % total);
    for (int b = 0;; ++b) {
        const int n = faceCount(held[b]);
        if (r < n) return BlockScan::baseOf(b) + nthBit(held[b], r);
        r -= n;
    }
}

}  // namespace

int AIManager::getThrowPiIndex(const std::vector<Structs::PiData>& hand) {
    if (hand.empty()) return 0;
    const PiCounts counts = Common::countOrders(hand);
    const Choice kept = choose(counts);
    bool packed = kept.start >= 0;
    for (const SuitReading& suit : kept.suits) packed = packed && suit.packed;
    if (!packed) {
        PiCounts left{};
        checkCombination(left, hand);
        int choice = anyLeft(left) ? getRandomIndex(left) : -1;
        checkTatsuAndToitsu(left);
        // An isolated tile left after pairs and partial runs is thrown first.
        if (anyLeft(left)) choice = getRandomIndex(left);
        return indexOfOrder(hand, choice, 0);
    }
    // The same two picks on the faces left over, as each suit's reading keeps them.
    std::uint16_t held[BlockScan::kBlocks], spare[BlockScan::kBlocks];
    for (int b = 0; b < BlockScan::kHonourBlock; ++b) {
        const SuitReading& suit = kept.suits[b];
        const bool moved = kept.movedIn(b);
        held[b] = moved ? suit.heldMoved[kept.order] : suit.held[kept.order];
        spare[b] = moved ? suit.spareMoved[kept.order] : suit.spare[kept.order];
    }
    // The honours left after their triplets, and what is left of them after their pairs
    // too (a pair of honours is useful): one tile, or three or four less the pair.
    unsigned heldHonours = 0, spareHonours = 0;
#pragma GCC unroll 7
    for (int i = 0; i < BlockScan::kHonourOrders; ++i) {
        const int c = kept.honours[i];
        heldHonours |= c >= 1 ? 1u << i : 0u;
        spareHonours |= c == 1 || c >= 3 ? 1u << i : 0u;
    }
    held[BlockScan::kHonourBlock] = static_cast<std::uint16_t>(heldHonours);
    spare[BlockScan::kHonourBlock] = static_cast<std::uint16_t>(spareHonours);
    const auto any = [](const std::uint16_t (&masks)[BlockScan::kBlocks]) {
        return (masks[0] | masks[1] | masks[2] | masks[3]) != 0;
    };
    int choice = any(held) ? pickHeld(held) : -1;
    // An isolated tile left after pairs and partial runs is thrown first.
    if (any(spare)) choice = pickHeld(spare);
    return indexOfOrder(hand, choice, 0);
}

void AIManager::checkCombination(PiCounts& out, const std::vector<Structs::PiData>& hand) {
    const PiCounts counts = Common::countOrders(hand);
    out = counts;
    const Choice kept = choose(counts);
    if (kept.start < 0) return;
    // The leftover of the reading kept: every block in its set order, the start's own
    // block with the start's run first when it goes first (each suit's from its reading).
    for (int b = 0; b < BlockScan::kHonourBlock; ++b) {
        const SuitReading& suit = kept.suits[b];
        int* c = out.data() + BlockScan::baseOf(b);
        if (suit.packed) {
            unpackSuit(kept.movedIn(b) ? suit.leftMoved[kept.order] : suit.left[kept.order], c);
        } else {
            blockSets(c, b, kept.order == 1, kept.movedIn(b) ? kept.start : -1);
        }
    }
    std::copy_n(kept.honours, BlockScan::kHonourOrders, out.begin() + kEast);
}

int AIManager::getRandomIndex(const PiCounts& counts) {
    // Each distinct order is equally likely, whatever its count; honours before suits.
    int held[kPiKinds];  // only the first `count` are read
    size_t count = 0;
    for (int i = kEast; i < kPiKinds; ++i) {
        if (counts[static_cast<size_t>(i)] >= 1) held[count++] = i;
    }
    if (count == 0) {
        for (int i = 0; i < kEast; ++i) {
            if (counts[static_cast<size_t>(i)] >= 1) held[count++] = i;
        }
    }
    if (count > 0) return held[services::random32() % count];
    return 0;  // no candidate: callers never ask
}

void AIManager::checkTatsuAndToitsu(PiCounts& counts) {
    for (int base = 0; base < kEast; base += kSuitSize) pairsAndPartialRuns(counts.data() + base);
    for (int i = kEast; i < kPiKinds; ++i) {
        if (counts[static_cast<size_t>(i)] >= 2) counts[static_cast<size_t>(i)] -= 2;  // honours too
    }
}

int AIManager::getReachThrowPiIndex(const Structs::PlayerData& player) {
    return getReachThrowPiIndex(player.piList, player.piState.tenpiList);
}

int AIManager::getReachThrowPiIndex(const std::vector<Structs::PiData>& hand,
                                    const std::vector<Structs::TenpiData>& tenpiList) {
    const int last = hand.empty() ? 0 : static_cast<int>(hand.size()) - 1;
    const Structs::TenpiData* widest = nullptr;
    for (const auto& entry : tenpiList) {
        if (widest == nullptr || entry.waitPiList.size() > widest->waitPiList.size()) widest = &entry;
    }
    if (widest == nullptr || widest->throwPiList.empty()) return last;
    return indexOfOrder(hand, widest->throwPiList.front(), last);
}
