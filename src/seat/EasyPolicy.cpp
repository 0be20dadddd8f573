#include "seat/EasyPolicy.h"

#include <algorithm>

#include "seat/AIManager.h"
#include "services/Random.h"

namespace {

using Structs::SquealData;

int firstOfKind(const std::vector<SquealData>& options, int kind) {
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].squealType == kind) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

Structs::TurnDecision EasyPolicy::onTurn(const Structs::SeatView& view, const Structs::TurnOptions& options) {
    using Kind = Structs::TurnDecision::Kind;
    Structs::TurnDecision decision;
    if (options.canTsumo) {
        decision.kind = Kind::Tsumo;
        return decision;
    }
    if (!options.kanList.empty()) {
        decision.kind = Kind::Kan;
        return decision;
    }
    if (options.onlyDrawnTile) {
        decision.handIndex = static_cast<int>(view.hand.size()) - 1;
        return decision;
    }
    // The choice reads the seat's own tiles and their analysis alone.
    if (view.analysis.handState != 1) {
        decision.handIndex = AIManager::getThrowPiIndex(view.hand);
        return decision;
    }
    // Tenpai keeps its widest wait to the last tile of the wall, and declares riichi
    // whenever it may.
    decision.handIndex = AIManager::getReachThrowPiIndex(view.hand, view.analysis.tenpiList);
    const auto& reach = options.reachThrowIndices;
    if (!reach.empty()) {
        decision.declareReach = true;
        if (std::find(reach.begin(), reach.end(), decision.handIndex) == reach.end()) decision.handIndex = reach.front();
    }
    return decision;
}

Structs::CallDecision EasyPolicy::onDiscard(const Structs::SeatView&, const Structs::CallOptions& options) {
    using Kind = Structs::CallDecision::Kind;
    Structs::CallDecision decision;
    if (options.canRon) {
        decision.kind = Kind::Ron;
        return decision;
    }
    if (options.squealList.empty() || services::random32() % kCallOdds != 0) return decision;
    for (int kind : {Structs::SquealType::Ti, Structs::SquealType::Minkan, Structs::SquealType::Pon}) {
        const int index = firstOfKind(options.squealList, kind);
        if (index < 0) continue;
        decision.kind = Kind::Call;
        decision.squealIndex = index;
        return decision;
    }
    return decision;
}
