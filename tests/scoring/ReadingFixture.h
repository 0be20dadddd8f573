#pragma once

// Builds the readings of complete hands for the scoring tests: a pair, four sets in
// reading order, the melds among them, the wait, the seat and the flags.

#include <string>
#include <vector>

#include "records/HandNotation.h"
#include "records/Structs.h"
#include "scoring/RoleManager.h"

namespace scoring_test {

/// Meld kinds, short for the tables of cases.
constexpr int kPon = Structs::SquealType::Pon;
constexpr int kTi = Structs::SquealType::Ti;
constexpr int kAnkan = Structs::SquealType::Ankan;
constexpr int kMinkan = Structs::SquealType::Minkan;
constexpr int kChakan = Structs::SquealType::Chakan;

struct Meld {
    const char* tiles;  ///< all the meld's tiles, four for a kan
    int type;           ///< Structs::SquealType
};

enum Flag : unsigned {
    Tsumo = 1u << 0,
    Reach = 1u << 1,
    Ippatsu = 1u << 2,
    DoubleReach = 1u << 3,
    FirstTurn = 1u << 4,
    WallEmpty = 1u << 5,  ///< the live wall is empty (read by the whole-hand tests)
};

struct Hand {
    const char* pair;               ///< "22m"
    std::vector<const char*> sets;  ///< runs first, then triplets, as a reading lists them
    std::vector<Meld> melds = {};   ///< each is also one of the sets (a kan by its first three tiles)
    Enums::WaitType wait = Enums::WaitType::None;
    Enums::PlayerPosition seat = Enums::Right;
    unsigned flags = 0;
};

inline std::vector<int> ordersOf(const char* text) {
    std::vector<int> orders;
    for (const auto& pi : HandNotation::tiles(text)) orders.push_back(pi.order);
    return orders;
}

inline bool isTripletText(const char* text) {
    const auto orders = ordersOf(text);
    return orders[0] == orders[1] && orders[1] == orders[2];
}

inline std::vector<Structs::SquealData> meldsOf(const Hand& hand) {
    std::vector<Structs::SquealData> melds;
    for (const auto& meld : hand.melds) melds.push_back({HandNotation::tiles(meld.tiles), meld.type, Enums::Left});
    return melds;
}

/// The seat holding the hand: the concealed tiles are the pair and every set that is not a meld.
inline Structs::PlayerData playerOf(const Hand& hand) {
    Structs::PlayerData player;
    player.position = hand.seat;
    player.squealList = meldsOf(hand);
    player.isReach = hand.flags & Reach;
    player.isIppatsu = hand.flags & Ippatsu;
    player.isDoubleReach = hand.flags & DoubleReach;
    player.isFirstTurn = hand.flags & FirstTurn;
    std::vector<bool> used(hand.melds.size(), false);
    auto concealed = HandNotation::tiles(hand.pair);
    for (const char* set : hand.sets) {
        const auto orders = ordersOf(set);
        bool isMeld = false;
        for (size_t m = 0; m < hand.melds.size() && !isMeld; ++m) {
            const auto meld = ordersOf(hand.melds[m].tiles);
            if (!used[m] && std::vector<int>(meld.begin(), meld.begin() + 3) == orders) used[m] = isMeld = true;
        }
        if (isMeld) continue;
        for (const auto& pi : HandNotation::tiles(set)) concealed.push_back(pi);
    }
    player.piList = concealed;
    return player;
}

/// The reading of the hand, with its yaku and han, as the hand analysis builds it.
inline Structs::CombinationData readingOf(const Hand& hand) {
    std::vector<int> runs, triplets;
    for (const char* set : hand.sets) {
        auto& list = isTripletText(set) ? triplets : runs;
        for (int order : ordersOf(set)) list.push_back(order);
    }
    return RoleManager::getData(ordersOf(hand.pair), runs, triplets, hand.wait, meldsOf(hand), hand.flags & Tsumo,
                                playerOf(hand));
}

/// The roles by their romanised names, for readable failures.
inline std::string roleNames(const std::vector<Enums::Role>& roles) {
    std::string text;
    for (const auto role : roles) {
        if (!text.empty()) text += ' ';
        const char* name = Structs::RoleDirection::romanOf(role);
        text += *name != '\0' ? name : "?";
    }
    return text;
}

}  // namespace scoring_test
