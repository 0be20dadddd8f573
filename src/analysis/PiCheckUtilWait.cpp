// Wait shapes: what the at most three tiles left over by a greedy reading wait on, and
// the waits of the two closed special hands read straight off the counts.
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "analysis/PiCheckUtil.h"
#include "records/Common.h"

namespace {

using Structs::TenpiData;
using Enums::WaitType;

/// The face number 1..9 of a suit tile.
constexpr int face(int order) { return order % 9 + 1; }

/// A remainder as a plain array: the shapes read it without copying it.
struct Tiles {
    const int* data;
    size_t size;

    const int* begin() const { return data; }
    const int* end() const { return data + size; }
};

Tiles tilesOf(const std::vector<int>& tiles) { return Tiles{tiles.data(), tiles.size()}; }

int occurrences(Tiles tiles, int order) { return static_cast<int>(std::count(tiles.begin(), tiles.end(), order)); }

bool contains(Tiles tiles, int order) { return std::find(tiles.begin(), tiles.end(), order) != tiles.end(); }

/// The throw list of one shape, on the stack for any remainder the analysis hands over.
class ThrowList {
public:
    explicit ThrowList(size_t capacity) {
        // Never copied: data_ may point into the object itself.
        if (capacity > kLocal) {
            heap_.resize(capacity);
            data_ = heap_.data();
        }
    }
    ThrowList(const ThrowList&) = delete;
    ThrowList& operator=(const ThrowList&) = delete;

    void push(int order) { data_[size_++] = order; }
    const int* data() const { return data_; }
    size_t size() const { return size_; }

private:
    static constexpr size_t kLocal = 8;
    int local_[kLocal] = {};
    std::vector<int> heap_;
    int* data_ = local_;
    size_t size_ = 0;
};

/// The tiles to discard so that only the shape of a and b remains (see getThrowPiList).
void throwList(Tiles tiles, int a, int b, ThrowList& out) {
    if (a != b) {
        // A shape tile that is doubled: throw one of the two and keep the shape.
        if (occurrences(tiles, a) == 2) {
            out.push(a);
            return;
        }
        if (occurrences(tiles, b) == 2) {
            out.push(b);
            return;
        }
    }
    for (const int t : tiles) {
        if (t != a && t != b) out.push(t);
    }
}

/// Adds the wait, with the throw list of the shape of a and b, unless one already listed
/// covers it; the entry is only built when it is kept.
void record(std::vector<TenpiData>& tenpi, WaitType type, std::initializer_list<int> wait, Tiles tiles, int a,
            int b) {
    ThrowList throws(tiles.size);
    throwList(tiles, a, b, throws);
    if (Common::isCoveredValue(tenpi, type, wait.begin(), wait.size(), throws.data(), throws.size())) return;
    tenpi.push_back(TenpiData{type, std::vector<int>(wait), std::vector<int>(throws.data(), throws.data() + throws.size())});
}

bool shabo(Tiles tiles, int v, std::vector<TenpiData>& tenpi) {
    if (occurrences(tiles, v) != 2) return false;
    record(tenpi, WaitType::Shabo, {v}, tiles, v, v);
    return true;
}

bool penchan(Tiles tiles, int v, std::vector<TenpiData>& tenpi) {
    if (Common::isJihai(v)) return false;
    if (face(v) == 9 && contains(tiles, v - 1)) {
        record(tenpi, WaitType::Penchan, {v - 2}, tiles, v, v - 1);
        return true;
    }
    if (face(v) == 1 && contains(tiles, v + 1)) {
        record(tenpi, WaitType::Penchan, {v + 2}, tiles, v, v + 1);
        return true;
    }
    return false;
}

bool ryanmen(Tiles tiles, int v, std::vector<TenpiData>& tenpi) {
    if (Common::isYaochu(v)) return false;
    for (const int l : tiles) {
        // 1-2 and 8-9 are edge shapes; the penchan check has them.
        if ((face(v) == 2 && l == v - 1) || (face(v) == 8 && l == v + 1)) return false;
        if (l == v + 1) {
            record(tenpi, WaitType::Ryanmen, {v - 1, v + 2}, tiles, v, l);
            return true;
        }
        if (l == v - 1) {
            record(tenpi, WaitType::Ryanmen, {v + 1, v - 2}, tiles, v, l);
            return true;
        }
    }
    return false;
}

bool kanchan(Tiles tiles, int v, std::vector<TenpiData>& tenpi) {
    if (Common::isJihai(v)) return false;
    const int f = face(v);
    for (const int l : tiles) {
        if (f >= 8 && l == v - 2) {
            record(tenpi, WaitType::Kanchan, {v - 1}, tiles, v, v - 2);
            return true;
        }
        if (f >= 3 && f <= 7 && l == v + 2) {
            record(tenpi, WaitType::Kanchan, {v + 1}, tiles, v, l);
            return true;
        }
        if (f >= 3 && f <= 7 && l == v - 2) {
            record(tenpi, WaitType::Kanchan, {v - 1}, tiles, v, l);
            return true;
        }
        if (f <= 2 && l == v + 2) {
            record(tenpi, WaitType::Kanchan, {v + 1}, tiles, v, v + 2);
            return true;
        }
    }
    return false;
}

/// The thirteen orphans, in the order their waits are listed.
constexpr int kKokushiOrders[13] = {kCharacters, kCharacters + 8, kBamboo, kBamboo + 8, kCircles, kCircles + 8,
                                    kEast, kSouth, kWest, kNorth, kWhite, kGreen, kRed};

bool isKokushiOrder(int order) { return Common::isYaochu(order); }

}  // namespace

bool PiCheckUtil::isWait(const std::vector<int>& tiles, std::vector<TenpiData>& tenpi) {
    return isWait(tiles.data(), tiles.size(), tenpi);
}

bool PiCheckUtil::isWait(const int* tiles, size_t count, std::vector<TenpiData>& tenpi) {
    const Tiles t{tiles, count};
    bool found = false;
    for (const int v : t) {
        // Every shape is tried for every tile: one remainder can hold several waits.
        found |= shabo(t, v, tenpi);
        found |= penchan(t, v, tenpi);
        found |= ryanmen(t, v, tenpi);
        found |= kanchan(t, v, tenpi);
    }
    return found;
}

bool PiCheckUtil::isWaitShabo(const std::vector<int>& tiles, int v, std::vector<TenpiData>& tenpi) {
    return shabo(tilesOf(tiles), v, tenpi);
}

bool PiCheckUtil::isWaitPenchan(const std::vector<int>& tiles, int v, std::vector<TenpiData>& tenpi) {
    return penchan(tilesOf(tiles), v, tenpi);
}

bool PiCheckUtil::isWaitRyanmen(const std::vector<int>& tiles, int v, std::vector<TenpiData>& tenpi) {
    return ryanmen(tilesOf(tiles), v, tenpi);
}

bool PiCheckUtil::isWaitKanchan(const std::vector<int>& tiles, int v, std::vector<TenpiData>& tenpi) {
    return kanchan(tilesOf(tiles), v, tenpi);
}

std::vector<int> PiCheckUtil::getThrowPiList(const std::vector<int>& tiles, int a, int b) {
    ThrowList list(tiles.size());
    throwList(tilesOf(tiles), a, b, list);
    return std::vector<int>(list.data(), list.data() + list.size());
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
