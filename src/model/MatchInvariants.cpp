#include "model/MatchInvariants.h"

#include <array>
#include <map>
#include <utility>

#include "model/MatchRules.h"
#include "records/HandNotation.h"
#include "table_state/GameManager.h"

namespace MatchInvariants {
namespace {

/// A physical tile kind: its order, and whether it is the red five.
using TileKey = std::pair<int, bool>;

std::string nameOf(const TileKey& key) {
    Structs::PiData pi;
    pi.order = key.first;
    pi.isRed = key.second;
    return HandNotation::name(pi);
}

/// How many tiles of a kind the set holds (one red five per suit, so three plain fives),
/// in the tally's order: the plain tile of an order, then its red one.
constexpr std::array<int, 2 * kPiKinds> kCopies = [] {
    std::array<int, 2 * kPiKinds> copies{};
    for (int i = 0; i < 2 * kPiKinds; ++i) {
        const int order = i / 2;
        const bool five = order < 27 && order % 9 == 4;
        copies[static_cast<std::size_t>(i)] = i % 2 == 1 ? (five ? 1 : 0) : (five ? 3 : 4);
    }
    return copies;
}();

}  // namespace

TableTiles tableTilesOf(const GameManager& table, const std::array<SeatTiles, 4>& seats) {
    TableTiles tiles;
    tiles.liveWall = table.stackPiList;
    tiles.doraIndicators = table.doraList;
    tiles.uraIndicators = table.uraDoraList;
    tiles.rinshanTiles = table.rinshanList;
    tiles.setAside = table.setAsideList;
    tiles.rinshanCount = table.rinshanCount;
    tiles.seats = seats;
    return tiles;
}

void TileTally::addStrange(const std::vector<Structs::PiData>& tiles) {
    for (const auto& pi : tiles) {
        if (static_cast<unsigned>(pi.order) >= static_cast<unsigned>(kPiKinds)) addStrange(pi);
    }
}

void TileTally::addSeat(const std::vector<Structs::PiData>& hand, const std::vector<Structs::SquealData>& melds) {
    add(hand);
    for (const auto& meld : melds) add(meld.piList);
}

void TileTally::addTable(const GameManager& table) {
    add(table.stackPiList);
    add(table.doraList);
    add(table.uraDoraList);
    add(table.rinshanList);
    add(table.setAsideList);
}

std::string TileTally::verdict(const GameManager& table) const {
    return verdict(table.rinshanCount, table.rinshanList.size(), table.doraList.size(), table.uraDoraList.size(),
                   table.setAsideList.size(), table.stackPiList.empty());
}

std::string TileTally::verdict(int rinshanCount, std::size_t rinshanTiles, std::size_t doraIndicators,
                               std::size_t uraIndicators, std::size_t setAside, bool liveWallEmpty) const {
    auto outside = [](const TileKey& key) { return "a tile of order " + std::to_string(key.first) + " is on the table"; };
    if (!strange_.empty() && strange_.begin()->first.first < 0) return outside(strange_.begin()->first);
    // Most tallies are sound: one pass over the plain counts finds that before any key is named.
    int spare = 0;  // negative once any kind is counted more often than the set holds it
    for (std::size_t i = 0; i < kCopies.size(); ++i) spare |= kCopies[i] - seen_[i];
    for (int i = 0; spare < 0 && i < 2 * kPiKinds; ++i) {
        const int count = seen_[static_cast<std::size_t>(i)];
        if (count == 0 || (count == 1 && i % 2 == 0)) continue;  // every plain kind has a copy at least
        const TileKey key{i / 2, i % 2 == 1};
        const int copies = kCopies[static_cast<std::size_t>(i)];
        if (count > copies) {
            return "tile " + nameOf(key) + " is in " + std::to_string(count) + " places, the set has " +
                   std::to_string(copies);
        }
    }
    if (!strange_.empty()) return outside(strange_.begin()->first);
    std::string fault = checkDeadWall(rinshanCount, rinshanTiles, doraIndicators, uraIndicators, setAside, liveWallEmpty);
    if (!fault.empty()) return fault;
    if (total_ != 136) return std::to_string(total_) + " tiles on the table, not 136";
    return "";
}

std::string checkDeadWall(int rinshanCount, std::size_t rinshanTiles, std::size_t doraIndicators,
                          std::size_t uraIndicators, std::size_t setAside, bool liveWallEmpty) {
    if (rinshanCount + static_cast<int>(rinshanTiles) != GameManager::kMaxRinshan) {
        return std::to_string(rinshanCount) + " replacement tiles drawn but " + std::to_string(rinshanTiles) + " left";
    }
    if (doraIndicators != 5 || uraIndicators != 5) {
        return "the dead wall holds " + std::to_string(doraIndicators) + " dora and " + std::to_string(uraIndicators) +
               " ura-dora indicators, not 5 and 5";
    }
    // A kan made once the live wall is empty (on its last tile) has none to set aside.
    const int aside = static_cast<int>(setAside);
    if (aside > rinshanCount || (aside < rinshanCount && !liveWallEmpty)) {
        return std::to_string(rinshanCount) + " replacement tiles drawn but " + std::to_string(setAside) +
               " wall tiles set aside";
    }
    return "";
}

std::string PlaceTally::settle(int place, const Recount& recount, std::size_t size) {
    if (recount.strange_) {
        const Structs::PiData& pi = recount.strangeTile_;
        return std::string(pi.isRed && static_cast<unsigned>(pi.order) < static_cast<unsigned>(kPiKinds) ? "a red tile"
                                                                                                         : "a tile") +
               " of order " + std::to_string(pi.order) + " is on the table";
    }
    if (size > kMaxTiles) return "a place holds " + std::to_string(size) + " tiles";
    Counts& counts = places_[static_cast<std::size_t>(place)];
    for (std::size_t w = 0; w < kWords; ++w) net_[w] += recount.counts_[w] - counts[w];
    counts = recount.counts_;
    sizes_[static_cast<std::size_t>(place)] = size;
    return "";
}

std::string PlaceTally::verdict() {
    std::uint64_t moved = 0;  // nonzero once any kind's count changed
    for (std::uint64_t w : net_) moved |= w;
    if (moved == 0) return "";
    // The words hold each kind's change as a 16-bit lane; a lane below zero borrowed
    // from the next one of its word. No change can come near 2^15 (a place holds at most
    // 136 tiles), so the lanes read back exactly.
    int borrow = 0;
    for (unsigned kind = 0; kind < kKinds; ++kind) {
        if (kind % 4 == 0) borrow = 0;
        int n = static_cast<int>((net_[kind / 4] >> (16 * (kind % 4))) & 0xffffu) + borrow;
        borrow = 0;
        if (n >= 0x8000) {
            n -= 0x10000;
            borrow = 1;
        }
        if (n == 0) continue;
        net_ = {};
        const TileKey key = kind < static_cast<unsigned>(kPiKinds)
                                ? TileKey{static_cast<int>(kind), false}
                                : TileKey{static_cast<int>((kind - kPiKinds) * kSuitSize + 4), true};
        return "tile " + nameOf(key) + ": " + std::to_string(n > 0 ? n : -n) +
               (n > 0 ? " more" : " fewer") + " on the table than at the last check";
    }
    net_ = {};
    return "";
}

std::string checkTiles(const TableTiles& tiles) {
    TileTally tally;
    tally.add(tiles.liveWall);
    tally.add(tiles.doraIndicators);
    tally.add(tiles.uraIndicators);
    tally.add(tiles.rinshanTiles);
    tally.add(tiles.setAside);
    for (const auto& seat : tiles.seats) {
        tally.addSeat(seat.hand, seat.melds);
        for (const auto& river : seat.river) {
            if (!river.called) tally.add(river.pi);
        }
    }
    return tally.verdict(tiles.rinshanCount, tiles.rinshanTiles.size(), tiles.doraIndicators.size(),
                         tiles.uraIndicators.size(), tiles.setAside.size(), tiles.liveWall.empty());
}

std::string checkPoints(const Structs::AllScore& scores, int thousandSticks) {
    const int sum = scores.self.score + scores.right.score + scores.front.score + scores.left.score;
    if (sum + 1000 * thousandSticks == kMatchPoints) return "";
    return "points " + std::to_string(sum) + " plus " + std::to_string(thousandSticks) +
           " riichi sticks make " + std::to_string(sum + 1000 * thousandSticks) + ", not " +
           std::to_string(kMatchPoints);
}

bool isAllowedTransition(int from, int to) {
    using namespace MatchRules;
    if (from == to) return true;
    if (to == Result) return true;  // a win result can open from any state
    switch (from) {
        case LeadSelect: return to == Draw;
        case Draw: return to == Wait || to == Select || to == RyuKyoku;
        case Wait: return to == Draw || to == RyuKyoku || to == Select;
        case Select: return to == Wait || to == Draw || to == RyuKyoku;
        case RyuKyoku: return false;  // only the draw banner moves it on, to Result
        case Result: return to == Wait || to == Draw;
        default: return false;
    }
}

std::string StateWatch::observe(int state) {
    const int from = state_;
    state_ = state;
    if (isAllowedTransition(from, state)) return "";
    return "state " + std::to_string(from) + " -> " + std::to_string(state);
}

}  // namespace MatchInvariants
