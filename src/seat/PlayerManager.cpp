// The analysis of a hand: greedy readings, waits, and the best-scoring reading.
#include "seat/PlayerManager.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

#include "analysis/BlockScan.h"
#include "analysis/PiCheckUtil.h"
#include "analysis/Shanten.h"
#include "records/Common.h"
#include "scoring/HandScore.h"
#include "scoring/RoleManager.h"

namespace {

/// Working lists reused by every attempt, so the inner attempts allocate nothing once
/// the buffers have grown (the analysis runs at every draw on the main thread).
struct Scratch {
    std::vector<int> triplets;
    std::vector<int> runs;
    std::vector<int> head;
    std::vector<int> rest;
    std::vector<int> pairCandidates;

    Scratch() {
        triplets.reserve(12);
        runs.reserve(12);
        head.reserve(2);
        rest.reserve(14);
        pairCandidates.reserve(8);
    }
};

Scratch& scratch() {
    thread_local Scratch instance;
    return instance;
}

/// The sets a reading must hold for the seat's declared melds: a triplet of the face of
/// every pon or kan, and the run of every chi (from its lowest tile, whatever order its
/// tiles were written in). A reading that breaks a meld into other sets is no reading.
class MeldSets {
public:
    explicit MeldSets(const std::vector<Structs::SquealData>& melds) {
        for (const auto& meld : melds) {
            if (meld.piList.size() < 3 || count_ == kMaxMelds) continue;
            Set set;
            set.isRun = meld.squealType == Structs::SquealType::Ti;
            set.first = set.isRun ? std::min({meld.piList[0].order, meld.piList[1].order, meld.piList[2].order})
                                  : meld.piList[0].order;
            if (set.first < 0 || set.first >= kPiKinds) continue;
            // Two chis of one run need that run twice.
            for (int i = 0; i < count_; ++i) set.copies += sets_[i].isRun == set.isRun && sets_[i].first == set.first;
            sets_[count_++] = set;
        }
    }

    /// The seat has melds to hold.
    bool any() const { return count_ > 0; }

    /// Sets given as runs and triplets, three orders per set.
    bool heldBy(const std::vector<int>& runs, const std::vector<int>& triplets) const {
        for (int m = 0; m < count_; ++m) {
            const Set& set = sets_[m];
            const std::vector<int>& list = set.isRun ? runs : triplets;
            int found = 0;
            for (size_t i = 0; i + 2 < list.size(); i += 3) found += list[i] == set.first;
            if (found <= set.copies) return false;
        }
        return true;
    }

    /// Sets counted by a callback: found(first, isRun) is how many sets of that kind start at first.
    template <typename Found>
    bool heldBy(Found found) const {
        for (int m = 0; m < count_; ++m) {
            if (found(sets_[m].first, sets_[m].isRun) <= sets_[m].copies) return false;
        }
        return true;
    }

private:
    struct Set {
        int first = 0;
        bool isRun = false;
        int copies = 0;  ///< earlier melds of the same set
    };
    static constexpr int kMaxMelds = 4;
    Set sets_[kMaxMelds];
    int count_ = 0;
};

/// The readings of one analysis already packed, so a reading found again by another
/// attempt is not packed and scored a second time. Identical pair, runs and triplets
/// with the same wait, melds and seat always give an identical reading, and the best
/// reading is only replaced on strictly more points, so skipping repeats changes nothing.
class SeenReadings {
public:
    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};

    /// True when the reading of this key was new (and is now remembered).
    bool insert(std::uint64_t key) {
        if (key == kNoKey) return true;  // too many sets to key: always packed
        for (int i = 0; i < size_; ++i) {
            if (keys_[i] == key) return false;
        }
        if (size_ < kCapacity) keys_[size_++] = key;
        return true;
    }

    /// The key of a reading: 6 bits for the pair, then 7 bits per set (6 for its first
    /// order, 1 for its kind), runs first as in the reading, and the number of sets on top.
    class Key {
    public:
        explicit Key(int pair) : key_(static_cast<std::uint64_t>(pair)) {}
        void run(int first) { add(static_cast<std::uint64_t>(first)); }
        void triplet(int order) { add(static_cast<std::uint64_t>(order) | 64u); }
        std::uint64_t value() const { return sets_ > kMaxSets ? kNoKey : key_ | (static_cast<std::uint64_t>(sets_) << 60); }

    private:
        void add(std::uint64_t set) {
            if (++sets_ <= kMaxSets) key_ |= set << (6 + 7 * (sets_ - 1));
        }
        std::uint64_t key_;
        int sets_ = 0;
    };

private:
    static constexpr int kMaxSets = 7;
    static constexpr int kCapacity = 160;
    std::uint64_t keys_[kCapacity];  // only the first size_ are ever read
    int size_ = 0;
};

/// The wait shapes the winning tile (the newest of the hand) can stand in within one
/// reading: as an end of a run (two-sided, or the edge when it is the 3 of 1-2-3 or the
/// 7 of 7-8-9), a run's middle tile (closed), a triplet (pair-to-triplet) or the pair
/// (single). Melds never hold it. Each shape is listed once: the sets of the reading in
/// its order, then its pair.
struct Placements {
    Enums::WaitType types[5];
    int count = 0;

    void add(Enums::WaitType type) {
        for (int i = 0; i < count; ++i) {
            if (types[i] == type) return;
        }
        types[count++] = type;
    }
};

