#include "model/MatchRules.h"

#include <algorithm>
#include <optional>

#include "analysis/Shanten.h"
#include "seat/PlayerManager.h"
#include "records/Common.h"
#include "table_state/GameManager.h"

namespace MatchRules {
namespace {

using Structs::PiData;
using Structs::PlayerData;

/// Only a face the hand holds or touches can complete it: a pair or triplet needs the
/// face itself, a run a tile at most two away in the same suit, thirteen orphans any
/// terminal or honour.
bool couldComplete(const PiCounts& counts, int order, bool closed) {
    if (counts[order] > 0) return true;
    if (closed && Common::isYaochu(order)) return true;
    if (Common::isJihai(order)) return false;
    const int suitStart = order / 9 * 9;
    for (int near = std::max(suitStart, order - 2); near <= std::min(suitStart + 8, order + 2); ++near) {
        if (counts[near] > 0) return true;
    }
    return false;
}

}  // namespace

bool isWin(const Structs::PiStateData& state) {
    if (state.handState != 2) return false;
    return std::any_of(state.roleList.begin(), state.roleList.end(), [](Enums::Role role) {
        return role != Enums::Role::Dora && role != Enums::Role::UraDora;
    });
}

Structs::PiStateData analyseWith(const PlayerData& player, const PiData& tile, bool isTsumo) {
    return withWinningTile(player, tile, isTsumo).piState;
}

PlayerData withWinningTile(const PlayerData& player, const PiData& tile, bool isTsumo) {
    PlayerData copy = player;
    copy.piList.push_back(tile);
    copy.piState = PlayerManager::getPiState(copy, isTsumo);
    return copy;
}

bool mayDeclareReach(const PlayerData& player, const GameManager& table) {
    return !player.isReach && player.isPossibleReach() && table.stackPiList.size() >= kReachWallMinimum &&
           table.allScore.at(player.position).score >= kReachStake;
}

std::vector<int> getWaits(const PlayerData& player) {
    std::vector<int> waits;
    // The concealed tiles are counted once; the counted tiles (three of every meld) and the
    // owned ones (a kan's fourth too) add the melds to them.
    const PiCounts concealed = Common::countOrders(player.piList);
    PiCounts counted = concealed;
    PiCounts owned = concealed;
    for (const auto& meld : player.squealList) {
        for (std::size_t i = 0; i < meld.piList.size(); ++i) {
            const int order = meld.piList[i].order;
            ++owned[order];
            if (i < 3 && order >= 0 && order < kPiKinds) ++counted[static_cast<std::size_t>(order)];
        }
    }
    int total = 0;
    for (int c : counted) total += c;
    if (total != 13) return waits;
    const bool closed = player.squealList.empty();
    // A hand that is not tenpai in any form waits on nothing: every wait below completes it.
    if (!Shanten::atMostTenpai(counted, closed)) return waits;
    // The shape alone rules out most faces; only a possible completion is analysed.
    // A pair and sets is complete for the analysis too (it searches every reading when its
    // greedy attempts miss one); only seven pairs and thirteen orphans are left to it.
    using Completion = PlayerManager::Completion;
    const std::array<Completion, kPiKinds> possible = PlayerManager::possibleCompletions(concealed, closed);
    std::optional<PlayerData> probe;  // the hand with the tile tried, made for the first face analysed
    for (int order = 0; order < kPiKinds; ++order) {
        if (possible[order] == Completion::No || owned[order] >= 4 || !couldComplete(counted, order, closed)) continue;
        if (possible[order] == Completion::Sure) {
            waits.push_back(order);
            continue;
        }
        if (!probe) {
            probe = player;
            probe->piList.push_back(PiData{});
        }
        probe->piList.back() = Common::makePi(order);
        if (PlayerManager::getPiState(*probe, false).handState == 2) waits.push_back(order);
    }
    return waits;
}

bool isTenpai(const PlayerData& player) { return !getWaits(player).empty(); }

bool isRiverFuriten(const std::vector<int>& waits, const std::vector<PiData>& river) {
    return std::any_of(river.begin(), river.end(), [&](const PiData& pi) {
        return std::find(waits.begin(), waits.end(), pi.order) != waits.end();
    });
}

bool isFuriten(const PlayerData& player, const std::vector<PiData>& river) {
    if (player.isFuriten) return true;
    if (river.empty()) return false;
    return isRiverFuriten(getWaits(player), river);
}

PlayerData passRon(PlayerData player) {
    player.isFuriten = true;
    return player;
}

PlayerData afterOwnDiscard(PlayerData player) {
    // In riichi the hand can no longer change, so a passed win binds for the rest of it.
    if (!player.isReach) player.isFuriten = false;
    return player;
}

Structs::ScoreFluctuation getRykyokuFluctuation(const std::array<bool, 4>& tenpai) {
    Structs::ScoreFluctuation change;
    const int n = static_cast<int>(std::count(tenpai.begin(), tenpai.end(), true));
    if (n == 0 || n == 4) return change;
    for (int seat = 0; seat < 4; ++seat) {
        change.at(static_cast<Enums::PlayerPosition>(seat)) = tenpai[seat] ? 3000 / n : -(3000 / (4 - n));
    }
    return change;
}

void applyPayments(GameManager& table, const Structs::ScoreFluctuation& payments) {
    for (int seat = 0; seat < 4; ++seat) {
        const auto p = static_cast<Enums::PlayerPosition>(seat);
        table.allScore.at(p).score += payments.at(p);
    }
    table.allScore.setRank();
}

NextStageDecision decideNextStage(bool keepDeal, const Structs::AllScore& scores, Enums::PlayerPosition lead,
                                  int stageNumber) {
    Structs::AllScore ranked = scores;
    ranked.setRank();
    bool someoneAtZero = false;
    for (int seat = 0; seat < 4; ++seat) {
        if (ranked.at(static_cast<Enums::PlayerPosition>(seat)).score <= 0) someoneAtZero = true;
    }
    if (someoneAtZero) return {NextStage::EndMatch, MatchEnd::SeatAtZero};
    if (keepDeal) {
        if (stageNumber >= 4 && ranked.at(lead).rank == 1) return {NextStage::EndMatch, MatchEnd::LastDealerFirst};
        return {NextStage::KeepDeal, MatchEnd::None};
    }
    if (stageNumber >= 4) return {NextStage::EndMatch, MatchEnd::LastHandPassed};
    return {NextStage::PassDeal, MatchEnd::None};
}

void applyNextStage(GameManager& table, NextStage next) { applyNextStage(table, next, GameManager::shuffleDeal()); }

void applyNextStage(GameManager& table, NextStage next, const Structs::Deal& deal) {
    table.startDeal(deal);
    ++table.playCount;
    if (next == NextStage::KeepDeal) {
        ++table.hundredStick;
    } else if (next == NextStage::PassDeal) {
        table.hundredStick = 0;
        table.changeLead();
        table.nextStage();
    }
}

}  // namespace MatchRules
