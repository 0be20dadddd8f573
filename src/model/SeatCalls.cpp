// The calls a seat makes on its own record: chi, pon and the three kans. Tiles leave the
// hand by identity, so a red five is taken only where the meld shows one, and never
// counted twice.
#include <algorithm>

#include "model/MatchModel.h"

namespace model {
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

/// A called meld: the discard first, then the hand's tiles; false when the hand lacks one.
bool takeCalled(Structs::PlayerData& player, const SquealData& candidate, std::size_t size, Enums::PlayerPosition from) {
    if (candidate.piList.size() != size) return false;
    const std::vector<PiData> own(candidate.piList.begin() + 1, candidate.piList.end());
    if (!takeTiles(player.piList, own)) return false;
    SquealData meld = candidate;
    meld.position = from;
    player.squealList.push_back(std::move(meld));
    return true;
}

}  // namespace

std::optional<SquealData> makeChi(Structs::PlayerData& player, const SquealData& candidate, Enums::PlayerPosition from) {
    if (candidate.squealType != Structs::SquealType::Ti || !takeCalled(player, candidate, 3, from)) return std::nullopt;
    return player.squealList.back();
}

std::optional<SquealData> makePon(Structs::PlayerData& player, const SquealData& candidate, Enums::PlayerPosition from) {
    if (candidate.squealType != Structs::SquealType::Pon || !takeCalled(player, candidate, 3, from)) return std::nullopt;
    return player.squealList.back();
}

std::optional<SquealData> makeKan(Structs::PlayerData& player, const SquealData& candidate, Enums::PlayerPosition from) {
    if (candidate.piList.empty()) return std::nullopt;
    const int order = candidate.piList.front().order;
    std::size_t meldIndex = player.squealList.size();
    switch (candidate.squealType) {
        case Structs::SquealType::Minkan:
            if (!takeCalled(player, candidate, 4, from)) return std::nullopt;
            break;
        case Structs::SquealType::Ankan: {
            // The hand's own four tiles, whatever the candidate's say about red fives; a red
            // one goes second, where the meld shows a tile face up.
            std::vector<PiData> own = player.getPilstWithOrder(order);
            if (own.size() != 4) return std::nullopt;
            if (own.front().isRed) std::swap(own[0], own[1]);
            takeTiles(player.piList, own);
            player.squealList.push_back(SquealData{own, Structs::SquealType::Ankan, player.position});
            break;
        }
        case Structs::SquealType::Chakan: {
            const auto pon = std::find_if(player.squealList.begin(), player.squealList.end(), [&](const SquealData& m) {
                return m.squealType == Structs::SquealType::Pon && !m.piList.empty() && m.piList.front().order == order;
            });
            const std::vector<PiData> own = player.getPilstWithOrder(order);
            if (pon == player.squealList.end() || own.empty()) return std::nullopt;
            // The fourth tile as the hand holds it; the pon's tiles and its source stay, so
            // the view still turns the called tile and stacks the added one on it.
            takeTiles(player.piList, {own.front()});
            pon->piList.push_back(own.front());
            pon->squealType = Structs::SquealType::Chakan;
            meldIndex = static_cast<std::size_t>(pon - player.squealList.begin());
            break;
        }
        default:
            return std::nullopt;
    }
    std::stable_sort(player.piList.begin(), player.piList.end());
    return player.squealList[meldIndex];
}

}  // namespace model