Placements placementsOf(int won, const std::vector<int>& head, const std::vector<int>& runs,
                        const std::vector<int>& triplets, const std::vector<Structs::SquealData>& melds) {
    Placements p;
    if (won < 0 || won >= kPiKinds) return p;
    for (size_t i = 0; i + 2 < runs.size(); i += 3) {
        const int first = runs[i];
        if (won < first || won > first + 2) continue;
        // A run that is a chi holds the tile only when the reading has that run once more.
        int chis = 0;
        for (const auto& meld : melds) {
            if (meld.squealType != Structs::SquealType::Ti || meld.piList.size() < 3) continue;
            chis += std::min({meld.piList[0].order, meld.piList[1].order, meld.piList[2].order}) == first;
        }
        int held = 0;
        for (size_t k = 0; k + 2 < runs.size(); k += 3) held += runs[k] == first;
        if (held <= chis) continue;
        const int place = won - first;
        const int number = first % kSuitSize;  // 0 for a run from the one
        if (place == 1) {
            p.add(Enums::WaitType::Kanchan);
        } else if ((place == 2 && number == 0) || (place == 0 && number == 6)) {
            p.add(Enums::WaitType::Penchan);
        } else {
            p.add(Enums::WaitType::Ryanmen);
        }
    }
    for (size_t i = 0; i + 2 < triplets.size(); i += 3) {
        if (triplets[i] != won) continue;
        const bool isMeld = std::any_of(melds.begin(), melds.end(), [&](const Structs::SquealData& meld) {
            return meld.squealType != Structs::SquealType::Ti && !meld.piList.empty() && meld.piList[0].order == won;
        });
        if (!isMeld) p.add(Enums::WaitType::Shabo);
    }
    if (!head.empty() && head[0] == won) p.add(Enums::WaitType::Tanki);
    return p;
}

/// Scores every reading as it is found, in the order found, and keeps the best. Each
/// place the winning tile can stand in a reading is a candidate of its own, scored in
/// full; the candidates of a reading follow each other in the order placementsOf lists
/// them. That is the choice made by scoring the whole list afterwards: strictly more
/// points replaces the best, so ties keep the earlier candidate and one worth 0 is never
/// taken. The record a reading is packed into is kept between analyses, so packing
/// allocates nothing once its lists have grown.
class BestReading {
public:
    BestReading(Structs::PiStateData& result, const Structs::PlayerData& player, bool isTsumo,
                PlayerManager::WinningReading* keep)
        : result_(result),
          player_(player),
          won_(player.piList.empty() ? -1 : player.piList.back().order),
          isTsumo_(isTsumo),
          keep_(keep) {}

    /// A reading packed elsewhere (seven pairs, thirteen orphans), scored on its own wait type.
    void offer(const Structs::CombinationData& combo) { score(combo, combo.waitType); }

    void offer(const std::vector<int>& head, const std::vector<int>& runs, const std::vector<int>& triplets) {
        const Placements places = placementsOf(won_, head, runs, triplets, player_.squealList);
        Structs::CombinationData& record = packed();
        if (places.count == 0) {  // no winning tile to place: scored without a wait
            pack(record, head, runs, triplets, Enums::WaitType::None);
            score(record, Enums::WaitType::None);
            return;
        }
        // The yaku read the wait only for pinfu (a closed hand of runs) and, on a ron, for
        // the triplet the discard completes; otherwise one packing serves every place.
        const bool pinfuShape = triplets.empty() && player_.squealList.empty();
        Enums::WaitType packedAs = places.types[0];
        pack(record, head, runs, triplets, packedAs);
        for (int i = 0; i < places.count; ++i) {
            const Enums::WaitType wait = places.types[i];
            const bool pinfuDiffers =
                pinfuShape && (wait == Enums::WaitType::Ryanmen) != (packedAs == Enums::WaitType::Ryanmen);
            const bool ronTripletDiffers =
                !isTsumo_ && (wait == Enums::WaitType::Shabo) != (packedAs == Enums::WaitType::Shabo);
            if (pinfuDiffers || ronTripletDiffers) {
                pack(record, head, runs, triplets, wait);
                packedAs = wait;
            }
            score(record, wait);
        }
    }

private:
    static Structs::CombinationData& packed() {
        thread_local Structs::CombinationData record;
        return record;
    }

    void pack(Structs::CombinationData& record, const std::vector<int>& head, const std::vector<int>& runs,
              const std::vector<int>& triplets, Enums::WaitType wait) {
        RoleManager::fillData(record, head, runs, triplets, wait, player_.squealList, isTsumo_, player_, dora_);
    }

    void score(const Structs::CombinationData& combo, Enums::WaitType wait) {
        const auto scored = HandScore::getScore(combo, wait, combo.point, player_.position, player_, isTsumo_);
        if (scored.score <= best_) return;
        result_.roleList = combo.roleList;
        result_.score = scored.score;
        result_.point = scored.point;
        result_.mark = scored.mark;
        best_ = scored.score;
        if (keep_ != nullptr) {
            keep_->combination = combo;
            keep_->combination.waitType = wait;
            keep_->waitType = wait;
        }
    }

    Structs::PiStateData& result_;
    const Structs::PlayerData& player_;
    int won_;  // the order of the winning tile, -1 for none
    bool isTsumo_;
    PlayerManager::WinningReading* keep_;  // also keeps the best reading itself, when asked
    int best_ = 0;
    RoleManager::DoraMemo dora_;  // the seat's dora, counted once for all its readings
};

