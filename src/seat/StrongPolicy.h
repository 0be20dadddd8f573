#pragma once

#include <array>
#include <string>

#include "seat/SeatPolicy.h"

// The strong computer level: exact efficiency against what the seat can see, reachable
// yaku and dora to choose between near-equal discards and to decide calls, riichi or dama
// by wait and value, and a danger estimate per tile that decides when to fold. Every
// decision reads only the seat's view and allocates nothing while it weighs the tiles.

namespace StrongPlay {

/// How much each other seat threatens this one: 1 for a riichi, less for an open hand
/// showing two or more dora or a flush, 0 otherwise (and for the seat itself).
std::array<float, 4> threats(const Structs::SeatView& view);

/// The danger of discarding each face now, summed over the threats and weighed by them:
/// 0 for a tile safe against all (in a threat's river, or passed after its riichi), about
/// 1 for an unread middle tile against one riichi; all 0 when nobody threatens.
std::array<float, kPiKinds> danger(const Structs::SeatView& view);

/// The dora a face of indicator points at: the next face, winds and dragons wrapping round.
int doraOf(int indicator);

/// The han the seat's hand can expect from what it holds: dora and red fives, value
/// honours held three times, and tanyao, flushes, toitoi or seven pairs where the tiles
/// already fit them. Riichi not included.
int expectedHan(const Structs::SeatView& view, const PiCounts& concealed);

}  // namespace StrongPlay

/// The つよい computer level.
class StrongPolicy : public SeatPolicy {
public:
    Structs::TurnDecision onTurn(const Structs::SeatView& view, const Structs::TurnOptions& options) override;
    Structs::CallDecision onDiscard(const Structs::SeatView& view, const Structs::CallOptions& options) override;
    std::string name() const override { return "strong"; }
};
