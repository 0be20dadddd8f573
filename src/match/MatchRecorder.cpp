#include "match/MatchRecorder.h"

#include <algorithm>

#include "table_state/GameManager.h"

const Structs::SquealData* meldMadeBy(const Structs::PlayerData& player, const model::Action& action) {
    if (action.kind == model::ActionKind::AddedKan && !action.meld.piList.empty()) {
        const int order = action.meld.piList.front().order;
        for (const auto& meld : player.squealList) {
            if (meld.squealType == Structs::SquealType::Chakan && meld.piList.front().order == order) return &meld;
        }
        return nullptr;
    }
    return player.squealList.empty() ? nullptr : &player.squealList.back();
}

namespace {

using model::ActionKind;

}  // namespace

void MatchRecorder::handDealt(const model::MatchModel& match) {
    std::array<std::vector<Structs::PiData>, 4> dealt;
    for (int p = 0; p < 4; ++p) dealt[static_cast<std::size_t>(p)] = match.seat(static_cast<Enums::PlayerPosition>(p)).dealt;
    log_.startHand(handStartOf(match.table(), dealt));
}

void MatchRecorder::applied(const model::MatchModel& match, const model::Action& action) {
    const GameManager& table = match.table();
    const model::Seat& seat = match.seat(action.seat);
    switch (action.kind) {
        case ActionKind::Draw:
            if (seat.drawn) log_.draw(action.seat, *seat.drawn);
            break;
        case ActionKind::ReplacementDraw:
            if (table.rinshanCount >= 0 && static_cast<std::size_t>(table.rinshanCount) < table.doraList.size()) {
                log_.newDora(table.doraList[static_cast<std::size_t>(table.rinshanCount)]);
            }
            if (seat.drawn) log_.draw(action.seat, *seat.drawn);
            break;
        case ActionKind::Discard:
        case ActionKind::Riichi:
            // A declaration won on is written as one too; the log takes no stick for it.
            if (!seat.river.empty()) {
                const Structs::RiverTile& tile = seat.river.back();
                log_.discard(action.seat, tile.pi, tile.isTsumogiri, tile.isReach);
            }
            break;
        case ActionKind::Chi:
        case ActionKind::Pon:
        case ActionKind::OpenKan:
        case ActionKind::AddedKan:
        case ActionKind::ConcealedKan:
            if (const Structs::SquealData* meld = meldMadeBy(seat.player, action)) log_.call(action.seat, *meld);
            break;
        case ActionKind::Tsumo:
        case ActionKind::Ron:
            if (const auto& end = match.handEnd(); end && end->win) {
                LogWin win;
                win.winner = end->winner;
                win.from = end->from;
                win.tsumo = end->tsumo;
                win.payments = end->payments;
                if (end->winner.isReach) win.uraIndicators = countedUraIndicators(table);
                log_.win(win);
            }
            break;
        case ActionKind::ExhaustiveDraw:
            if (const auto& end = match.handEnd()) log_.exhaustiveDraw(end->payments);
            break;
        case ActionKind::NextHand:
            if (match.waiting() == model::Waiting::MatchOver) {
                log_.endMatch(table.allScore);
            } else {
                handDealt(match);
            }
            break;
        case ActionKind::Pass:
            break;
    }
}
