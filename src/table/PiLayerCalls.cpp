// The calls a seat makes: chi, pon and the three kans. Tiles leave the hand by identity,
// so a red five is taken only where the meld shows one, and never counted twice.
#include <algorithm>

#include "model/MatchModel.h"
#include "seat/PlayerManager.h"
#include "table/PiLayer.h"
#include "table_state/GameManager.h"

namespace {

using Structs::SquealData;

const SquealData* firstOfKind(const std::vector<SquealData>& candidates, std::initializer_list<int> kinds) {
    for (const SquealData& candidate : candidates) {
        if (std::find(kinds.begin(), kinds.end(), candidate.squealType) != kinds.end()) return &candidate;
    }
    return nullptr;
}

}  // namespace

void PiLayer::handCalled() {
    drawn_.reset();  // a chi or pon draws nothing; a kan's replacement tile is set after
    updatePiImages();
    data.piState = PlayerManager::getPiState(data.copyData(), true);
}

std::optional<SquealData> PiLayer::ti(const SquealData& candidate, Enums::PlayerPosition from) {
    std::optional<SquealData> made = model::makeChi(data, candidate, from);
    if (made) handCalled();
    return made;
}

std::optional<SquealData> PiLayer::pon(const std::vector<SquealData>& candidates, Enums::PlayerPosition from) {
    const SquealData* candidate = firstOfKind(candidates, {Structs::SquealType::Pon});
    if (candidate == nullptr) return std::nullopt;
    std::optional<SquealData> made = model::makePon(data, *candidate, from);
    if (made) handCalled();
    return made;
}

std::optional<SquealData> PiLayer::kan(const std::vector<SquealData>& candidates, Enums::PlayerPosition source,
                                       const Structs::SquealState& state) {
    GameManager* table = GameManager::getInstance();
    // Each kan takes one of the dead wall's four replacement tiles; there is no fifth.
    if (!table->canDrawRinshan()) return std::nullopt;
    std::vector<int> kinds;
    if (state.canMinkan) kinds.push_back(Structs::SquealType::Minkan);
    if (state.canAnkan) kinds.push_back(Structs::SquealType::Ankan);
    if (state.canChakan) kinds.push_back(Structs::SquealType::Chakan);
    const SquealData* candidate = nullptr;
    for (const SquealData& c : candidates) {
        if (std::find(kinds.begin(), kinds.end(), c.squealType) != kinds.end()) {
            candidate = &c;
            break;
        }
    }
    if (candidate == nullptr) return std::nullopt;
    std::optional<SquealData> made = model::makeKan(data, *candidate, source);
    if (!made) return std::nullopt;
    data.piList.push_back(table->getRinshanHai());
    handCalled();
    drawn_ = data.piList.back();
    // The meld as it stands after the replacement draw (an added kan is its pon, grown).
    return made;
}
