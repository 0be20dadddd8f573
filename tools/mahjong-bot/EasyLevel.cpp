#include "EasyLevel.h"

#include <algorithm>

#include "seat/AIManager.h"
#include "seat/PlayerManager.h"
#include "services/Random.h"

namespace mahjong_bot {

Structs::TurnDecision EasyLevel::onTurn(const Structs::SeatView& view, const Structs::TurnOptions& options) {
    using Kind = Structs::TurnDecision::Kind;
    Structs::TurnDecision d;
    const int last = static_cast<int>(view.hand.size()) - 1;
    if (options.canTsumo) {
        d.kind = Kind::Tsumo;
        return d;
    }
    if (options.onlyDrawnTile) {
        d.handIndex = last;
        return d;
    }
    if (!options.afterCall && !options.kanList.empty()) {
        d.kind = Kind::Kan;
        return d;
    }
    Structs::PlayerData player;
    player.piList = view.hand;
    player.squealList = view.seats[static_cast<size_t>(view.seat)].squealList;
    player.position = view.seat;
    player.piState = PlayerManager::getPiState(player, true);
    if (player.piState.handState == 1 && view.wallRemaining > 3) {
        d.handIndex = AIManager::getReachThrowPiIndex(player);
        d.declareReach = std::find(options.reachThrowIndices.begin(), options.reachThrowIndices.end(), d.handIndex) !=
                         options.reachThrowIndices.end();
        return d;
    }
    d.handIndex = AIManager::getThrowPiIndex(player);
    return d;
}

Structs::CallDecision EasyLevel::onDiscard(const Structs::SeatView&, const Structs::CallOptions& options) {
    using Kind = Structs::CallDecision::Kind;
    Structs::CallDecision d;
    if (options.canRon) {
        d.kind = Kind::Ron;
        return d;
    }
    if (options.squealList.empty() || services::random32() % 10 != 0) return d;
    for (const int type : {Structs::SquealType::Ti, Structs::SquealType::Minkan, Structs::SquealType::Pon}) {
        for (size_t i = 0; i < options.squealList.size(); ++i) {
            if (options.squealList[i].squealType != type) continue;
            d.kind = Kind::Call;
            d.squealIndex = static_cast<int>(i);
            return d;
        }
    }
    return d;
}

}  // namespace mahjong_bot
