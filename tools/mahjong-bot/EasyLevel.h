#pragma once

#include <string>

#include "seat/SeatPolicy.h"

namespace mahjong_bot {

/// The やさしい level as the match plays it today: every tsumo and ron taken, every kan
/// declared, riichi whenever tenpai with four or more tiles in the wall, the discards of
/// AIManager, and a call on one discard in ten (chi before kan before pon).
class EasyLevel : public SeatPolicy {
public:
    Structs::TurnDecision onTurn(const Structs::SeatView& view, const Structs::TurnOptions& options) override;
    Structs::CallDecision onDiscard(const Structs::SeatView& view, const Structs::CallOptions& options) override;
    std::string name() const override { return "easy"; }
};

}  // namespace mahjong_bot
