#pragma once

#include <array>
#include <optional>
#include <vector>

#include "records/Enums.h"
#include "records/Structs.h"

/// Seat-level rules: dealing and discarding, the analysis of a hand, and the calls a
/// seat could make. Stateless; records go in by value (or const reference, which is the
/// same to the caller) and new records come out.
class PlayerManager {
public:
    // --- Dealing and discarding -------------------------------------------------

    /// A fresh seat record holding 13 random tiles of the live wall, sorted.
    static Structs::PlayerData initData();
    /// 13 random tiles of the live wall, sorted by order.
    static std::vector<Structs::PiData> getFirstPi();
    /// A prescribed starting hand: the 13 orders taken from the live wall, sorted.
    static std::vector<Structs::PiData> getFirstPi(const int* orders);
    /// The discard: removes the tile at index and sorts the hand. An index outside the
    /// hand removes nothing (the hand is still sorted).
    static Structs::PlayerData removePiData(int index, Structs::PlayerData player);

    // --- Hand analysis ------------------------------------------------------------

    /// The full analysis of a hand of 14 counted tiles (concealed tiles plus the first
    /// three of every meld): complete with its best reading, tenpai with every wait, or
    /// neither. isTsumo is true on the seat's own turn, false for a discard tested for ron.
    /// The newest tile is the winning one: every place it can stand in every reading is
    /// scored, and the best pays. The stored waits of the seat play no part.
    static Structs::PiStateData getPiState(const Structs::PlayerData& player, bool isTsumo);
    /// getPiState, also telling in farFromAnyHand whether the hand holds 14 counted tiles
    /// that are neither complete nor tenpai in any form (then the answer is empty, and no
    /// discard of one of its tiles leaves a hand that waits on anything).
    static Structs::PiStateData getPiState(const Structs::PlayerData& player, bool isTsumo, bool& farFromAnyHand);

    /// The reading a complete hand is paid by: the one getPiState scores best, with the
    /// wait type it is scored on (the place of the winning tile in that reading).
    struct WinningReading {
        Structs::CombinationData combination;
        Enums::WaitType waitType = Enums::WaitType::None;
    };
    /// That reading of the hand; nullopt when getPiState finds no complete hand with yaku.
    static std::optional<WinningReading> getWinningReading(const Structs::PlayerData& player, bool isTsumo);

    /// Whether a tile completes a hand, by its shape.
    enum class Completion : unsigned char {
        No,     ///< surely not complete
        Maybe,  ///< the shape of seven pairs or thirteen orphans: for getPiState to decide
        Sure,   ///< a pair and sets: getPiState always finds such a hand complete
    };
    /// For the concealed tiles between turns (13 less 3 per meld; the melds are sets
    /// already), what a tile of each face makes of the hand by its shape alone. All No
    /// for another count.
    static std::array<Completion, kPiKinds> possibleCompletions(PiCounts counts, bool closed);

    /// One set of four greedy attempts centred on tile order a; appends readings to
    /// combos and waits to tenpi. Returns 2 for a complete reading, else 1 for a wait, else 0.
    static int checkAlignedPi(const PiCounts& counts, int a, std::vector<Structs::CombinationData>& combos,
                              std::vector<Structs::TenpiData>& tenpi, Enums::WaitType waitType,
                              const std::vector<Structs::SquealData>& melds, bool isTsumo,
                              const Structs::PlayerData& player);

    /// Whether the (at most three) tiles left in counts form a wait; empties counts.
    static bool checkTenpai(PiCounts& counts, std::vector<Structs::TenpiData>& tenpi);

private:
    static Structs::PiStateData analyse(const Structs::PlayerData& player, bool isTsumo, WinningReading* keep,
                                        bool* farFromAnyHand = nullptr);

public:
    // --- Call options -----------------------------------------------------------------

    /// discarder is player's left-hand neighbour, whose discards player may chi.
    static bool isCanTiPosition(Enums::PlayerPosition player, Enums::PlayerPosition discarder);

    /// The calls player could make on discard: open kan, pon, then chi low, middle and
    /// high, each candidate appended to out in that order. Only canPon, canTi, canMinkan.
    static Structs::SquealState getSquealState(const Structs::PiData& discard, const Structs::PlayerData& player,
                                               std::vector<Structs::SquealData>& out,
                                               Enums::PlayerPosition discarder);

    /// The kans player could declare on its own turn (current): a concealed kan, else an
    /// added kan; one candidate appended to out. Only canAnkan, canChakan.
    static Structs::SquealState getSelfSquealState(const Structs::PlayerData& player,
                                                   std::vector<Structs::SquealData>& out,
                                                   Enums::PlayerPosition current);
};

namespace Common {
/// One flag per tile of player's hand: its discard leads to one of the stored waits.
std::vector<bool> getThrowPossibleFlags(const Structs::PlayerData& player);
}  // namespace Common