/// What one analysis has already worked out, so that work repeated by a later attempt
/// is skipped. Every skip leaves the analysis's result exactly as it would have been:
/// a repeated attempt or remainder appends only readings and waits that are already
/// listed (waits go through addUniqueValue, which drops an identical entry), and the
/// hand state is the highest result any attempt reached, which the first run counted.
struct Memo {
    SeenReadings readings;
    /// A no-pair attempt whose preferred run cannot be taken (or changes nothing, see
    /// plainTakesRunFirst) is the same attempt for every centre tile; by set order (0
    /// triplets first, 1 runs first).
    bool plainDone[2] = {false, false};

    /// The hand is known to end complete, so no wait can reach the answer (a complete
    /// hand carries no wait list, and its state is 2 whatever any attempt returns).
    bool skipWaits = false;

    /// The remainders already handed to the wait shapes, with their answers.
    bool knownRemainder(std::uint32_t key, bool* isWait) const {
        for (int i = 0; i < remainders; ++i) {
            if (remainderKeys[i] == key) {
                *isWait = remainderWaits[i];
                return true;
            }
        }
        return false;
    }
    void rememberRemainder(std::uint32_t key, bool isWait) {
        if (remainders == kRemainders) return;
        remainderKeys[remainders] = key;
        remainderWaits[remainders] = isWait;
        ++remainders;
    }

    static constexpr int kRemainders = 64;
    std::uint32_t remainderKeys[kRemainders];  // only the first `remainders` are ever read
    bool remainderWaits[kRemainders];
    int remainders = 0;
};

/// checkTenpai on an ascending remainder given as tiles, answering a remainder seen
/// before in this analysis from the memo.
bool waitOf(const int* tiles, int n, std::vector<Structs::TenpiData>& tenpi, Memo& memo) {
    if (memo.skipWaits || n >= 4) return false;  // four or more tiles never wait
    // Up to three orders, 6 bits each (order + 1, so that a missing tile is 0).
    std::uint32_t key = 0;
    for (int k = 0; k < n; ++k) key |= static_cast<std::uint32_t>(tiles[k] + 1) << (6 * k);
    bool isWait = false;
    if (memo.knownRemainder(key, &isWait)) return isWait;
    isWait = PiCheckUtil::isWait(tiles, static_cast<size_t>(n), tenpi);
    memo.rememberRemainder(key, isWait);
    return isWait;
}

/// Whether getSerialPi's preferred run at a can be taken, after the triplets when
/// tripletsFirst (a count of three or more loses three); preferred is a's place in its
/// suit (-1 for an honour).
bool preferredRunFits(const PiCounts& c, int a, int preferred, bool tripletsFirst) {
    if (preferred < 0 || preferred > 6) return false;
    for (int i = a; i < a + 3; ++i) {
        const int n = c[static_cast<size_t>(i)];
        if ((tripletsFirst && n >= 3 ? n - 3 : n) < 1) return false;
    }
    return true;
}

/// The four greedy attempts centred on a, exactly as checkAlignedPi describes them.
int alignedAttempts(const PiCounts& counts, int a, std::vector<Structs::CombinationData>& combos,
                    std::vector<Structs::TenpiData>& tenpi, Enums::WaitType waitType,
                    const std::vector<Structs::SquealData>& melds, bool isTsumo, const Structs::PlayerData& player) {
    if (a < 0 || a >= kPiKinds) return 0;
    Scratch& s = scratch();
    const auto addReading = [&]() {
        combos.push_back(RoleManager::getData(s.head, s.runs, s.triplets, waitType, melds, isTsumo, player));
    };
    const auto sets = [&](PiCounts& w, bool tripletsFirst) {
        return PiCheckUtil::getCombination(w, s.triplets, s.runs, tripletsFirst, a);
    };
    const MeldSets meldSets(melds);

    int result = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int setOrder = 0; setOrder < 2; ++setOrder) {
            PiCounts w = counts;
            s.head.clear();
            s.triplets.clear();
            s.runs.clear();
            const bool tripletsFirst = setOrder == 0;
            if (pass == 0) {
                // The pair first.
                if (w[a] < 2) continue;
                w[a] -= 2;
                s.head.push_back(a);
                s.head.push_back(a);
                const bool empty = sets(w, tripletsFirst);
                if (!meldSets.heldBy(s.runs, s.triplets)) continue;  // it broke a meld
                if (empty) {
                    addReading();
                    result = 2;
                } else if (result != 2 && PlayerManager::checkTenpai(w, tenpi)) {
                    result = 1;
                }
                continue;
            }
            // No pair taken first: sets, then look at what is left.
            if (w[a] < 1) continue;
            sets(w, tripletsFirst);
            if (!meldSets.heldBy(s.runs, s.triplets)) continue;  // it broke a meld
            s.rest.clear();
            s.pairCandidates.clear();
            for (int q = 0; q < kPiKinds; ++q) {
                while (w[q] > 0) {
                    if (w[q] > 1) s.pairCandidates.push_back(q);
                    s.rest.push_back(q);
                    --w[q];
                }
            }
            if (s.rest.size() == 2) {
                const int x = s.rest[0];
                const int y = s.rest[1];
                if (x == y) {
                    s.head.push_back(x);
                    s.head.push_back(y);
                    addReading();
                    result = 2;
                } else if (result != 2) {
                    // Two singles: discard either and wait on the other.
                    Common::addUniqueValue(tenpi, Structs::TenpiData{Enums::WaitType::Tanki, {x, y}, {x, y}});
                    result = 1;
                }
            } else if (!s.pairCandidates.empty() && s.pairCandidates.size() <= 2) {
                for (int r : s.pairCandidates) {
                    // Take one pair of r out of the rest (two pairs when r has four tiles).
                    PiCounts c{};
                    for (int t : s.rest) {
                        if (c[t] == 1 && t == r) {
                            c[t] = 0;
                        } else {
                            c[t] += 1;
                        }
                    }
                    if (PlayerManager::checkTenpai(c, tenpi) && result != 2) result = 1;
                }
            }
        }
    }
    return result;
}

