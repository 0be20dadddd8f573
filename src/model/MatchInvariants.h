#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "records/Structs.h"

class GameManager;

// Checks the simulation runs after every step of a match: where the 136 tiles are, that
// the points add up, and that the match state moves only along its transition table.
// Each check answers "" when all is well, else one line naming what is wrong.
namespace MatchInvariants {

/// The points of a match: four seats of 25000. Riichi deposits move points onto the
/// table, so the seats' points and the sticks on the table always add up to this.
inline constexpr int kMatchPoints = 100000;

/// One tile of a river; a called tile is shown there but lies in the caller's meld.
struct RiverTile {
    Structs::PiData pi;
    bool called = false;
};

/// Where one seat's tiles are.
struct SeatTiles {
    std::vector<Structs::PiData> hand;
    std::vector<Structs::SquealData> melds;
    std::vector<RiverTile> river;
};

/// Every place a tile can be during a hand.
struct TableTiles {
    std::vector<Structs::PiData> liveWall;
    std::vector<Structs::PiData> doraIndicators;
    std::vector<Structs::PiData> uraIndicators;
    std::vector<Structs::PiData> rinshanTiles;  ///< replacement tiles not yet drawn
    std::vector<Structs::PiData> setAside;      ///< live-wall tiles the kans moved out of play
    int rinshanCount = 0;  ///< replacement tiles drawn
    std::array<SeatTiles, 4> seats;
};

/// The wall and dead wall of the table state, with the seats' tiles.
TableTiles tableTilesOf(const GameManager& table, const std::array<SeatTiles, 4>& seats);

/// Counts tiles by kind as they are found, in a plain array (the simulation checks after
/// every step), and says whether they make the set.
class TileTally {
public:
    void add(const Structs::PiData& pi) {
        ++total_;
        if (static_cast<unsigned>(pi.order) < static_cast<unsigned>(kPiKinds)) {
            ++seen_[static_cast<std::size_t>(2 * pi.order + (pi.isRed ? 1 : 0))];
        } else {
            addStrange(pi);
        }
    }
    void add(const std::vector<Structs::PiData>& tiles) {
        total_ += static_cast<int>(tiles.size());
        bool strange = false;  // the kinds outside the set are counted apart, after the loop
        for (const auto& pi : tiles) {
            if (static_cast<unsigned>(pi.order) < static_cast<unsigned>(kPiKinds)) {
                ++seen_[static_cast<std::size_t>(2 * pi.order + (pi.isRed ? 1 : 0))];
            } else {
                strange = true;
            }
        }
        if (strange) addStrange(tiles);
    }
    /// A seat's concealed tiles and every tile of its melds.
    void addSeat(const std::vector<Structs::PiData>& hand, const std::vector<Structs::SquealData>& melds);
    /// The live wall and the dead wall of the table state (set-aside tiles included).
    void addTable(const GameManager& table);
    /// As checkTiles, for the tiles added (river tiles only where they are not called).
    std::string verdict(int rinshanCount, std::size_t rinshanTiles, std::size_t doraIndicators,
                        std::size_t uraIndicators, std::size_t setAside, bool liveWallEmpty) const;
    /// The same, with the dead wall's counts read from the table state.
    std::string verdict(const GameManager& table) const;

private:
    /// A physical tile kind: its order, and whether it is the red five.
    using TileKey = std::pair<int, bool>;
    void addStrange(const Structs::PiData& pi) { ++strange_[{pi.order, pi.isRed}]; }
    /// The tiles of kinds outside the set among these.
    void addStrange(const std::vector<Structs::PiData>& tiles);
    std::array<int, 2 * kPiKinds> seen_{};
    std::map<TileKey, int> strange_;  ///< kinds outside the set (never seen in play), in sorted order
    int total_ = 0;
};

/// The dead wall's counts: the replacement tiles drawn and left make four, five dora and
/// five ura-dora indicators, and a live-wall tile set aside for every replacement tile
/// drawn (but for a kan made once the live wall was empty). "" when they hold.
std::string checkDeadWall(int rinshanCount, std::size_t rinshanTiles, std::size_t doraIndicators,
                          std::size_t uraIndicators, std::size_t setAside, bool liveWallEmpty);

/// A running tally of the tiles place by place (the walls, and each seat's hand, melds
/// and river), kept between the checks of a match: a check after an action recounts only
/// the places the action touched, and what left one of them must have arrived in another.
/// The places it does not recount are left to the full recount (TileTally) at the hand's end.
class PlaceTally {
public:
    static constexpr int kMaxPlaces = 17;
    /// No place can hold more tiles than the set has.
    static constexpr std::size_t kMaxTiles = 136;
    /// A count for every kind, 16 bits each, four to a word: the 34 faces, then the red
    /// five of each suit. A recount adds one bit shift a tile, and the net change of a set
    /// of places is a handful of word sums.
    static constexpr unsigned kKinds = kPiKinds + 3;
    static constexpr std::size_t kWords = (kKinds + 3) / 4;
    using Counts = std::array<std::uint64_t, kWords>;
    /// The kind of a tile; kKinds for one of no kind (an order outside the set, or a red
    /// tile of a face that has no red one).
    static unsigned kindOf(const Structs::PiData& pi) {
        const auto order = static_cast<unsigned>(pi.order);
        if (order >= static_cast<unsigned>(kPiKinds)) return kKinds;
        if (!pi.isRed) return order;
        return order < static_cast<unsigned>(kEast) && order % kSuitSize == 4 ? kPiKinds + order / kSuitSize : kKinds;
    }

