// Greedy set removal on count arrays: the building blocks of the hand analysis.
#include "analysis/PiCheckUtil.h"

#include <cstddef>

#include "analysis/BlockScan.h"

namespace {

/// Takes one run i, i+1, i+2 out of counts when all three are there.
bool takeRun(PiCounts& counts, std::vector<int>& runs, int i) {
    if (i < 0 || i + 2 >= kPiKinds) return false;
    if (counts[i] < 1 || counts[i + 1] < 1 || counts[i + 2] < 1) return false;
    --counts[i];
    --counts[i + 1];
    --counts[i + 2];
    runs.push_back(i);
    runs.push_back(i + 1);
    runs.push_back(i + 2);
    return true;
}

}  // namespace

namespace {

/// The block scan over the whole count array: the preferred run (at start) first in the
/// run list, then each suit's runs in suit order; triplets ascending, when withTriplets.
void scanAll(PiCounts& counts, std::vector<int>& triplets, std::vector<int>& runs, bool tripletsFirst, int start,
             bool withTriplets) {
    const size_t preferredAt = runs.size();
    for (int b = 0; b < BlockScan::kBlocks; ++b) {
        const int base = BlockScan::baseOf(b);
        int* c = counts.data() + base;
        int total = 0;
        for (int i = 0; i < BlockScan::sizeOf(b); ++i) total += c[i];
        const int preferred = start >= base && start < base + BlockScan::sizeOf(b) ? start - base : -1;
        BlockScan::scanBlock(
            b, c, total, tripletsFirst, preferred, withTriplets,
            [&](int i, bool isPreferred) {
                const int first = base + i;
                const auto at = isPreferred ? runs.begin() + static_cast<std::ptrdiff_t>(preferredAt) : runs.end();
                runs.insert(at, {first, first + 1, first + 2});
            },
            [&](int i) { triplets.insert(triplets.end(), 3, base + i); });
    }
}

}  // namespace

bool PiCheckUtil::getCombination(PiCounts& counts, std::vector<int>& triplets, std::vector<int>& runs,
                                 bool tripletsFirst, int start) {
    scanAll(counts, triplets, runs, tripletsFirst, start, true);
    return isAllEmpty(counts);
}

// Stopping early once the counts are empty changes nothing (there is nothing left to
// take), so the loops below simply run to the end of their range.
void PiCheckUtil::getMultiPi(PiCounts& counts, std::vector<int>& triplets, int from, int to) {
    if (from < 0) from = 0;
    if (to >= kPiKinds) to = kPiKinds - 1;
    for (int i = from; i <= to; ++i) {
        if (counts[i] >= 3) {
            counts[i] -= 3;
            triplets.push_back(i);
            triplets.push_back(i);
            triplets.push_back(i);
        }
    }
}

void PiCheckUtil::getSerialPi(PiCounts& counts, std::vector<int>& runs, int start) {
    std::vector<int> none;
    scanAll(counts, none, runs, false, start, false);
}

void PiCheckUtil::getSerialPi(PiCounts& counts, std::vector<int>& runs, int from, int to) {
    // The range test comes after each step, so from > to still tries i = from once.
    int i = from;
    do {
        if (!takeRun(counts, runs, i)) ++i;  // a run taken leaves i in place: identical runs
    } while (i <= to && i + 2 < kPiKinds);
}

bool PiCheckUtil::isAllEmpty(const PiCounts& counts) {
    for (int c : counts) {
        if (c != 0) return false;
    }
    return true;
}