// --- Block-wise attempts ----------------------------------------------------------------
//
// The greedy attempts never let one suit touch another: triplets are taken order by
// order, runs suit by suit, and the one preferred run lies in the centre tile's suit.
// So an attempt differs from the same attempt without pair and preferred run only in
// the centre tile's own block (a suit, or the honours). The analysis works the four
// blocks out once per set order and, per attempt, redoes only that block. The lists it
// builds are the ones the plain attempt builds: the preferred run first, then each
// suit's runs in suit order, triplets ascending.

/// The greedy sets of one block: a suit (nine orders) or the honours (seven, triplets only).
struct BlockSets {
    int base = 0;
    int size = 0;
    std::array<int, 5> runs;        // first orders of the scanned runs, in the order found
    int runCount = 0;
    std::array<int, 5> triplets;    // orders, ascending
    int tripletCount = 0;
    int preferred = -1;             // first order of the preferred run, when it was taken
    std::array<int, kSuitSize> left;        // tiles left, by order within the block (the first size)
    int leftTotal = 0;
    /// No order of the block could give a triplet: both set orders then read it alike
    /// (runs only lower the counts), so one result serves both.
    bool sameForBothOrders = false;
};

/// What the hand holds in each block, counted once per analysis for every attempt.
struct BlockTotals {
    int tiles[4] = {};
    int tripletOrders[4] = {};  // orders holding three tiles or more
    int residue[4][2] = {};     // tiles modulo 3, as they stand [0] and after a pair [1]

    explicit BlockTotals(const PiCounts& counts) {
        for (int b = 0; b < BlockScan::kBlocks; ++b) {
            const int end = BlockScan::baseOf(b) + BlockScan::sizeOf(b);
            for (int i = BlockScan::baseOf(b); i < end; ++i) {
                const int n = counts[static_cast<size_t>(i)];
                tiles[b] += n;
                tripletOrders[b] += n >= 3;
            }
            residue[b][0] = tiles[b] % 3;
            residue[b][1] = (tiles[b] + 1) % 3;  // tiles - 2, kept non-negative
        }
    }
};

/// blockSets for a suit (kSuit, nine orders, runs and triplets) or the honours (seven
/// orders, triplets only); the fixed sizes let the scans unroll.
template <bool kSuit>
BlockSets blockSetsOf(const PiCounts& counts, const BlockTotals& totals, int base, bool tripletsFirst, int preferred,
                      int pairAt) {
    constexpr int kSize = kSuit ? kSuitSize : BlockScan::kHonourOrders;
    BlockSets r;
    r.base = base;
    r.size = kSize;
    int* c = r.left.data();
    std::copy_n(counts.begin() + base, kSize, c);
    int total = totals.tiles[BlockScan::blockOf(base)];
    int tripletOrders = totals.tripletOrders[BlockScan::blockOf(base)];
    if (pairAt >= 0) {
        const int before = c[pairAt - base];
        c[pairAt - base] -= 2;
        total -= 2;
        if (before >= 3 && before - 2 < 3) --tripletOrders;
    }
    const bool tripletPossible = tripletOrders > 0;
    r.sameForBothOrders = !tripletPossible;
    BlockScan::scan<kSuit>(
        c, total, tripletsFirst, preferred, tripletPossible,
        [&](int i, bool isPreferred) {
            if (isPreferred) {
                r.preferred = base + i;
            } else if (r.runCount < 5) {
                r.runs[static_cast<size_t>(r.runCount++)] = base + i;
            }
        },
        [&](int i) {
            if (r.tripletCount < 5) r.triplets[static_cast<size_t>(r.tripletCount++)] = base + i;
        });
    r.leftTotal = total;
    return r;
}

/// The block starting at base (a suit when base < kEast) after the greedy sets of one
/// attempt; preferred is a run start within the block to try first, or -1; pairAt an
/// order of the block whose pair is taken out first, or -1.
BlockSets blockSets(const PiCounts& counts, const BlockTotals& totals, int base, bool tripletsFirst, int preferred,
                    int pairAt) {
    return base < kEast ? blockSetsOf<true>(counts, totals, base, tripletsFirst, preferred, pairAt)
                     : blockSetsOf<false>(counts, totals, base, tripletsFirst, preferred, pairAt);
}

/// The four blocks of one attempt: the centre tile's own, and the shared ones.
struct AttemptBlocks {
    const BlockSets* block[4];

