#pragma once

#include <vector>

#include "records/Structs.h"

// What the human's hand waits on, as the table shows it while a tile is chosen and while
// the hand waits: each wait with the copies the player cannot see, furiten, and whether a
// discard could be won on at all.
namespace WaitReading {

struct Wait {
    int order = 0;
    int unseen = 0;         ///< 4 minus the copies the player sees; 0 means none can come
    bool winsOnRon = false;  ///< a discard of it would win: the hand has a yaku with it
    bool operator==(const Wait&) const = default;
};

struct Reading {
    std::vector<Wait> waits;  ///< ascending; empty when the hand is not tenpai
    bool furiten = false;     ///< one of the waits lies in the player's own river
    /// No wait would win on a discard: the hand has no yaku for a ron.
    bool noYakuOnRon = false;
    /// With noYakuOnRon, a closed hand not yet in riichi: declaring riichi gives the yaku.
    bool winsWithRiichi = false;
    bool operator==(const Reading&) const = default;
};

/// The waits of player's hand as it stands (13 counted tiles). unseen is, for each order,
/// 4 minus the copies the player sees (SeatView::unseen()); ownRiver the player's own
/// discards, called ones included.
Reading read(const Structs::PlayerData& player, const PiCounts& unseen, const std::vector<Structs::PiData>& ownRiver);

/// The same waits counted again on a later table: the copies unseen and furiten from
/// unseen and ownRiver; what the waits win stays (it depends on the hand alone).
Reading recount(Reading reading, const PiCounts& unseen, const std::vector<Structs::PiData>& ownRiver);

/// The waits the hand would have after discarding its tile at index (a hand on its turn,
/// 14 counted tiles); the discarded tile joins the own river. Empty waits for a bad index.
Reading afterDiscard(const Structs::PlayerData& player, int index, const PiCounts& unseen,
                     const std::vector<Structs::PiData>& ownRiver);

}  // namespace WaitReading
