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

/// How many tiles of a kind the set holds: one red five per suit, so three plain fives.
int copiesOf(const TileKey& key) {
    const bool five = key.first < 27 && key.first % 9 == 4;
    if (key.second) return five ? 1 : 0;
    return five ? 3 : 4;
}

std::string nameOf(const TileKey& key) {
    Structs::PiData pi;
    pi.order = key.first;
    pi.isRed = key.second;
    return HandNotation::name(pi);
}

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

std::string checkTiles(const TableTiles& tiles) {
    // Counted by kind in a plain array, since the simulation checks after every step; a
    // kind outside the set (never seen in play) is kept apart, in the order it would sort.
    std::array<int, 2 * kPiKinds> seen{};
    std::map<TileKey, int> strange;
    int total = 0;
    auto addTile = [&](const Structs::PiData& pi) {
        ++total;
        if (pi.order >= 0 && pi.order < kPiKinds) {
            ++seen[static_cast<std::size_t>(2 * pi.order + (pi.isRed ? 1 : 0))];
        } else {
            ++strange[{pi.order, pi.isRed}];
        }
    };
    auto add = [&](const std::vector<Structs::PiData>& list) {
        for (const auto& pi : list) addTile(pi);
    };
    add(tiles.liveWall);
    add(tiles.doraIndicators);
    add(tiles.uraIndicators);
    add(tiles.rinshanTiles);
    add(tiles.setAside);
    for (const auto& seat : tiles.seats) {
        add(seat.hand);
        for (const auto& meld : seat.melds) add(meld.piList);
        for (const auto& river : seat.river) {
            if (!river.called) addTile(river.pi);
        }
    }
    auto outside = [](const TileKey& key) { return "a tile of order " + std::to_string(key.first) + " is on the table"; };
    if (!strange.empty() && strange.begin()->first.first < 0) return outside(strange.begin()->first);
    for (int i = 0; i < 2 * kPiKinds; ++i) {
        const int count = seen[static_cast<std::size_t>(i)];
        const TileKey key{i / 2, i % 2 == 1};
        if (count > copiesOf(key)) {
            return "tile " + nameOf(key) + " is in " + std::to_string(count) + " places, the set has " +
                   std::to_string(copiesOf(key));
        }
    }
    if (!strange.empty()) return outside(strange.begin()->first);
    if (tiles.rinshanCount + static_cast<int>(tiles.rinshanTiles.size()) != GameManager::kMaxRinshan) {
        return std::to_string(tiles.rinshanCount) + " replacement tiles drawn but " +
               std::to_string(tiles.rinshanTiles.size()) + " left";
    }
    if (tiles.doraIndicators.size() != 5 || tiles.uraIndicators.size() != 5) {
        return "the dead wall holds " + std::to_string(tiles.doraIndicators.size()) + " dora and " +
               std::to_string(tiles.uraIndicators.size()) + " ura-dora indicators, not 5 and 5";
    }
    // A kan made once the live wall is empty (on its last tile) has none to set aside.
    const int aside = static_cast<int>(tiles.setAside.size());
    if (aside > tiles.rinshanCount || (aside < tiles.rinshanCount && !tiles.liveWall.empty())) {
        return std::to_string(tiles.rinshanCount) + " replacement tiles drawn but " +
               std::to_string(tiles.setAside.size()) + " wall tiles set aside";
    }
    if (total != 136) {
        return std::to_string(total) + " tiles on the table, not 136";
    }
    return "";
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