    int leftTotal() const {
        return block[0]->leftTotal + block[1]->leftTotal + block[2]->leftTotal + block[3]->leftTotal;
    }
    /// The runs and triplets lists of the attempt, three orders per set.
    void lists(std::vector<int>& runs, std::vector<int>& triplets, int preferred) const {
        runs.clear();
        triplets.clear();
        const auto addRun = [&](int i) {
            runs.push_back(i);
            runs.push_back(i + 1);
            runs.push_back(i + 2);
        };
        if (preferred >= 0) addRun(preferred);
        for (const BlockSets* b : block) {
            for (int k = 0; k < b->runCount; ++k) addRun(b->runs[static_cast<size_t>(k)]);
        }
        for (const BlockSets* b : block) {
            for (int k = 0; k < b->tripletCount; ++k) triplets.insert(triplets.end(), 3, b->triplets[static_cast<size_t>(k)]);
        }
    }
    /// The sets of these blocks (and the preferred run) hold every meld's set.
    bool hold(const MeldSets& melds, int preferred) const {
        return melds.heldBy([&](int first, bool isRun) {
            const BlockSets* b = block[BlockScan::blockOf(first)];
            int found = 0;
            if (isRun) {
                found += preferred == first;
                for (int k = 0; k < b->runCount; ++k) found += b->runs[static_cast<size_t>(k)] == first;
            } else {
                for (int k = 0; k < b->tripletCount; ++k) found += b->triplets[static_cast<size_t>(k)] == first;
            }
            return found;
        });
    }
    /// The key of the reading these blocks give with the pair (the same as the lists').
    std::uint64_t key(int pair, int preferred) const {
        SeenReadings::Key key(pair);
        if (preferred >= 0) key.run(preferred);
        for (const BlockSets* b : block) {
            for (int k = 0; k < b->runCount; ++k) key.run(b->runs[static_cast<size_t>(k)]);
        }
        for (const BlockSets* b : block) {
            for (int k = 0; k < b->tripletCount; ++k) key.triplet(b->triplets[static_cast<size_t>(k)]);
        }
        return key.value();
    }
    /// The tiles left, ascending, into out (room for cap); returns how many were written.
    int leftTiles(int* out, int cap) const {
        int n = 0;
        for (const BlockSets* b : block) {
            // Each block's counts add up to its leftTotal, so its scan ends at its last tile.
            for (int i = 0, rest = b->leftTotal; rest > 0 && i < b->size; ++i) {
                const int count = b->left[static_cast<size_t>(i)];
                for (int k = 0; k < count; ++k) {
                    if (n == cap) return n;
                    out[n++] = b->base + i;
                }
                rest -= count;
            }
        }
        return n;
    }
};

/// The attempt without pair and preferred run lists the run at a first of all: no lower
/// suit gives a run, and the scan of a's suit takes a's run first. Taking that run first
/// then changes nothing (runs only lower the counts, so none fits before it afterwards),
/// and the attempt centred on a is the plain one.
bool plainTakesRunFirst(const BlockSets (&shared)[4], int own, int a) {
    if (own >= 3 || shared[own].runCount == 0 || shared[own].runs[0] != a) return false;
    for (int b = 0; b < own; ++b) {
        if (shared[b].runCount > 0) return false;
    }
    return true;
}

/// checkAlignedPi for a hand of at most 14 counted tiles, block by block, with the memo;
/// the readings go straight to best.
int blockAttempts(const PiCounts& counts, const BlockTotals& totals, int a, const BlockSets (&shared)[2][4],
                  const MeldSets& melds, BestReading& best, std::vector<Structs::TenpiData>& tenpi, Memo& memo) {
    Scratch& s = scratch();
    const int own = BlockScan::blockOf(a);
    const int base = BlockScan::baseOf(own);
    const int preferred = own < BlockScan::kHonourBlock ? a - base : -1;
    const auto addReading = [&](const AttemptBlocks& blocks, int pair, int preferredRun) {
        if (!memo.readings.insert(blocks.key(pair, preferredRun))) return;
        s.head.assign(2, pair);
        blocks.lists(s.runs, s.triplets, preferredRun);
        best.offer(s.head, s.runs, s.triplets);
    };

    int result = 0;
    BlockSets mine;
    for (int pass = 0; pass < 2; ++pass) {
        bool mineValid = false;
        for (int setOrder = 0; setOrder < 2; ++setOrder) {
            const bool tripletsFirst = setOrder == 0;
            if (counts[static_cast<size_t>(a)] < (pass == 0 ? 2 : 1)) continue;
            if (pass == 1 &&
                (!preferredRunFits(counts, a, preferred, tripletsFirst) || plainTakesRunFirst(shared[setOrder], own, a))) {
                if (memo.plainDone[setOrder]) continue;
                memo.plainDone[setOrder] = true;
            }
            // The other blocks' tiles stay whatever happens in this one. An attempt can
            // only read a hand when it leaves no tile after a pair, or the two tiles of a
            // pass-1 pair, and only wait when it leaves at most three (after a pair) or
            // seven (before one), so beyond that it would find nothing and is not worked
            // out. Sets take three tiles each, so this block keeps at least its tile count
            // modulo 3 (after the pair), and exactly that many more modulo 3.
            AttemptBlocks blocks{{&shared[setOrder][0], &shared[setOrder][1], &shared[setOrder][2],
                                  &shared[setOrder][3]}};
            const int othersLeft = blocks.leftTotal() - shared[setOrder][own].leftTotal;
            const int leastLeft = othersLeft + totals.residue[own][pass == 0 ? 1 : 0];
            const int useful = pass == 0 ? (memo.skipWaits ? 0 : 3) : (memo.skipWaits ? 2 : 7);
            if (leastLeft > useful) continue;
            if (memo.skipWaits && pass == 1 && leastLeft != 2) continue;  // a reading needs exactly 2

            // The same pass with the other set order works on the same block tiles.
            if (!(setOrder == 1 && mineValid && mine.sameForBothOrders)) {
                mine = blockSets(counts, totals, base, tripletsFirst, preferred, pass == 0 ? a : -1);
                mineValid = true;
            }
            blocks.block[own] = &mine;
            const int left = othersLeft + mine.leftTotal;
            // An attempt that broke a meld into other sets reads nothing, nor any wait.
            if (melds.any() && !blocks.hold(melds, mine.preferred)) continue;

            if (pass == 0) {
                if (left == 0) {
                    addReading(blocks, a, mine.preferred);
                    result = 2;
                } else if (result != 2 && left <= 3 && !memo.skipWaits) {
                    int tiles[3];
                    const int n = blocks.leftTiles(tiles, 3);
                    if (waitOf(tiles, n, tenpi, memo)) result = 1;
                }
                continue;
            }

            if (left == 2) {
                int two[2];
                blocks.leftTiles(two, 2);
                const int x = two[0];
                const int y = two[1];
                if (x == y) {
                    addReading(blocks, x, mine.preferred);
                    result = 2;
                } else if (result != 2 && !memo.skipWaits) {
                    // Two singles: discard either and wait on the other.
                    const int pair[2] = {x, y};
                    if (!Common::isCoveredValue(tenpi, Enums::WaitType::Tanki, pair, 2, pair, 2)) {
                        tenpi.push_back(Structs::TenpiData{Enums::WaitType::Tanki, {x, y}, {x, y}});
                    }
                    result = 1;
                }
            } else if (left <= 7 && !memo.skipWaits) {
                // Taking one pair (two of a four) out must leave at most three tiles to wait.
                int rest[7];
                const int n = blocks.leftTiles(rest, 7);
                int candidates = 0;
                for (int k = 1; k < n; ++k) candidates += rest[k] == rest[k - 1];
                if (candidates < 1 || candidates > 2) continue;
                for (int first = 0; first < n;) {
                    int last = first;
                    while (last + 1 < n && rest[last + 1] == rest[first]) ++last;
                    const int count = last - first + 1;
                    // One pair out, or two of a four: count % 2 of the order stay. The same
                    // remainder is tried once per pair candidate of the order.
                    for (int k = 1; k < count; ++k) {
                        int tiles[7];
                        int m = 0;
                        for (int t = 0; t < n; ++t) {
                            if (t < first || t > last || t < first + count % 2) tiles[m++] = rest[t];
                        }
                        if (waitOf(tiles, m, tenpi, memo) && result != 2) result = 1;
                    }
                    first = last + 1;
                }
            }
        }
    }
    return result;
}