    /// One place's tiles, counted afresh.
    class Recount {
    public:
        void add(const Structs::PiData& pi) {
            const unsigned kind = kindOf(pi);
            if (kind < kKinds) {
                counts_[kind / 4] += std::uint64_t{1} << (16 * (kind % 4));
            } else if (!strange_) {
                strange_ = true;
                strangeTile_ = pi;
            }
        }
        void add(const std::vector<Structs::PiData>& tiles) {
            for (const auto& pi : tiles) add(pi);
        }

    private:
        friend class PlaceTally;
        Counts counts_{};
        bool strange_ = false;
        Structs::PiData strangeTile_;
    };

    /// The size the place had at its last recount (for a river, its tiles called ones included).
    std::size_t size(int place) const { return sizes_[static_cast<std::size_t>(place)]; }
    /// The place's recount replaces its counts; what changed goes into the net change of
    /// the tiles on the table. "" or the tile of no kind found there, or a place of more
    /// tiles than the set has (so that no count can reach the next one's bits).
    std::string settle(int place, const Recount& recount, std::size_t size);
    /// After the places touched are settled: every tile that left a place arrived in
    /// another, so no kind is on the table more or less often than at the last check.
    /// "" or the first kind that is not; the net change starts again from nothing.
    std::string verdict();
    /// A tile of a valid kind left a place that is not recounted (the live wall, whose
    /// tiles go from its ends): the net change loses it.
    void leaves(const Structs::PiData& pi) {
        const unsigned kind = kindOf(pi);
        if (kind < kKinds) net_[kind / 4] -= std::uint64_t{1} << (16 * (kind % 4));
    }
    /// Forgets the net change (after every place was recounted from a full check).
    void clearNet() { net_ = {}; }

private:
    std::array<Counts, kMaxPlaces> places_{};
    std::array<std::size_t, kMaxPlaces> sizes_{};
    Counts net_{};  ///< the recounts less the counts they replaced, word by word (wrapping)
};

/// Every tile is in exactly one place: no face (a red five apart from the plain ones)
/// more often than the set holds it, and all 136 accounted for, less the live-wall tiles
/// a kan set aside with its replacement draw.
std::string checkTiles(const TableTiles& tiles);

/// The seats' points plus 1000 per riichi stick on the table make the match's points.
std::string checkPoints(const Structs::AllScore& scores, int thousandSticks);

/// The match state may move from one value to the other (staying put is always allowed).
bool isAllowedTransition(int from, int to);

/// Follows the match state step by step and names the first move the table forbids.
class StateWatch {
public:
    explicit StateWatch(int initial) : state_(initial) {}
    /// The state after a step: "" when the move is allowed, else "state 1 -> 5".
    std::string observe(int state);
    int state() const { return state_; }

private:
    int state_;
};

}  // namespace MatchInvariants
