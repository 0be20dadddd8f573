#include "analysis/Shanten.h"

#include <algorithm>
#include <atomic>

#include "records/Common.h"

namespace Shanten {
namespace {

// One block (a suit's nine faces or the seven honours) is read as a key in base 5, digit i
// the count of its face i. Its table entry holds, for "a pair taken in this block or not"
// and for each number of sets m (0..4), the most partial sets (pairs, two of a run) that
// go with exactly m sets, capped at 4 since a hand never uses more. Each value takes three
// bits: 0 where that combination cannot be made, else partials + 1. The top bit marks an
// entry as filled. Filling is idempotent, so relaxed atomics make it safe from any thread.
constexpr int kSuitKeys = 1953125;  // 5^9
constexpr int kHonourKeys = 78125;  // 5^7
constexpr uint32_t kFilled = 1u << 31;
constexpr int kMaxSets = 4;
constexpr int kMaxPartials = 4;

std::atomic<uint32_t> suitTable[kSuitKeys];
std::atomic<uint32_t> honourTable[kHonourKeys];

constexpr int kPow5[10] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625, 1953125};

constexpr int shift(int pair, int sets) { return (pair * (kMaxSets + 1) + sets) * 3; }
constexpr int partialsPlusOne(uint32_t value, int pair, int sets) { return (value >> shift(pair, sets)) & 7; }

uint32_t blockValue(int key, bool suit);

uint32_t build(int key, bool suit) {
    if (key == 0) return 1u << shift(0, 0);  // nothing: no pair, no set, no partial
    const int size = suit ? kSuitSize : kPiKinds - kEast;
    int digits[kSuitSize] = {};
    int rest = key;
    for (int i = 0; i < size; ++i) {
        digits[i] = rest % 5;
        rest /= 5;
    }
    int low = 0;
    while (digits[low] == 0) ++low;

    // The lowest face's tiles lie in a group that starts at it, or are left over.
    int best[2][kMaxSets + 1];
    for (auto& row : best) std::fill(std::begin(row), std::end(row), -1);
    const auto take = [&](int sub, int addPair, int addSets, int addPartials) {
        const uint32_t value = blockValue(sub, suit);
        for (int pair = 0; pair + addPair <= 1; ++pair) {
            for (int sets = 0; sets + addSets <= kMaxSets; ++sets) {
                const int stored = partialsPlusOne(value, pair, sets);
                if (stored == 0) continue;
                const int partials = std::min(stored - 1 + addPartials, kMaxPartials);
                int& slot = best[pair + addPair][sets + addSets];
                slot = std::max(slot, partials);
            }
        }
    };
    const int one = kPow5[low];
    take(key - one, 0, 0, 0);  // a tile left over
    if (digits[low] >= 2) {
        take(key - 2 * one, 1, 0, 0);  // the pair of the hand
        take(key - 2 * one, 0, 0, 1);  // a pair waiting for its third tile
    }
    if (digits[low] >= 3) take(key - 3 * one, 0, 1, 0);
    if (suit) {
        const bool next = low + 1 < kSuitSize && digits[low + 1] > 0;
        const bool gap = low + 2 < kSuitSize && digits[low + 2] > 0;
        if (next && gap) take(key - one - kPow5[low + 1] - kPow5[low + 2], 0, 1, 0);
        if (next) take(key - one - kPow5[low + 1], 0, 0, 1);
        if (gap) take(key - one - kPow5[low + 2], 0, 0, 1);
    }

    uint32_t packed = 0;
    for (int pair = 0; pair < 2; ++pair)
        for (int sets = 0; sets <= kMaxSets; ++sets)
            if (best[pair][sets] >= 0) packed |= static_cast<uint32_t>(best[pair][sets] + 1) << shift(pair, sets);
    return packed;
}

uint32_t blockValue(int key, bool suit) {
    std::atomic<uint32_t>& entry = suit ? suitTable[key] : honourTable[key];
    uint32_t value = entry.load(std::memory_order_relaxed);
    if (value & kFilled) return value;
    value = build(key, suit) | kFilled;
    entry.store(value, std::memory_order_relaxed);
    return value;
}

int keyOf(const PiCounts& counts, int base, int size) {
    int key = 0;
    for (int i = size - 1; i >= 0; --i) key = key * 5 + counts[static_cast<size_t>(base + i)];
    return key;
}

}  // namespace

