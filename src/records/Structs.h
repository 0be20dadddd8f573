#pragma once

#include <array>
#include <vector>

#include "records/Enums.h"

// The records that the rules engine and the match flow pass between each other.
// All are plain values, copied member by member; rules functions take them by value
// and return new ones. Every list is a vector: the rules only append to them, walk
// them and index them, and vectors keep the analysis free of per-node allocation.

/// Number of distinct tile faces; a tile order is 0 .. kPiKinds - 1.
inline constexpr int kPiKinds = 34;

/// Tile orders by name. A suit is nine orders from its one; order % 9 is the face
/// number minus one, and the honours start at kEast.
inline constexpr int kSuitSize = 9;
inline constexpr int kCharacters = 0;  ///< 1 characters
inline constexpr int kBamboo = 9;      ///< 1 bamboo
inline constexpr int kCircles = 18;    ///< 1 circles
inline constexpr int kEast = 27;
inline constexpr int kSouth = 28;
inline constexpr int kWest = 29;
inline constexpr int kNorth = 30;
inline constexpr int kWhite = 31;
inline constexpr int kGreen = 32;
inline constexpr int kRed = 33;
/// The green tiles of all green: bamboo 2, 3, 4, 6 and 8, and the green dragon.
inline constexpr int kGreenTiles[] = {kBamboo + 1, kBamboo + 2, kBamboo + 3, kBamboo + 5, kBamboo + 7, kGreen};

/// The working form of a hand: how many tiles of each order it holds.
using PiCounts = std::array<int, kPiKinds>;

namespace Structs {

/// One physical tile. Orders: 0-8 characters, 9-17 bamboo, 18-26 circles,
/// 27-30 East South West North, 31-33 white green red dragon.
struct PiData {
    int type = 0;    ///< 0 characters, 1 bamboo, 2 circles, 3 winds, 4 dragons
    int number = 0;  ///< face number: 1-9 in a suit, 1-4 for winds, 1-3 for dragons
    int order = 0;   ///< the face, 0..33
    bool isRed = false;

    /// Tiles compare by order alone, so a red five and a plain five are equivalent.
    friend bool operator<(const PiData& a, const PiData& b) { return a.order < b.order; }
};

/// A declared meld, or a call a seat could make.
struct SquealData {
    std::vector<PiData> piList;  ///< 3 tiles for pon and ti, 4 for every kan; a called discard first
    int squealType = 0;          ///< 1 pon, 2 ti, 3 ankan, 4 minkan, 5 chakan
    Enums::PlayerPosition position = Enums::Self;  ///< where the called tile came from
};

/// The meld kinds of SquealData::squealType.
namespace SquealType {
inline constexpr int Pon = 1;
inline constexpr int Ti = 2;
inline constexpr int Ankan = 3;
inline constexpr int Minkan = 4;
inline constexpr int Chakan = 5;
}  // namespace SquealType

/// Which calls are open to a seat at one moment.
struct SquealState {
    bool canPon = false;
    bool canTi = false;
    bool canAnkan = false;
    bool canMinkan = false;
    bool canChakan = false;
};

/// One wait: discarding any of throwPiList leaves a hand that any of waitPiList completes.
struct TenpiData {
    Enums::WaitType waitType = Enums::WaitType::None;
    std::vector<int> waitPiList;   ///< tile orders that complete the hand
    std::vector<int> throwPiList;  ///< tile orders whose discard leaves this wait
};

/// One reading of a complete hand: a pair and four sets, with its yaku.
/// Seven pairs and thirteen orphans leave the tile lists empty.
struct CombinationData {
    std::vector<int> headList;              ///< the pair: its order twice
    std::vector<std::vector<int>> setList;  ///< runs in the order found, then triplets
    std::vector<SquealData> squealList;     ///< the seat's melds, unchanged
    std::vector<Enums::Role> roleList;      ///< the yaku of this reading
    Enums::WaitType waitType = Enums::WaitType::None;
    int point = 0;  ///< han total of roleList
    /// On a win by discard, the order of the triplet the discard completed when it could
    /// complete nothing else (that triplet counts as open); -1 otherwise.
    int ronTriplet = -1;
};

/// The analysed state of a hand.
struct PiStateData {
    int handState = 0;  ///< 0 neither, 1 tenpai after one discard, 2 complete
    std::vector<Enums::Role> roleList;  ///< when complete: the best reading's yaku
    std::vector<TenpiData> tenpiList;   ///< when tenpai: every wait, in the order found
    int score = 0;  ///< points of the best reading
    int point = 0;  ///< its han
    int mark = 0;   ///< its fu
};

/// One seat's hand and per-hand flags.
struct PlayerData {
    std::vector<PiData> piList;  ///< concealed tiles, sorted but for the newest tile, which stands last
    std::vector<SquealData> squealList;  ///< declared melds, oldest first
    PiStateData piState;                 ///< the last analysis of this hand
    Enums::PlayerPosition position = Enums::Self;
    std::vector<int> fixedPiList;  ///< orders the computer's discard logic treats as bound
    int score = 25000;
    bool isReach = false;
    bool isFuriten = false;  ///< passed on a ron; cleared by the seat's next discard
    bool isIppatsu = false;
    bool isDoubleReach = false;
    bool isFirstTurn = true;  ///< the seat has not discarded yet in this hand

    /// Every tile of piList of this order; a red five comes first, the rest in hand order.
    std::vector<PiData> getPilstWithOrder(int order) const;
    /// True when every meld is a concealed kan (and for a hand without melds).
    bool isPossibleReach() const;
    /// A complete copy of every field.
    PlayerData copyData() const { return *this; }
};

/// One shuffled set of the 136 tiles: everything one hand is dealt and played from, so a
/// log, a saved match or a repeated deal can hold it as one value.
struct Deal {
    static constexpr int kTiles = 136;
    static constexpr int kIndicators = 5;   ///< dora indicators, and as many ura-dora indicators
    static constexpr int kReplacements = 4;  ///< replacement tiles for kans
    /// Where the live wall starts: the dead wall (indicators, ura-dora indicators,
    /// replacement tiles) comes first.
    static constexpr int kLiveWall = 2 * kIndicators + kReplacements;
    /// [0, 5) the dora indicators, [5, 10) the ura-dora indicators, [10, 14) the
    /// replacement tiles in the order they are drawn, [14, 136) the live wall in draw
    /// order: the hands are dealt from its front, and every draw takes the next tile.
    std::array<PiData, kTiles> tiles{};
};

/// One hand's point changes in seat order; positive values are gains.
struct ScoreFluctuation {
    int self = 0;
    int right = 0;
    int front = 0;
    int left = 0;

    /// The change of seat p (0..3).
    int& at(Enums::PlayerPosition p);
    int at(Enums::PlayerPosition p) const;
};

/// One seat's standing.
struct PlayerScore {
    int score = 25000;
    int rank = 1;
};

/// The four seats' standings in seat order.
struct AllScore {
    PlayerScore self;
    PlayerScore right;
    PlayerScore front;
    PlayerScore left;

    /// The standing of seat p (0..3).
    PlayerScore& at(Enums::PlayerPosition p);
    const PlayerScore& at(Enums::PlayerPosition p) const;
    /// Each rank becomes 1 + the number of seats with strictly more points;
    /// equal points share a rank and the next rank is skipped.
    void setRank();
};

}  // namespace Structs
