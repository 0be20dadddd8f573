#include "table/ModelTable.h"

#include "engine/App.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "table/GameInfoLayer.h"
#include "table/SeatLayers.h"
#include "table/TableLayout.h"
#include "table/ThrowPiLayer.h"
#include "table_state/GameManager.h"

namespace ModelTable {

namespace {

using Enums::PlayerPosition;

bool sameRiverTile(const Structs::RiverTile& a, const Structs::RiverTile& b) {
    return a.pi.order == b.pi.order && a.pi.isRed == b.pi.isRed && a.isReach == b.isReach && a.isCalled == b.isCalled;
}

/// Lays the river as the model holds it: one discard more is added as the match adds it,
/// anything else (or everything, `afresh`) is laid afresh without a sound.
/// True when the river was laid afresh.
bool showRiver(Views& views, PlayerPosition p, const std::vector<Structs::RiverTile>& river, bool afresh) {
    const auto i = static_cast<std::size_t>(p);
    std::vector<Structs::RiverTile>& shown = views.shown[i];
    ThrowPiLayer*& layer = views.rivers[i];
    const bool extends = !afresh && river.size() >= shown.size() && river.size() <= shown.size() + 1 &&
                         std::equal(shown.begin(), shown.end(), river.begin(), sameRiverTile);
    // A river laid anew keeps its layer while it is still empty.
    const bool keep = afresh && layer != nullptr && layer->tiles.empty();
    if (!extends && !keep && layer != nullptr) {
        const engine::Vec2 at = layer->getPosition();
        const int z = layer->getLocalZOrder();
        layer->removeFromParent();
        layer = ThrowPiLayer::create(p);
        if (layer == nullptr) return true;
        layer->setPosition(at);
        views.parent->addChild(layer, z);
        shown.clear();
    }
    if (layer == nullptr) return !extends;
    layRiver(*layer, river, shown.size(), extends);
    shown = river;
    if (views.seats[i] != nullptr) views.seats[i]->throwPiLayer = layer;
    return !extends;
}

/// The flow's match state, unless showModel is laying a hand out; without one, Result.
void readLayingOut(PiLayerFlow& flow, const std::shared_ptr<int>& layingOut) {
    flow.matchState = [layingOut, state = std::move(flow.matchState)] {
        return *layingOut >= 0 ? *layingOut : state ? state() : static_cast<int>(MatchState::Result);
    };
}

}  // namespace

Views viewsOf(engine::Node& parent, GameInfoLayer* info, const std::array<PiLayer*, 4>& seats) {
    Views views;
    views.parent = &parent;
    views.info = info;
    views.seats = seats;
    for (std::size_t i = 0; i < 4; ++i) {
        if (seats[i] == nullptr) continue;
        views.rivers[i] = seats[i]->throwPiLayer;
        PiLayerFlow flow = seats[i]->flow();
        readLayingOut(flow, views.layingOut);
        seats[i]->setFlow(std::move(flow));
    }
    return views;
}

Views makeViews(engine::Node& parent, int level, PiLayerFlow flow) {
    Views views;
    views.parent = &parent;
    const engine::Size visible = engine::App::shared().visibleSize();
    if (auto* background = engine::Sprite::create("bg_main.png")) {
        background->setPosition(visible.width / 2, visible.height / 2);
        parent.addChild(background, level);
    }
    views.info = GameInfoLayer::create();
    if (views.info == nullptr) return views;
    views.info->setPosition(TableLayout::infoLayerPosition(visible));
    parent.addChild(views.info, level);
    readLayingOut(flow, views.layingOut);
    for (PlayerPosition p : {Enums::Front, Enums::Right, Enums::Left, Enums::Self}) {
        Structs::PlayerData empty;  // showModel lays the hand out
        empty.position = p;
        PiLayer* seat = createSeatLayer(p, empty);
        if (seat == nullptr) continue;
        seat->setFlow(flow);
        seat->setPosition(TableLayout::handPosition(p, seat->getContentSize(), visible, *views.info));
        seat->data = {};
        seat->data.position = p;
        parent.addChild(seat, level);
        views.seats[static_cast<std::size_t>(p)] = seat;
        if (ThrowPiLayer* river = ThrowPiLayer::create(p)) {
            river->setPosition(TableLayout::riverPosition(p, *views.info));
            parent.addChild(river, level);
            views.rivers[static_cast<std::size_t>(p)] = river;
            seat->throwPiLayer = river;
        }
    }
    return views;
}

void showModel(Views& views, const model::MatchModel& model, const Look& look) {
    const GameManager& table = model.table();
    const auto& end = model.handEnd();
    bool rebuilt = false;
    for (PlayerPosition p : {Enums::Self, Enums::Right, Enums::Front, Enums::Left}) {
        const auto i = static_cast<std::size_t>(p);
        const model::Seat& seat = model.seat(p);
        if (PiLayer* view = views.seats[i]) {
            // Each winner shows its hand with the winning tile (two on a double ron).
            const Structs::PlayerData* won = end && end->win && end->winner.position == p ? &end->winner : nullptr;
            for (std::size_t k = 0; end && end->win && !won && k < end->moreWins.size(); ++k) {
                if (end->moreWins[k].winner.position == p) won = &end->moreWins[k].winner;
            }
            const bool winner = won != nullptr;
            view->data = winner ? *won : seat.player;
            view->data.position = p;
            view->isReachSelect = false;
            const bool moving = model.waiting() == model::Waiting::Turn && model.turn() == p && seat.drawn.has_value();
            *views.layingOut = moving ? MatchState::Draw : MatchState::Result;
            if (p != Enums::Self && (look.open[i] || winner)) {
                view->openPi();
            } else {
                view->updatePiImages();
            }
            *views.layingOut = -1;
        }
        rebuilt = showRiver(views, p, seat.river, look.afresh) || rebuilt;
    }
    // A river laid afresh lays its tiles without the newest discard's mark.
    if (const auto newest = newestDiscarder(model); rebuilt && newest) {
        if (ThrowPiLayer* river = views.rivers[static_cast<std::size_t>(*newest)]) river->markNewest();
    }
    if (GameInfoLayer* info = views.info) {
        info->updateStage();
        info->updateSticks();
        info->updateRestLabel(static_cast<int>(table.stackPiList.size()));
        info->setDora();
        if (look.plates) {
            // The seat to move, or the discarder while the table answers; nobody once the
            // hand is over.
            const model::Waiting w = model.waiting();
            std::optional<PlayerPosition> turn;
            if (w != model::Waiting::NextHand && w != model::Waiting::MatchOver) turn = model.turn();
            info->showSeats(table.lead, seatFacts(model), turn);
        }
    }
}

void layRiver(ThrowPiLayer& layer, const std::vector<Structs::RiverTile>& river, std::size_t from, bool sound) {
    for (std::size_t k = from; k < river.size(); ++k) {
        layer.addThrowPi(river[k], sound);
        if (river[k].isCalled) layer.squealThrowPi(true);
    }
}

std::optional<PlayerPosition> newestDiscarder(const model::MatchModel& model) {
    // The table marks the newest discard until the next one, through the next seat's turn
    // and its kans; a hand that is over shows its result instead.
    const model::Waiting w = model.waiting();
    if (w == model::Waiting::NextHand || w == model::Waiting::MatchOver) return std::nullopt;
    return model.newestDiscarder();
}

std::array<GameInfoLayer::SeatFacts, 4> seatFacts(const model::MatchModel& model) {
    std::array<GameInfoLayer::SeatFacts, 4> seats;
    for (int p = 0; p < 4; ++p) {
        const auto seat = static_cast<PlayerPosition>(p);
        seats[static_cast<std::size_t>(p)].points = model.table().allScore.at(seat).score;
        seats[static_cast<std::size_t>(p)].riichi = model.seat(seat).player.isReach;
    }
    return seats;
}

}  // namespace ModelTable