int ordinary(const PiCounts& counts, int melds) {
    // acc[pair][sets]: the most partials so far, -1 where the combination is not reached.
    int acc[2][kMaxSets + 1];
    for (auto& row : acc) std::fill(std::begin(row), std::end(row), -1);
    acc[0][0] = 0;
    for (int block = 0; block < 4; ++block) {
        const bool suit = block < 3;
        const uint32_t value =
            blockValue(keyOf(counts, block * kSuitSize, suit ? kSuitSize : kPiKinds - kEast), suit);
        int next[2][kMaxSets + 1];
        for (auto& row : next) std::fill(std::begin(row), std::end(row), -1);
        for (int pair = 0; pair < 2; ++pair) {
            for (int sets = 0; sets <= kMaxSets; ++sets) {
                if (acc[pair][sets] < 0) continue;
                for (int addPair = 0; pair + addPair <= 1; ++addPair) {
                    for (int addSets = 0; sets + addSets <= kMaxSets; ++addSets) {
                        const int stored = partialsPlusOne(value, addPair, addSets);
                        if (stored == 0) continue;
                        int& slot = next[pair + addPair][sets + addSets];
                        slot = std::max(slot, std::min(acc[pair][sets] + stored - 1, kMaxPartials));
                    }
                }
            }
        }
        std::copy(&next[0][0], &next[0][0] + 2 * (kMaxSets + 1), &acc[0][0]);
    }
    int result = kNoForm;
    for (int pair = 0; pair < 2; ++pair) {
        for (int sets = 0; sets + melds <= kMaxSets; ++sets) {
            if (acc[pair][sets] < 0) continue;
            const int allSets = sets + melds;
            const int partials = std::min(acc[pair][sets], kMaxSets - allSets);
            result = std::min(result, 8 - 2 * allSets - partials - pair);
        }
    }
    return result;
}

int sevenPairs(const PiCounts& counts) {
    int pairs = 0;
    int kinds = 0;
    for (const int n : counts) {
        if (n >= 1) ++kinds;
        if (n >= 2) ++pairs;
    }
    return 6 - std::min(pairs, 7) + std::max(0, 7 - kinds);
}

int thirteenOrphans(const PiCounts& counts) {
    int kinds = 0;
    bool pair = false;
    for (int order = 0; order < kPiKinds; ++order) {
        if (!Common::isYaochu(order) || counts[static_cast<size_t>(order)] == 0) continue;
        ++kinds;
        if (counts[static_cast<size_t>(order)] >= 2) pair = true;
    }
    return 13 - kinds - (pair ? 1 : 0);
}

int of(const PiCounts& counts, int melds) {
    const int plain = ordinary(counts, melds);
    if (melds != 0) return plain;
    return std::min({plain, sevenPairs(counts), thirteenOrphans(counts)});
}

Improvement improvement(const PiCounts& counts, int melds, const PiCounts& unseen) {
    Improvement out;
    out.shanten = of(counts, melds);
    PiCounts more = counts;
    for (int order = 0; order < kPiKinds; ++order) {
        const auto o = static_cast<size_t>(order);
        if (counts[o] >= 4) continue;
        ++more[o];
        if (of(more, melds) < out.shanten) {
            ++out.kinds;
            out.tiles += unseen[o];
            out.mask |= uint64_t{1} << order;
        }
        --more[o];
    }
    return out;
}

}  // namespace Shanten