/// Sets (triplets before runs at the lowest tile left) empty the counts from..end - 1,
/// a range of whole blocks.
bool formsSets(PiCounts& c, int from, int end) {
    int i = from;
    while (i < end && c[static_cast<size_t>(i)] == 0) ++i;
    if (i == end) return true;
    const auto u = static_cast<size_t>(i);
    if (c[u] >= 3) {
        c[u] -= 3;
        const bool ok = formsSets(c, i, end);
        c[u] += 3;
        if (ok) return true;
    }
    if (i < kEast && i % kSuitSize <= BlockScan::kLastRunStart && c[u + 1] > 0 && c[u + 2] > 0) {
        --c[u], --c[u + 1], --c[u + 2];
        const bool ok = formsSets(c, i, end);
        ++c[u], ++c[u + 1], ++c[u + 2];
        if (ok) return true;
    }
    return false;
}

/// The tiles of one block (from..end - 1) are a pair and sets.
bool formsPairAndSets(PiCounts& c, int from, int end) {
    for (int p = from; p < end; ++p) {
        const auto u = static_cast<size_t>(p);
        if (c[u] < 2) continue;
        c[u] -= 2;
        const bool ok = formsSets(c, from, end);
        c[u] += 2;
        if (ok) return true;
    }
    return false;
}

/// The counts are a pair and sets.
bool isCompleteHand(PiCounts c, const BlockTotals& totals) {
    // Sets never leave their block (a suit, or the honours), so the pair's block is the
    // one block whose tile count is 2 more than a multiple of 3, and every other block's
    // count is a multiple of 3 and forms sets on its own.
    int pairBlock = -1;
    for (int b = 0; b < BlockScan::kBlocks; ++b) {
        const int residue = totals.residue[b][0];
        if (residue == 0) continue;
        if (residue == 1 || pairBlock >= 0) return false;
        pairBlock = b;
    }
    if (pairBlock < 0) return false;
    for (int b = 0; b < BlockScan::kBlocks; ++b) {
        if (b != pairBlock && !formsSets(c, BlockScan::baseOf(b), BlockScan::baseOf(b) + BlockScan::sizeOf(b))) return false;
    }
    const int first = BlockScan::baseOf(pairBlock);
    return formsPairAndSets(c, first, first + BlockScan::sizeOf(pairBlock));
}

/// Every reading of counts as a pair and sets, found depth first: at the lowest order
/// with tiles left a triplet is tried before a run. Used only when the greedy attempts
/// miss a complete hand.
class ExhaustiveSearch {
public:
    ExhaustiveSearch(BestReading& best, const MeldSets& melds) : best_(best), melds_(melds) {}

