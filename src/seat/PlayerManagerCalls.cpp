// Discard options and call options.
#include <algorithm>

#include "seat/PlayerManager.h"
#include "records/Common.h"
#include "table_state/GameManager.h"

namespace {

/// The first hand tile of that order (a red five before a plain one), as the front of
/// getPilstWithOrder: the last red one, else the first plain one.
Structs::PiData firstOfOrder(const Structs::PlayerData& player, int order) {
    const Structs::PiData* red = nullptr;
    const Structs::PiData* plain = nullptr;
    for (const Structs::PiData& pi : player.piList) {
        if (pi.order != order) continue;
        if (pi.isRed) {
            red = &pi;
        } else if (plain == nullptr) {
            plain = &pi;
        }
    }
    if (red != nullptr) return *red;
    return plain != nullptr ? *plain : Common::makePi(order);
}

/// A kan needs a replacement tile; none is offered once the dead wall has none left.
bool kanAllowed() { return GameManager::getInstance()->canDrawRinshan(); }

}  // namespace

bool PlayerManager::isCanTiPosition(Enums::PlayerPosition player, Enums::PlayerPosition discarder) {
    return static_cast<int>(discarder) == (static_cast<int>(player) + 3) % 4;
}

Structs::SquealState PlayerManager::getSquealState(const Structs::PiData& discard, const Structs::PlayerData& player,
                                                   std::vector<Structs::SquealData>& out,
                                                   Enums::PlayerPosition discarder) {
    Structs::SquealState state;
    if (discarder == player.position) return state;
    const int x = discard.order;
    if (x < 0 || x >= kPiKinds) return state;
    // Only the tiles from two below the discard to two above it can join it.
    int near[5] = {};
    for (const Structs::PiData& pi : player.piList) {
        const unsigned d = static_cast<unsigned>(pi.order - x + 2);
        if (d < 5u) ++near[d];
    }
    const auto n = [&near, x](int order) { return near[order - x + 2]; };

    if (n(x) >= 2) {
        const auto own = player.getPilstWithOrder(x);  // a red five first
        if (n(x) >= 3 && kanAllowed()) {
            out.push_back(Structs::SquealData{{discard, own[0], own[1], own[2]}, Structs::SquealType::Minkan, {}});
            state.canMinkan = true;
        }
        out.push_back(Structs::SquealData{{discard, own[0], own[1]}, Structs::SquealType::Pon, {}});
        state.canPon = true;
    }

    if (!Common::isJihai(x) && isCanTiPosition(player.position, discarder)) {
        const int face = x % 9;  // 0 for a one .. 8 for a nine
        const auto addTi = [&](int first, int second) {
            out.push_back(Structs::SquealData{
                {discard, firstOfOrder(player, first), firstOfOrder(player, second)}, Structs::SquealType::Ti, {}});
            state.canTi = true;
        };
        if (face <= 6 && n(x + 1) >= 1 && n(x + 2) >= 1) addTi(x + 1, x + 2);            // discard lowest
        if (face != 0 && face != 8 && n(x - 1) >= 1 && n(x + 1) >= 1) addTi(x - 1, x + 1);  // in the middle
        if (face >= 2 && n(x - 2) >= 1 && n(x - 1) >= 1) addTi(x - 2, x - 1);             // highest
    }
    return state;
}

Structs::SquealState PlayerManager::getSelfSquealState(const Structs::PlayerData& player,
                                                       std::vector<Structs::SquealData>& out,
                                                       Enums::PlayerPosition current) {
    Structs::SquealState state;
    if (current != player.position || !kanAllowed()) return state;
    PiCounts n{};
    int lowestQuad = kPiKinds;
    for (const Structs::PiData& pi : player.piList) {
        if (pi.order < 0 || pi.order >= kPiKinds) continue;
        if (++n[static_cast<size_t>(pi.order)] == 4 && pi.order < lowestQuad) lowestQuad = pi.order;
    }

    // A concealed kan of plain tiles made from the order. With two quads in hand only the
    // lower one is offered: a kan ends with the replacement draw and the discard, and the
    // other quad is offered again on the seat's next turn. (A face held more than four
    // times, which no hand holds, has no quad.)
    for (int i = lowestQuad; i < kPiKinds; ++i) {
        if (n[static_cast<size_t>(i)] == 4) {
            const Structs::PiData pi = Common::makePi(i);
            out.push_back(Structs::SquealData{{pi, pi, pi, pi}, Structs::SquealType::Ankan, player.position});
            state.canAnkan = true;
            return state;
        }
    }

    // An added kan on the last pon whose fourth tile is in hand.
    const Structs::SquealData* chosen = nullptr;
    for (const auto& meld : player.squealList) {
        if (meld.squealType != Structs::SquealType::Pon || meld.piList.empty()) continue;
        const int o = meld.piList.front().order;
        if (o >= 0 && o < kPiKinds && n[static_cast<size_t>(o)] > 0) chosen = &meld;
    }
    if (chosen != nullptr) {
        Structs::SquealData kan = *chosen;
        kan.piList.push_back(Common::makePi(chosen->piList.front().order));
        kan.squealType = Structs::SquealType::Chakan;
        out.push_back(std::move(kan));
        state.canChakan = true;
    }
    return state;
}

namespace Common {

std::vector<bool> getThrowPossibleFlags(const Structs::PlayerData& player) {
    std::vector<bool> flags(player.piList.size(), false);
    for (size_t i = 0; i < player.piList.size(); ++i) {
        const int order = player.piList[i].order;
        for (const auto& entry : player.piState.tenpiList) {
            if (std::find(entry.throwPiList.begin(), entry.throwPiList.end(), order) != entry.throwPiList.end()) {
                flags[i] = true;
                break;
            }
        }
    }
    return flags;
}

}  // namespace Common
