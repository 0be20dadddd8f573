#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/Structs.h"

// What one seat may know of the table, and the one interface through which every seat's
// decisions are made: the computer levels, the simulation's autoplayer of the human seat
// and the mjai bot all answer the same two questions from the same view.

namespace Structs {

/// One tile of a river, as every seat sees it.
struct RiverTile {
    PiData pi;
    bool isTsumogiri = false;  ///< discarded straight after its draw
    bool isReach = false;      ///< the tile that declared riichi (laid sideways)
    bool isCalled = false;     ///< taken by another seat's call: it now stands in that meld
};

/// What every seat sees of one seat: nothing of its concealed tiles but their number.
struct OpenSeat {
    std::vector<SquealData> squealList;  ///< declared melds, oldest first
    std::vector<RiverTile> river;        ///< every discard in order, called ones included
    int score = 25000;
    int concealedCount = 13;  ///< tiles in its hand, the drawn tile included
    bool isReach = false;
    bool isDoubleReach = false;
    bool isIppatsu = false;
    int reachRiverIndex = -1;  ///< index in river of the tile that declared riichi; -1 without
    /// The model's stamps of the melds and the river copied in (0: none): a view refilled
    /// in place copies only those that changed since, so it must not be edited between fills.
    std::uint64_t meldStamp = 0, riverStamp = 0;
};

/// The table as one seat sees it at a decision. Holds no other seat's concealed tiles and
/// nothing of the wall's order, so a policy cannot cheat by construction.
struct SeatView {
    Enums::PlayerPosition seat = Enums::Self;  ///< whose view this is
    Enums::PlayerPosition dealer = Enums::Self;
    int roundWind = kEast;  ///< the order of the prevailing wind
    int stage = 1;          ///< East 1 .. East 4
    int honba = 0;
    int reachSticks = 0;   ///< riichi deposits on the table
    int wallRemaining = 0;  ///< live-wall tiles still to be drawn
    std::vector<PiData> doraIndicators;  ///< the indicators turned so far
    std::vector<PiData> hand;            ///< this seat's concealed tiles; after a draw the drawn tile stands last
    bool isFuriten = false;              ///< this seat may not win on a discard now
    /// This seat's hand analysed as it stands after its draw or call (its turn): complete,
    /// tenpai with every wait, or neither. Its own tiles only, worked out once for all.
    PiStateData analysis;
    std::array<OpenSeat, 4> seats;       ///< by seat position, this seat's own included

    /// The order of this seat's wind.
    int seatWind() const { return kEast + Enums::seatsFrom(dealer, seat); }
    /// For each order, 4 minus the copies this seat can see: its own hand, every river
    /// tile not standing in a meld, every meld and the dora indicators.
    PiCounts unseen() const;
};

/// What a seat may do on its own turn, after its draw or its call.
struct TurnOptions {
    bool canTsumo = false;               ///< the hand is complete with a yaku
    std::vector<SquealData> kanList;     ///< concealed and added kans open now
    std::vector<int> reachThrowIndices;  ///< indices into hand whose discard may declare riichi
    bool onlyDrawnTile = false;          ///< in riichi: the drawn tile is the only discard
    bool afterCall = false;              ///< the turn follows a chi or pon: no tsumo, no kan
};

/// A seat's answer on its own turn.
struct TurnDecision {
    enum class Kind { Discard, Tsumo, Kan };
    Kind kind = Kind::Discard;
    int handIndex = 0;        ///< Discard: the tile of SeatView::hand to throw
    bool declareReach = false;  ///< Discard: declare riichi with it (only from reachThrowIndices)
    int kanIndex = 0;         ///< Kan: which of TurnOptions::kanList
};

/// What a seat may do with another seat's discard.
struct CallOptions {
    PiData tile;                                ///< the discard
    Enums::PlayerPosition from = Enums::Self;  ///< who discarded it
    bool canRon = false;
    std::vector<SquealData> squealList;  ///< every chi, pon and open kan open to this seat
};

/// A seat's answer to another seat's discard.
struct CallDecision {
    enum class Kind { Pass, Ron, Call };
    Kind kind = Kind::Pass;
    int squealIndex = 0;  ///< Call: which of CallOptions::squealList
};

}  // namespace Structs

/// One seat's decision maker. Each call sees only the seat's view; a policy may keep
/// state across calls (it is told nothing else), but must answer every question with a
/// legal choice of the options it was given.
class SeatPolicy {
public:
    virtual ~SeatPolicy() = default;
    /// The seat's own turn: discard (riichi or not), tsumo, or a kan.
    virtual Structs::TurnDecision onTurn(const Structs::SeatView& view, const Structs::TurnOptions& options) = 0;
    /// Another seat's discard: ron, a call, or pass.
    virtual Structs::CallDecision onDiscard(const Structs::SeatView& view, const Structs::CallOptions& options) = 0;
    /// The level's name as the match log and the arena print it ("easy", "strong").
    virtual std::string name() const = 0;
};

/// A policy that answers as another one, which its owner keeps alive: one policy object
/// lent to whoever asks the seat's questions.
class BorrowedPolicy final : public SeatPolicy {
public:
    explicit BorrowedPolicy(SeatPolicy& policy) : policy_(policy) {}
    Structs::TurnDecision onTurn(const Structs::SeatView& view, const Structs::TurnOptions& options) override {
        return policy_.onTurn(view, options);
    }
    Structs::CallDecision onDiscard(const Structs::SeatView& view, const Structs::CallOptions& options) override {
        return policy_.onDiscard(view, options);
    }
    std::string name() const override { return policy_.name(); }

private:
    SeatPolicy& policy_;
};