    int run(PiCounts counts) {
        int found = 0;
        for (int p = 0; p < kPiKinds; ++p) {
            if (counts[p] < 2) continue;
            counts[p] -= 2;
            head_ = {p, p};
            runs_.clear();
            triplets_.clear();
            found += search(counts, 0);
            counts[p] += 2;
        }
        return found;
    }

private:
    int search(PiCounts& counts, int from) {
        int i = from;
        while (i < kPiKinds && counts[i] == 0) ++i;
        if (i == kPiKinds) {
            if (!melds_.heldBy(runs_, triplets_)) return 0;  // it broke a meld
            best_.offer(head_, runs_, triplets_);
            return 1;
        }
        int found = 0;
        if (counts[i] >= 3) {
            counts[i] -= 3;
            triplets_.insert(triplets_.end(), {i, i, i});
            found += search(counts, i);
            triplets_.resize(triplets_.size() - 3);
            counts[i] += 3;
        }
        if (i < kEast && i % kSuitSize <= BlockScan::kLastRunStart && counts[i + 1] > 0 && counts[i + 2] > 0) {
            --counts[i];
            --counts[i + 1];
            --counts[i + 2];
            runs_.insert(runs_.end(), {i, i + 1, i + 2});
            found += search(counts, i);
            runs_.resize(runs_.size() - 3);
            ++counts[i];
            ++counts[i + 1];
            ++counts[i + 2];
        }
        return found;
    }

    BestReading& best_;
    const MeldSets& melds_;
    std::vector<int> head_;
    std::vector<int> runs_;
    std::vector<int> triplets_;
};

/// A reading packed by the plain attempts, offered again from its pair and sets so that
/// the winning tile is placed in it as in every other reading.
void offerReading(BestReading& best, const Structs::CombinationData& combo) {
    std::vector<int> runs;
    std::vector<int> triplets;
    for (const auto& set : combo.setList) {
        if (set.size() < 3) continue;
        auto& list = set[0] == set[1] && set[1] == set[2] ? triplets : runs;
        list.insert(list.end(), set.begin(), set.begin() + 3);
    }
    best.offer(combo.headList, runs, triplets);
}

}  // namespace

Structs::PiStateData PlayerManager::getPiState(const Structs::PlayerData& player, bool isTsumo) {
    return analyse(player, isTsumo, nullptr);
}

std::optional<PlayerManager::WinningReading> PlayerManager::getWinningReading(const Structs::PlayerData& player,
                                                                              bool isTsumo) {
    WinningReading reading;
    const Structs::PiStateData state = analyse(player, isTsumo, &reading);
    if (state.handState != 2 || state.roleList.empty()) return std::nullopt;
    return reading;
}

Structs::PiStateData PlayerManager::analyse(const Structs::PlayerData& player, bool isTsumo, WinningReading* keep) {
    Structs::PiStateData result;

    // The 14 counted tiles: the concealed tiles and the first three of every meld.
    PiCounts counts{};
    int total = 0;
    const auto count = [&](const Structs::PiData& pi) {
        if (pi.order >= 0 && pi.order < kPiKinds) {
            ++counts[static_cast<size_t>(pi.order)];
            ++total;
        }
    };
    for (const auto& pi : player.piList) count(pi);
    for (const auto& meld : player.squealList) {
        const size_t n = std::min<size_t>(3, meld.piList.size());
        for (size_t i = 0; i < n; ++i) count(meld.piList[i]);
    }
    // A hand of 14 counted tiles that is neither complete nor tenpai in any form (short
    // of four sets, or of three sets with a pair and a partial set; of seven pairs and of
    // thirteen orphans) gives the greedy attempts nothing to find: every reading they
    // complete or wait with is one of those shapes. Such a hand is not analysed.
    if (total == 14 && !Shanten::atMostTenpai(counts, player.squealList.empty())) return result;

    // A hand of a pair and four sets ends complete: by a greedy reading, or else by the
    // full search below. Knowing it up front spares every wait of the attempts.
    // Readings must hold the melds as sets, so the hand is complete when its concealed
    // tiles are a pair and sets.
    const BlockTotals totals(counts);
    const MeldSets meldSets(player.squealList);
    bool complete = false;
    if (total == 14) {
        if (meldSets.any()) {
            PiCounts concealed{};
            for (const auto& pi : player.piList) {
                if (pi.order >= 0 && pi.order < kPiKinds) ++concealed[static_cast<size_t>(pi.order)];
            }
            complete = isCompleteHand(concealed, BlockTotals(concealed));
        } else {
            complete = isCompleteHand(counts, totals);
        }
    }

    // Every reading is scored as soon as it is found (the special one first).
    BestReading best(result, player, isTsumo, keep);
    // The waits are gathered in a list kept between analyses (most hands wait on nothing,
    // and then nothing is allocated); a tenpai hand's waits are moved into the answer.
    thread_local std::vector<Structs::TenpiData> waits;
    std::vector<Structs::TenpiData>& tenpi = waits;
    tenpi.clear();

    // Seven pairs and thirteen orphans are closed hands only.
    if (player.squealList.empty()) {
        Structs::CombinationData special = RoleManager::getSpecialRoleData(counts, isTsumo, player);
        if (!special.roleList.empty()) {
            // Seven pairs is always won on a single wait; thirteen orphans is scored without one.
            if (!RoleManager::findRole(special.roleList, Enums::Role::KokushiMuso)) special.waitType = Enums::WaitType::Tanki;
            best.offer(special);
            result.handState = 2;
        } else if (PiCheckUtil::isWaitSpecialRole(counts, tenpi)) {
            result.handState = 1;
        }
    }

    Memo memo;
    memo.skipWaits = complete || result.handState == 2;
    // Block by block for every hand the game analyses; a larger count array (never met
    // in play) takes the plain attempts.
    const bool byBlocks = total <= 14;
    if (byBlocks) {
        BlockSets shared[2][4];
        for (int setOrder = 0; setOrder < 2; ++setOrder) {
            for (int b = 0; b < BlockScan::kBlocks; ++b) {
                shared[setOrder][b] = setOrder == 1 && shared[0][b].sameForBothOrders
                                          ? shared[0][b]
                                          : blockSets(counts, totals, BlockScan::baseOf(b), setOrder == 0, -1, -1);
            }
        }
        for (int a = 0; a < kPiKinds; ++a) {
            if (counts[static_cast<size_t>(a)] == 0) continue;  // no attempt runs without a tile at a
            const int r = blockAttempts(counts, totals, a, shared, meldSets, best, tenpi, memo);
            if (r != 0 && result.handState != 2) result.handState = r;
        }
    } else {
        std::vector<Structs::CombinationData> combos;
        for (int a = 0; a < kPiKinds; ++a) {
            const int r = alignedAttempts(counts, a, combos, tenpi, Enums::WaitType::None, player.squealList,
                                          isTsumo, player);
            for (const auto& combo : combos) offerReading(best, combo);
            combos.clear();
            if (r != 0 && result.handState != 2) result.handState = r;
        }
    }

    // The greedy attempts miss a few complete hands (333445556667m66p is 333m 456m
    // 456m 567m 66p but reads as tenpai); a player holding one must still be able to win.
    if (result.handState < 2 && complete) {
        ExhaustiveSearch search(best, meldSets);
        if (search.run(counts) > 0) result.handState = 2;
    }

    if (result.handState == 1) {
        result.tenpiList.assign(std::make_move_iterator(tenpi.begin()), std::make_move_iterator(tenpi.end()));
    }
    return result;
}

