// The calls a seat makes: chi, pon and the three kans. Tiles leave the hand by identity,
// so a red five is taken only where the meld shows one, and never counted twice.
#include <algorithm>

#include "seat/PlayerManager.h"
#include "table/PiLayer.h"
#include "table_state/GameManager.h"

namespace {

using Structs::PiData;
using Structs::SquealData;

bool sameTile(const PiData& a, const PiData& b) { return a.order == b.order && a.isRed == b.isRed; }

/// Takes each of `tiles` out of `hand`, matching the red flag as well as the face. False,
/// leaving the hand as it was, when one of them is not there.
bool takeTiles(std::vector<PiData>& hand, const std::vector<PiData>& tiles) {
    std::vector<PiData> rest = hand;
    for (const PiData& tile : tiles) {
        const auto it = std::find_if(rest.begin(), rest.end(), [&](const PiData& h) { return sameTile(h, tile); });
        if (it == rest.end()) return false;
        rest.erase(it);
    }
    hand = std::move(rest);
    return true;
}

const SquealData* firstOfKind(const std::vector<SquealData>& candidates, std::initializer_list<int> kinds) {
    for (const SquealData& candidate : candidates) {
        if (std::find(kinds.begin(), kinds.end(), candidate.squealType) != kinds.end()) return &candidate;
    }
    return nullptr;
}

/// A called meld: the discard first, then the hand's tiles; false when the hand lacks one.
bool takeCalled(Structs::PlayerData& data, const SquealData& candidate, std::size_t size, Enums::PlayerPosition from) {
    if (candidate.piList.size() != size) return false;
    const std::vector<PiData> own(candidate.piList.begin() + 1, candidate.piList.end());
    if (!takeTiles(data.piList, own)) return false;
    SquealData meld = candidate;
    meld.position = from;
    data.squealList.push_back(std::move(meld));
    return true;
}

}  // namespace

void PiLayer::handCalled() {
    updatePiImages();
    data.piState = PlayerManager::getPiState(data.copyData(), true);
}

std::optional<SquealData> PiLayer::ti(const SquealData& candidate, Enums::PlayerPosition from) {
    if (candidate.squealType != Structs::SquealType::Ti || !takeCalled(data, candidate, 3, from)) return std::nullopt;
    handCalled();
    return data.squealList.back();
}

std::optional<SquealData> PiLayer::pon(const std::vector<SquealData>& candidates, Enums::PlayerPosition from) {
    const SquealData* candidate = firstOfKind(candidates, {Structs::SquealType::Pon});
    if (candidate == nullptr || !takeCalled(data, *candidate, 3, from)) return std::nullopt;
    handCalled();
    return data.squealList.back();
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
    if (candidate == nullptr || candidate->piList.empty()) return std::nullopt;
    const int order = candidate->piList.front().order;

    std::size_t meldIndex = data.squealList.size();
    switch (candidate->squealType) {
        case Structs::SquealType::Minkan:
            if (!takeCalled(data, *candidate, 4, source)) return std::nullopt;
            break;
        case Structs::SquealType::Ankan: {
            // The hand's own four tiles, whatever the candidate's say about red fives; a red
            // one goes second, where the meld shows a tile face up.
            std::vector<PiData> own = data.getPilstWithOrder(order);
            if (own.size() != 4) return std::nullopt;
            if (own.front().isRed) std::swap(own[0], own[1]);
            takeTiles(data.piList, own);
            data.squealList.push_back(SquealData{own, Structs::SquealType::Ankan, data.position});
            break;
        }
        case Structs::SquealType::Chakan: {
            const auto pon = std::find_if(data.squealList.begin(), data.squealList.end(), [&](const SquealData& m) {
                return m.squealType == Structs::SquealType::Pon && !m.piList.empty() && m.piList.front().order == order;
            });
            const std::vector<PiData> own = data.getPilstWithOrder(order);
            if (pon == data.squealList.end() || own.empty()) return std::nullopt;
            // The fourth tile as the hand holds it; the pon's tiles and its source stay, so
            // the view still turns the called tile and stacks the added one on it.
            takeTiles(data.piList, {own.front()});
            pon->piList.push_back(own.front());
            pon->squealType = Structs::SquealType::Chakan;
            meldIndex = static_cast<std::size_t>(pon - data.squealList.begin());
            break;
        }
        default:
            return std::nullopt;
    }
    std::stable_sort(data.piList.begin(), data.piList.end());
    data.piList.push_back(table->getRinshanHai());
    handCalled();
    return data.squealList[meldIndex];
}
