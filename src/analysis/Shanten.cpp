#include "analysis/Shanten.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <vector>

#include "analysis/BlockScan.h"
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

namespace {

/// What atMostTenpai needs of one block: the most sets it makes, what holding the pair,
/// a partial set or both there changes in that (kNone below: not possible), and for the
/// special forms its faces held, pairs, and terminal or honour faces held.
struct BlockSummary {
    uint32_t key = 0;  ///< the block's key plus one, honours marked; 0 for none yet
    int8_t sets = 0;
    int8_t pairGain = 0;
    int8_t partialGain = 0;
    int8_t bothGain = 0;
    int8_t kinds = 0;
    int8_t pairs = 0;
    int8_t orphanKinds = 0;
    bool orphanPair = false;
};

constexpr int kNone = -16;

BlockSummary summarise(int key, bool suit) {
    BlockSummary summary;
    const uint32_t value = blockValue(key, suit);
    int most[2][2] = {{kNone, kNone}, {kNone, kNone}};  // [pair][a partial]
    for (int pair = 0; pair < 2; ++pair) {
        for (int sets = kMaxSets; sets >= 0; --sets) {
            const int stored = partialsPlusOne(value, pair, sets);
            if (stored >= 1 && most[pair][0] == kNone) most[pair][0] = sets;
            if (stored >= 2 && most[pair][1] == kNone) most[pair][1] = sets;
        }
    }
    // No pair and no partial is always possible (every tile left over), so most[0][0] >= 0.
    summary.sets = static_cast<int8_t>(most[0][0]);
    summary.pairGain = static_cast<int8_t>(most[1][0] - most[0][0]);
    summary.partialGain = static_cast<int8_t>(most[0][1] - most[0][0]);
    summary.bothGain = static_cast<int8_t>(most[1][1] - most[0][0]);
    const int size = suit ? kSuitSize : kPiKinds - kEast;
    for (int i = 0, rest = key; i < size; ++i, rest /= 5) {
        const int n = rest % 5;
        const bool orphan = !suit || i == 0 || i == kSuitSize - 1;
        summary.kinds = static_cast<int8_t>(summary.kinds + (n >= 1));
        summary.pairs = static_cast<int8_t>(summary.pairs + (n >= 2));
        if (orphan) {
            summary.orphanKinds = static_cast<int8_t>(summary.orphanKinds + (n >= 1));
            summary.orphanPair = summary.orphanPair || n >= 2;
        }
    }
    return summary;
}

/// The best two of some gains, and the block of the best.
struct TopTwo {
    int best = kNone;
    int second = kNone;
    int at = -1;

    void offer(int gain, int block) {
        if (gain > best) {
            second = best;
            best = gain;
            at = block;
        } else {
            second = std::max(second, gain);
        }
    }
};

BlockScan::KeyedTable<BlockSummary>& summaries() {
    thread_local BlockScan::KeyedTable<BlockSummary> table;
    return table;
}

}  // namespace

bool atMostTenpai(const PiCounts& counts, bool specialForms) {
    const std::uint32_t keys[4] = {BlockScan::keyOf<kSuitSize>(counts.data() + kCharacters),
                                   BlockScan::keyOf<kSuitSize>(counts.data() + kBamboo),
                                   BlockScan::keyOf<kSuitSize>(counts.data() + kCircles),
                                   BlockScan::keyOf<kPiKinds - kEast>(counts.data() + kEast)};
    // No key for a count over four: perhaps, and the caller looks closer.
    if (keys[0] == 0 || keys[1] == 0 || keys[2] == 0 || keys[3] == 0) return true;
    // The summary of a block of that key, the honours' marked apart.
    BlockScan::KeyedTable<BlockSummary>& table = summaries();
    const auto summaryOf = [&table](std::uint32_t key, bool suit) {
        return table.of(key | (suit ? 0u : 1u << 22), [&] { return summarise(static_cast<int>(key) - 1, suit); });
    };
    const BlockSummary blocks[4] = {summaryOf(keys[0], true), summaryOf(keys[1], true), summaryOf(keys[2], true),
                                    summaryOf(keys[3], false)};
    if (specialForms) {
        // sevenPairs and thirteenOrphans, from the blocks.
        int pairs = 0, kinds = 0, orphanKinds = 0;
        bool orphanPair = false;
        for (const BlockSummary& b : blocks) {
            pairs += b.pairs;
            kinds += b.kinds;
            orphanKinds += b.orphanKinds;
            orphanPair = orphanPair || b.orphanPair;
        }
        if (6 - std::min(pairs, 7) + std::max(0, 7 - kinds) <= 0) return true;
        if (13 - orphanKinds - (orphanPair ? 1 : 0) <= 0) return true;
    }
    // The ordinary form is at most tenpai with four sets, or with three sets, a pair and a
    // partial set (8 - 2 * sets - partials - pair <= 0). Each block reaches, by whether it
    // holds the pair and whether it holds a partial set, some most sets; the blocks add up.
    const int plain = blocks[0].sets + blocks[1].sets + blocks[2].sets + blocks[3].sets;
    if (plain >= kMaxSets) return true;
    // The pair and the partial set in one block, or in two: the two best of each gain
    // give the best pair of different blocks.
    int both = kNone;
    TopTwo pair, partial;
    for (int b = 0; b < 4; ++b) {
        both = std::max(both, static_cast<int>(blocks[b].bothGain));
        pair.offer(blocks[b].pairGain, b);
        partial.offer(blocks[b].partialGain, b);
    }
    const int apart = pair.at != partial.at ? pair.best + partial.best
                                            : std::max(pair.best + partial.second, pair.second + partial.best);
    return plain + std::max(both, apart) >= kMaxSets - 1;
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
