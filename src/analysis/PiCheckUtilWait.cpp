// Wait shapes: what the at most three tiles left over by a greedy reading wait on, and
// the waits of the two closed special hands read straight off the counts.
#include <algorithm>

#include "analysis/PiCheckUtil.h"
#include "records/Common.h"

namespace {

using Structs::TenpiData;
using Enums::WaitType;

/// The face number 1..9 of a suit tile.
constexpr int face(int order) { return order % 9 + 1; }

int occurrences(const std::vector<int>& tiles, int order) {
    return static_cast<int>(std::count(tiles.begin(), tiles.end(), order));
}

bool contains(const std::vector<int>& tiles, int order) {
    return std::find(tiles.begin(), tiles.end(), order) != tiles.end();
}

void record(std::vector<TenpiData>& tenpi, WaitType type, std::vector<int> wait, std::vector<int> throwList) {
    Common::addUniqueValue(tenpi, TenpiData{type, std::move(wait), std::move(throwList)});
}

/// The thirteen orphans, in the order their waits are listed.
constexpr int kKokushiOrders[13] = {0, 8, 9, 17, 18, 26, 27, 28, 29, 30, 31, 32, 33};

bool isKokushiOrder(int order) { return Common::isYaochu(order); }

}  // namespace

bool PiCheckUtil::isWait(const std::vector<int>& tiles, std::vector<TenpiData>& tenpi) {
    bool found = false;
    for (const int v : tiles) {
        // Every shape is tried for every tile: one remainder can hold several waits.
        found |= isWaitShabo(tiles, v, tenpi);
        found |= isWaitPenchan(tiles, v, tenpi);
        found |= isWaitRyanmen(tiles, v, tenpi);
        found |= isWaitKanchan(tiles, v, tenpi);
    }
    return found;
}

bool PiCheckUtil::isWaitShabo(const std::vector<int>& tiles, int v, std::vector<TenpiData>& tenpi) {
    if (occurrences(tiles, v) != 2) return false;
    record(tenpi, WaitType::Shabo, {v}, getThrowPiList(tiles, v, v));
    return true;
}

bool PiCheckUtil::isWaitPenchan(const std::vector<int>& tiles, int v, std::vector<TenpiData>& tenpi) {
    if (Common::isJihai(v)) return false;
    if (face(v) == 9 && contains(tiles, v - 1)) {
        record(tenpi, WaitType::Penchan, {v - 2}, getThrowPiList(tiles, v, v - 1));
        return true;
    }
    if (face(v) == 1 && contains(tiles, v + 1)) {
        record(tenpi, WaitType::Penchan, {v + 2}, getThrowPiList(tiles, v, v + 1));
        return true;
    }
    return false;
}

bool PiCheckUtil::isWaitRyanmen(const std::vector<int>& tiles, int v, std::vector<TenpiData>& tenpi) {
    if (Common::isYaochu(v)) return false;
    for (const int l : tiles) {
        // 1-2 and 8-9 are edge shapes; the penchan check has them.
        if ((face(v) == 2 && l == v - 1) || (face(v) == 8 && l == v + 1)) return false;
        if (l == v + 1) {
            record(tenpi, WaitType::Ryanmen, {v - 1, v + 2}, getThrowPiList(tiles, v, l));
            return true;
        }
        if (l == v - 1) {
            record(tenpi, WaitType::Ryanmen, {v + 1, v - 2}, getThrowPiList(tiles, v, l));
            return true;
        }
    }
    return false;
}

bool PiCheckUtil::isWaitKanchan(const std::vector<int>& tiles, int v, std::vector<TenpiData>& tenpi) {
    if (Common::isJihai(v)) return false;
    const int f = face(v);
    for (const int l : tiles) {
        if (f >= 8 && l == v - 2) {
            record(tenpi, WaitType::Kanchan, {v - 1}, getThrowPiList(tiles, v, v - 2));
            return true;
        }
        if (f >= 3 && f <= 7 && l == v + 2) {
            record(tenpi, WaitType::Kanchan, {v + 1}, getThrowPiList(tiles, v, l));
            return true;
        }
        if (f >= 3 && f <= 7 && l == v - 2) {
            record(tenpi, WaitType::Kanchan, {v - 1}, getThrowPiList(tiles, v, l));
            return true;
        }
        if (f <= 2 && l == v + 2) {
            record(tenpi, WaitType::Kanchan, {v + 1}, getThrowPiList(tiles, v, v + 2));
            return true;
        }
    }
    return false;
}

std::vector<int> PiCheckUtil::getThrowPiList(const std::vector<int>& tiles, int a, int b) {
    if (a != b) {
        // A shape tile that is doubled: throw one of the two and keep the shape.
        if (occurrences(tiles, a) == 2) return {a};
        if (occurrences(tiles, b) == 2) return {b};
    }
    std::vector<int> rest;
    for (const int t : tiles) {
        if (t != a && t != b) rest.push_back(t);
    }
    return rest;
}

bool PiCheckUtil::isWaitSpecialRole(const PiCounts& counts, std::vector<TenpiData>& tenpi) {
    if (isWaitKokushiMuso(counts, tenpi)) return true;
    return isWaitChitoitsu(counts, tenpi);
}

bool PiCheckUtil::isWaitKokushiMuso(const PiCounts& counts, std::vector<TenpiData>& tenpi) {
    int kinds = 0;
    int pairs = 0;
    for (const int order : kKokushiOrders) {
        if (counts[order] > 0) ++kinds;
        if (counts[order] > 1) ++pairs;
    }
    if (!(kinds == 13 || (kinds == 12 && pairs > 0))) return false;

    TenpiData entry;
    for (int t = 0; t < kPiKinds; ++t) {
        if (!isKokushiOrder(t)) {
            if (counts[t] > 0) entry.throwPiList.push_back(t);
        } else if (counts[t] == 3) {
            entry.throwPiList.push_back(t);
        } else if (counts[t] > 1 && pairs >= 2) {
            entry.throwPiList.push_back(t);  // two pairs: either may give up a tile
        } else if (counts[t] == 0) {
            entry.waitPiList.push_back(t);
        }
    }
    if (entry.waitPiList.empty()) entry.waitPiList.assign(std::begin(kKokushiOrders), std::end(kKokushiOrders));
    tenpi.push_back(std::move(entry));
    return true;
}

bool PiCheckUtil::isWaitChitoitsu(const PiCounts& counts, std::vector<TenpiData>& tenpi) {
    int odd[2] = {};
    int oddCount = 0;
    for (int order = 0; order < kPiKinds; ++order) {
        if (counts[order] <= 0 || counts[order] == 2) continue;
        if (oddCount == 2) return false;
        odd[oddCount++] = order;
    }
    if (oddCount != 2) return false;
    const int x = odd[0];
    const int y = odd[1];
    // Four of a kind is never two pairs here, so a hand holding four of the other
    // tile could never be completed on it: that is no wait.
    if (counts[x] == 4 || counts[y] == 4) return false;
    if (counts[x] == 3 && counts[y] == 3) return false;
    if (counts[x] != 3 && counts[y] != 3) {
        tenpi.push_back(TenpiData{WaitType::Tanki, {x}, {y}});
        tenpi.push_back(TenpiData{WaitType::Tanki, {y}, {x}});
        return true;
    }
    const int triple = counts[x] == 3 ? x : y;
    const int single = triple == x ? y : x;
    tenpi.push_back(TenpiData{WaitType::Tanki, {single}, {triple}});
    return true;
}