int PlayerManager::checkAlignedPi(const PiCounts& counts, int a, std::vector<Structs::CombinationData>& combos,
                                  std::vector<Structs::TenpiData>& tenpi, Enums::WaitType waitType,
                                  const std::vector<Structs::SquealData>& melds, bool isTsumo,
                                  const Structs::PlayerData& player) {
    return alignedAttempts(counts, a, combos, tenpi, waitType, melds, isTsumo, player);
}

bool PlayerManager::checkTenpai(PiCounts& counts, std::vector<Structs::TenpiData>& tenpi) {
    int total = 0;
    for (int c : counts) total += c > 0 ? c : 0;
    if (total >= 4) {
        counts.fill(0);
        return false;
    }
    // A separate buffer from the attempts' lists: checkTenpai is called while they are in use.
    thread_local std::vector<int> tiles;
    tiles.clear();
    for (int q = 0; q < kPiKinds; ++q) {
        for (; counts[static_cast<size_t>(q)] > 0; --counts[static_cast<size_t>(q)]) tiles.push_back(q);
    }
    counts.fill(0);
    return PiCheckUtil::isWait(tiles, tenpi);
}

std::array<PlayerManager::Completion, kPiKinds> PlayerManager::possibleCompletions(PiCounts counts, bool closed) {
    std::array<Completion, kPiKinds> possible{};
    int total = 0;
    for (int c : counts) total += c;
    if (total % 3 != 1 || total > 13) return possible;
    // Sets never leave their block, so adding a tile changes only its own block: the
    // others are read once, as sets alone or as a pair and sets.
    bool sets[BlockScan::kBlocks] = {}, pairAndSets[BlockScan::kBlocks] = {};
    for (int b = 0; b < BlockScan::kBlocks; ++b) {
        const int from = BlockScan::baseOf(b), end = from + BlockScan::sizeOf(b);
        int n = 0;
        for (int i = from; i < end; ++i) n += counts[static_cast<size_t>(i)];
        sets[b] = n % 3 == 0 && formsSets(counts, from, end);
        pairAndSets[b] = n % 3 == 2 && formsPairAndSets(counts, from, end);
    }
    for (int b = 0; b < BlockScan::kBlocks; ++b) {
        // The other blocks: all sets (the pair then goes in b), or one pair and sets.
        int others = 0, pairs = 0;
        for (int o = 0; o < BlockScan::kBlocks; ++o) {
            if (o == b || sets[o]) continue;
            ++others;
            pairs += pairAndSets[o];
        }
        const bool pairInB = others == 0;
        const bool pairElsewhere = others == 1 && pairs == 1;
        if (!pairInB && !pairElsewhere) continue;
        const int from = BlockScan::baseOf(b), end = from + BlockScan::sizeOf(b);
        for (int order = from; order < end; ++order) {
            auto& c = counts[static_cast<size_t>(order)];
            ++c;
            if ((pairInB && formsPairAndSets(counts, from, end)) || (pairElsewhere && formsSets(counts, from, end))) {
                possible[static_cast<size_t>(order)] = Completion::Sure;
            }
            --c;
        }
    }
    if (closed) {
        // Seven pairs: every face but one an even count, and the tile pairs that one.
        // Thirteen orphans: terminals and honours alone, and the tile is one of them.
        int odd = 0, single = 0;
        bool orphans = true;
        for (int order = 0; order < kPiKinds; ++order) {
            const int n = counts[static_cast<size_t>(order)];
            if (n % 2 != 0) ++odd, single = order;
            if (n > 0 && !Common::isYaochu(order)) orphans = false;
        }
        const auto maybe = [&possible](int order) {
            Completion& c = possible[static_cast<size_t>(order)];
            if (c == Completion::No) c = Completion::Maybe;
        };
        if (odd == 1) maybe(single);
        for (int order = 0; order < kPiKinds && orphans; ++order) {
            if (Common::isYaochu(order)) maybe(order);
        }
    }
    return possible;
}
