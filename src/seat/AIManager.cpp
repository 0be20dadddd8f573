// The computer seats' discard choice.
#include "seat/AIManager.h"

#include <algorithm>
#include <array>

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

/// Whether the run at start can be taken first, after the triplets when tripletsFirst (a
/// count of three or more loses three). When it cannot, the start changes nothing.
bool runFits(const PiCounts& counts, int start, bool tripletsFirst) {
    for (int i = start; i < start + 3; ++i) {
        const int n = counts[static_cast<size_t>(i)];
        if ((tripletsFirst && n >= 3 ? n - 3 : n) < 1) return false;
    }
    return true;
}

}  // namespace

int AIManager::getThrowPiIndex(const Structs::PlayerData& player) {
    if (player.piList.empty()) return 0;
    PiCounts left{};
    checkCombination(left, player);
    int choice = anyLeft(left) ? getRandomIndex(left) : -1;
    checkTatsuAndToitsu(left);
    // An isolated tile left after pairs and partial runs is thrown first.
    if (anyLeft(left)) choice = getRandomIndex(left);
    return indexOfOrder(player.piList, choice, 0);
}

void AIManager::checkCombination(PiCounts& out, const Structs::PlayerData& player) {
    PiCounts counts = Common::countOrders(player.piList);
    out = counts;
    // Every reading is PiCheckUtil::getCombination from one start tile. Its greedy scans
    // never let one block (a suit, or the honours) touch another, and the start tile only
    // changes its own block, so each block is read once per set order and, per start,
    // only the start's own block again. The size is all that is compared; the leftover
    // tiles are worked out for the reading kept.
    // A block with fewer than three tiles takes no set, and one without three of a kind
    // reads alike in both set orders.
    int shared[2][4] = {};
    int sharedTotal[2] = {};
    PiCounts sharedLeft[2] = {counts, counts};
    bool sameForBothOrders[4];
    for (int b = 0; b < BlockScan::kBlocks; ++b) {
        const int size = BlockScan::sizeOf(b);
        int tiles = 0;
        bool tripletPossible = false;
        for (int i = BlockScan::baseOf(b); i < BlockScan::baseOf(b) + size; ++i) {
            tiles += counts[static_cast<size_t>(i)];
            tripletPossible |= counts[static_cast<size_t>(i)] >= 3;
        }
        sameForBothOrders[b] = !tripletPossible;
        if (tiles < 3) continue;
        for (int order = 0; order < 2; ++order) {
            int* block = sharedLeft[order].data() + BlockScan::baseOf(b);
            if (order == 1 && !tripletPossible) {
                std::copy_n(sharedLeft[0].begin() + BlockScan::baseOf(b), size, block);
                shared[1][b] = shared[0][b];
            } else {
                shared[order][b] = blockSets(block, b, order == 1, -1);
            }
            sharedTotal[order] += shared[order][b];
        }
    }
    // Runs before triplets first, then triplets before runs; on equal size the later wins.
    int best = -1;
    int bestOrder = -1;
    int bestStart = -1;
    bool bestMoved = false;  // the start's run changed its block
    int movedSets[kEast];       // sets of the start's block with the start's run first, runs first
    for (int order = 0; order < 2; ++order) {
        for (int start = 0; start < kPiKinds; ++start) {
            if (counts[static_cast<size_t>(start)] < 1) continue;
            const int own = BlockScan::blockOf(start);
            int size = sharedTotal[order];
            const bool moved =
                own < BlockScan::kHonourBlock && start % kSuitSize <= BlockScan::kLastRunStart &&
                runFits(counts, start, order == 1);
            if (moved) {
                int sets = 0;
                if (order == 1 && sameForBothOrders[own]) {
                    sets = movedSets[start];
                } else {
                    int w[kSuitSize];
                    std::copy_n(counts.begin() + BlockScan::baseOf(own), kSuitSize, w);
                    sets = blockSets(w, own, order == 1, start);
                    if (order == 0) movedSets[start] = sets;
                }
                size += sets - shared[order][own];
            }
            if (size >= best) {
                best = size;
                bestOrder = order;
                bestStart = start;
                bestMoved = moved;
            }
        }
    }
    if (bestStart < 0) return;
    out = sharedLeft[bestOrder];
    if (bestMoved) {
        const int own = BlockScan::blockOf(bestStart);
        std::copy_n(counts.begin() + BlockScan::baseOf(own), kSuitSize, out.begin() + BlockScan::baseOf(own));
        blockSets(out.data() + BlockScan::baseOf(own), own, bestOrder == 1, bestStart);
    }
}

int AIManager::getRandomIndex(const PiCounts& counts) {
    std::array<int, kPiKinds> honours{};
    std::array<int, kPiKinds> suits{};
    size_t honourCount = 0;
    size_t suitCount = 0;
    for (int i = 0; i < kPiKinds; ++i) {
        if (counts[static_cast<size_t>(i)] < 1) continue;
        if (Common::isJihai(i)) {
            honours[honourCount++] = i;
        } else {
            suits[suitCount++] = i;
        }
    }
    // Each distinct order is equally likely, whatever its count.
    if (honourCount > 0) return honours[services::random32() % honourCount];
    if (suitCount > 0) return suits[services::random32() % suitCount];
    return 0;  // no candidate: callers never ask
}

void AIManager::checkTatsuAndToitsu(PiCounts& counts) {
    for (int i = 0; i < kPiKinds; ++i) {
        auto& c = counts[static_cast<size_t>(i)];
        if (c >= 2) c -= 2;  // a pair is useful, honours too
        if (Common::isJihai(i) || c < 1) continue;
        const int before = c;
        if (i % kSuitSize < kSuitSize - 1 && counts[static_cast<size_t>(i + 1)] >= 1) {  // adjacent: 3-4
            --c;
            --counts[static_cast<size_t>(i + 1)];
            if (before == 1) continue;
        }
        if (i % kSuitSize <= BlockScan::kLastRunStart && counts[static_cast<size_t>(i + 2)] >= 1) {  // with a gap: 3-5
            --c;
            --counts[static_cast<size_t>(i + 2)];
        }
    }
}

int AIManager::getReachThrowPiIndex(const Structs::PlayerData& player) {
    const int last = player.piList.empty() ? 0 : static_cast<int>(player.piList.size()) - 1;
    const Structs::TenpiData* widest = nullptr;
    for (const auto& entry : player.piState.tenpiList) {
        if (widest == nullptr || entry.waitPiList.size() > widest->waitPiList.size()) widest = &entry;
    }
    if (widest == nullptr || widest->throwPiList.empty()) return last;
    return indexOfOrder(player.piList, widest->throwPiList.front(), last);
}
