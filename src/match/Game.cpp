// The match scene: set-up, the seats of a hand, the per-frame driver and the turn cycle
// of draws and discards. Wins are in GameWins.cpp, the end of a hand in GameEnd.cpp.
#include "match/Game.h"

#include <algorithm>

#include "engine/Action.h"
#include "engine/App.h"
#include "engine/DelayCall.h"
#include "engine/Panels.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "host/GATrackingManager.h"
#include "host/NativeManager.h"
#include "match/GameScreens.h"
#include "model/MatchModel.h"
#include "screens/HistoryManager.h"
#include "seat/AIManager.h"
#include "seat/LevelPolicy.h"
#include "scoring/ScoreTable.h"
#include "seat/PlayerManager.h"
#include "services/Log.h"
#include "sound/SoundManager.h"
#include "table/GameInfoLayer.h"
#include "table/SeatLayers.h"
#include "table/TableLayout.h"
#include "table/ThrowPiLayer.h"
#include "table_state/GameManager.h"

namespace {

constexpr float kAutoThrowSeconds = 0.5f;

}  // namespace

void Game::resetTable() {
    GameManager* table = GameManager::getInstance();
    table->initializeStackPi();
    table->initializePointStick();
    table->initializeStage();
    table->resetSquealEnable();
}

engine::Scene* Game::createScene(GameDef def) {
    engine::Scene* scene = engine::Scene::create();
    if (Game* game = create(std::move(def))) scene->addChild(game);
    return scene;
}

Game* Game::create(GameDef def) {
    auto* game = engine::makeNode<Game>();
    return game->init(std::move(def)) ? game : nullptr;
}

bool Game::init(GameDef def) {
    def_ = std::move(def);
    if (def_.cpuLevel == SeatLevel::Level::Strong) {
        for (Enums::PlayerPosition p : {Enums::Right, Enums::Front, Enums::Left}) {
            policies_[static_cast<std::size_t>(p)] = SeatLevel::makePolicy(def_.cpuLevel);
        }
    }
    screens_ = def_.screens ? def_.screens
                            : std::shared_ptr<MatchScreens>(makeGameScreens([this] { return savedLogPath_; }));
    const engine::Size v = visible();
    setContentSize(v);

    setBackground();
    gameInfoLayer = GameInfoLayer::create();
    if (gameInfoLayer == nullptr) return false;
    gameInfoLayer->setPosition(TableLayout::infoLayerPosition(v));
    gameInfoLayer->listCallback = [this] {
        if (roleList_ != nullptr) return;
        roleList_ = screens_->createRoleList([this] { roleList_ = nullptr; });
        if (roleList_ != nullptr) {
            roleList_->setName("role_list_layer");
            showOverlay(roleList_, {visible().width / 2, visible().height / 2});
        }
    };
    addChild(gameInfoLayer, kTableLevel);

    headerLayer = screens_->createHeader();
    if (headerLayer != nullptr) {
        headerLayer->setPosition(v.width / 2, v.height - headerLayer->getContentSize().height / 2);
        addChild(headerLayer, kHeaderLevel);
    }

    gameInfoLayer->startLeadSelect([this] { startMatch(); });

    handRecords_.emplace(HistoryManager::store());
    screens_->savePlayCountForAnalytics();
    GATrackingManager::sendEvent(services::format("play_start_%d", screens_->loadPlayCountForAnalytics()));

    setState(MatchRules::LeadSelect);
    enableUpdate();

    SoundManager::getInstance()->startBgm();
    NativeManager::sendRanking();
    NativeManager::getRanking();
    return true;
}

engine::Size Game::visible() { return engine::App::shared().visibleSize(); }

void Game::startMatch() {
    const auto now = def_.clock ? def_.clock() : std::chrono::system_clock::now();
    log_ = std::make_unique<MatchLog>(GameManager::getInstance()->lead, kMatchLogTitle, matchLogSubtitle(now, def_.logNote));
    for (Enums::PlayerPosition p : {Enums::Right, Enums::Front, Enums::Left}) log_->setName(p, SeatLevel::logName(def_.cpuLevel));
    setPlayerLayer();
    setState(MatchRules::Draw);
}

void Game::setBackground() {
    if (auto* background = engine::Sprite::create("bg_main.png")) {
        const engine::Size v = visible();
        background->setPosition(v.width / 2, v.height / 2);
        addChild(background, kTableLevel);
    }
}

void Game::setState(int next) {
    const int previous = state;
    state = next;
    showTable();
    if (def_.events.stateChanged) def_.events.stateChanged(previous, next);
}

void Game::showTable() {
    if (selfPiLayer == nullptr || gameInfoLayer == nullptr) return;
    const GameManager& table = *GameManager::getInstance();
    std::array<GameInfoLayer::SeatFacts, 4> seats;
    for (int p = 0; p < 4; ++p) {
        const auto position = static_cast<Enums::PlayerPosition>(p);
        seats[static_cast<std::size_t>(p)].points = table.allScore.at(position).score;
        if (const PiLayer* s = seat(position)) seats[static_cast<std::size_t>(p)].riichi = s->data.isReach;
    }
    std::optional<Enums::PlayerPosition> turn;
    if (activePiLayer != nullptr && state != MatchRules::Result && state != MatchRules::RyuKyoku) {
        turn = activePiLayer->data.position;  // nobody is to move once the hand has ended
    }
    gameInfoLayer->showSeats(table.lead, seats, turn);
    selfPiLayer->tableChanged();
}

void Game::afterTurn(float seconds, std::function<void()> step) {
    const int hand = hand_;
    run(Common::delayCallFunc(
        [this, hand, step = std::move(step)] {
            if (hand != hand_ || resultPending_) return;
            step();
        },
        seconds));
}

void Game::afterHand(float seconds, std::function<void()> step) {
    const int hand = hand_;
    run(Common::delayCallFunc(
        [this, hand, step = std::move(step)] {
            if (hand == hand_) step();
        },
        seconds));
}

// --- The seats of a hand -----------------------------------------------------------------

void Game::setPlayerLayer() {
    ++hand_;
    resultPending_ = false;
    declarationPanel_ = nullptr;
    setTableButtonsEnabled(true);
    rivers_ = {};
    reachRiverIndex_ = {-1, -1, -1, -1};
    waits_ = {};
    lastDrawn_ = {};
    GameManager* table = GameManager::getInstance();
    const engine::Size v = visible();

    PiLayerFlow flow;
    flow.matchState = [this] { return state; };
    flow.isActive = [this](const PiLayer& seat) { return &seat == activePiLayer; };
    flow.drawn = [this](PiLayer& seat) { seatDrawn(seat, false); };
    flow.discarded = [this](PiLayer& seat, const Structs::PiData& tile) { humanDiscarded(seat, tile); };
    flow.view = [this](const PiLayer& seat) { return seatView(seat.data.position); };

    // Each seat deals its own 13 tiles as it is made, in this order.
    for (Enums::PlayerPosition position : {Enums::Front, Enums::Right, Enums::Left, Enums::Self}) {
        PiLayer* layer = createSeatLayer(position);
        if (layer == nullptr) continue;
        layer->setFlow(flow);
        layer->setPosition(TableLayout::handPosition(position, layer->getContentSize(), v, *gameInfoLayer));
        addChild(layer, kTableLevel);
        layer->updatePiImages();
        if (ThrowPiLayer* river = ThrowPiLayer::create(position)) {
            river->setPosition(TableLayout::riverPosition(position, *gameInfoLayer));
            addChild(river, kTableLevel);
            layer->throwPiLayer = river;
        }
        switch (position) {
            case Enums::Self: selfPiLayer = layer; break;
            case Enums::Right: rightPiLayer = layer; break;
            case Enums::Front: frontPiLayer = layer; break;
            case Enums::Left: leftPiLayer = layer; break;
        }
        if (position == table->lead) activePiLayer = layer;
    }

    if (log_) {
        std::array<std::vector<Structs::PiData>, 4> dealt;
        for (int p = 0; p < 4; ++p) {
            if (PiLayer* s = seat(static_cast<Enums::PlayerPosition>(p))) dealt[static_cast<std::size_t>(p)] = s->data.piList;
        }
        log_->startHand(handStartOf(*table, dealt));
    }
}

void Game::removeAllPlayerLayer() {
    for (PiLayer** layer : {&selfPiLayer, &rightPiLayer, &frontPiLayer, &leftPiLayer}) {
        if (*layer == nullptr) continue;
        if ((*layer)->throwPiLayer != nullptr) (*layer)->throwPiLayer->removeFromParent();
        (*layer)->removeFromParent();
        *layer = nullptr;
    }
    activePiLayer = nullptr;
}

PiLayer* Game::seat(Enums::PlayerPosition position) const {
    switch (position) {
        case Enums::Self: return selfPiLayer;
        case Enums::Right: return rightPiLayer;
        case Enums::Front: return frontPiLayer;
        case Enums::Left: return leftPiLayer;
    }
    return nullptr;
}

PiLayer* Game::seatAfter(const PiLayer& seat) const { return this->seat(Enums::nextPosition(seat.data.position)); }

std::array<MatchInvariants::SeatTiles, 4> Game::seatTiles() const {
    std::array<MatchInvariants::SeatTiles, 4> tiles;
    for (int p = 0; p < 4; ++p) {
        const auto i = static_cast<std::size_t>(p);
        if (PiLayer* s = seat(static_cast<Enums::PlayerPosition>(p))) {
            tiles[i].hand = s->data.piList;
            tiles[i].melds = s->data.squealList;
        }
        tiles[i].river = rivers_[i];
    }
    return tiles;
}

std::string Game::checkTiles() const {
    MatchInvariants::TileTally tally;
    const GameManager& table = *GameManager::getInstance();
    tally.addTable(table);
    for (int p = 0; p < 4; ++p) {
        if (PiLayer* s = seat(static_cast<Enums::PlayerPosition>(p))) tally.addSeat(s->data.piList, s->data.squealList);
        for (const auto& tile : rivers_[static_cast<std::size_t>(p)]) {
            if (!tile.called) tally.add(tile.pi);  // a called tile lies in the caller's meld
        }
    }
    return tally.verdict(table);
}

std::size_t Game::tilesHeldAndDiscarded() const {
    std::size_t n = 0;
    for (int p = 0; p < 4; ++p) {
        if (PiLayer* s = seat(static_cast<Enums::PlayerPosition>(p))) n += s->data.piList.size();
        n += rivers_[static_cast<std::size_t>(p)].size();
    }
    return n;
}

void Game::updateStackLabel() {
    gameInfoLayer->updateRestLabel(static_cast<int>(GameManager::getInstance()->stackPiList.size()));
    gameInfoLayer->setDora();
}

void Game::switchActivePlayer() {
    if (activePiLayer != nullptr) activePiLayer = seatAfter(*activePiLayer);
}

// --- The per-frame driver ---------------------------------------------------------------------

void Game::update(float) {
    if (state == MatchRules::RyuKyoku) {
        ryuKyoku();
    } else if (state == MatchRules::Draw) {
        if (GameManager::getInstance()->stackPiList.empty()) {
            setState(MatchRules::RyuKyoku);
            return;
        }
        if (activePiLayer == nullptr) return;
        activePiLayer->drawPi();
        // A panel (Select) or a computer's win (Result) keeps its state.
        if (state == MatchRules::Draw) setState(MatchRules::Wait);
    }
}

// --- The draw and the discards ------------------------------------------------------------------

void Game::seatDrawn(PiLayer& seat, bool replacement) {
    updateStackLabel();
    const auto p = static_cast<std::size_t>(seat.data.position);
    const Structs::PiData drawn = seat.data.piList.back();
    lastDrawn_[p] = drawn;
    if (log_) log_->draw(seat.data.position, drawn);

    if (MatchRules::isWin(seat.data.piState)) {
        Structs::PlayerData winner = seat.data.copyData();
        if (&seat == selfPiLayer) {
            showTsumo(std::move(winner));
            return;
        }
        declareWin();
        setState(MatchRules::Result);
        seat.showBalloon(Enums::BalloonType::Tumo);
        seat.openPi();
        winFrom_ = seat.data.position;
        winTsumo_ = true;
        afterHand(GameManager::getInstance()->paced(2.0f),
                  [this, winner] { showResult(winner, ScoreTable::getInstance()->getFructurationTsumo(winner)); });
        return;
    }
    // The riichi offer, also on a kan's replacement tile; after a kan no second kan is
    // offered: the seat goes on to its discard.
    const bool reachOffered = &seat == selfPiLayer && seat.data.piState.handState == 1 && mayDeclareReach(seat);
    if (reachOffered) showReach();
    if (!replacement && checkSqueal(drawn, true)) return;
    if (&seat != selfPiLayer || seat.data.isReach) {
        autoThrowPi(seat);
    } else if (!reachOffered && GameManager::getInstance()->getAid(GameManager::Aid::Tsumogiri)) {
        throwDrawnTile();
    }
}

void Game::throwDrawnTile() {
    afterTurn(GameManager::getInstance()->paced(kAutoThrowSeconds), [this] {
        // Unless the human has discarded by touch meanwhile.
        PiLayer* self = selfPiLayer;
        if (self == nullptr || activePiLayer != self || state != MatchRules::Wait || !lastDrawn_[0]) return;
        if (self->data.piList.size() % 3 != 2) return;
        const Structs::PiData tile = self->throwPi(static_cast<int>(self->data.piList.size()) - 1, false);
        ownDiscardMade(*self, tile, false);
        discarded(tile, true);
    });
}

void Game::drawReplacementPi(PiLayer& seat) {
    GameManager* table = GameManager::getInstance();
    if (!table->canDrawRinshan()) return;
    seat.data.piList.push_back(table->getRinshanHai());
    seat.updatePiImages();
    seat.data.piState = PlayerManager::getPiState(seat.data.copyData(), true);
    replacementDrawn(seat);
}

void Game::replacementDrawn(PiLayer& seat) {
    GameManager* table = GameManager::getInstance();
    if (log_ && table->rinshanCount >= 0 && static_cast<std::size_t>(table->rinshanCount) < table->doraList.size()) {
        log_->newDora(table->doraList[static_cast<std::size_t>(table->rinshanCount)]);
    }
    seatDrawn(seat, true);
}

void Game::autoThrowPi(PiLayer& seat) {
    PiLayer* target = &seat;
    afterTurn(GameManager::getInstance()->paced(kAutoThrowSeconds), [this, target] { throwAuto(*target); });
}

void Game::throwAuto(PiLayer& seat) {
    Structs::PlayerData& data = seat.data;
    if (data.piList.empty()) return;
    int index = 0;
    bool reach = false;
    if (data.isReach) {
        index = static_cast<int>(data.piList.size()) - 1;  // the tile just drawn
        data.isIppatsu = false;
    } else if (SeatPolicy* policy = policies_[static_cast<std::size_t>(data.position)].get()) {
        const Structs::TurnOptions options = discardOptions(seat);
        const Structs::TurnDecision decision = policy->onTurn(seatView(data.position), options);
        index = std::clamp(decision.handIndex, 0, static_cast<int>(data.piList.size()) - 1);
        const std::vector<int>& allowed = options.reachThrowIndices;
        reach = decision.declareReach && std::find(allowed.begin(), allowed.end(), index) != allowed.end();
    } else if (data.piState.handState == 1) {
        // A tenpai seat keeps its widest wait to the last tile of the wall; it declares
        // riichi whenever it may (an open hand, or a wall too short, discards the same tile).
        index = AIManager::getReachThrowPiIndex(data);
        reach = mayDeclareReach(seat);
    } else {
        index = AIManager::getThrowPiIndex(data);
    }
    if (reach) {
        holdReach(seat);
        seat.showBalloon(Enums::BalloonType::Reach);
    }
    const Structs::PiData tile = seat.throwPi(index, reach);
    ownDiscardMade(seat, tile, reach);
    // The human in riichi discards by itself too; only the computer seats may ron it.
    discarded(tile, &seat == selfPiLayer);
}

void Game::humanDiscarded(PiLayer& seat, const Structs::PiData& tile) {
    // The view has laid the tile in the river and taken it out of the hand.
    removeReach();
    const bool reach = seat.isReachSelect;
    if (reach) holdReach(seat);
    ownDiscardMade(seat, tile, reach);
    discarded(tile, true);
}

void Game::ownDiscardMade(PiLayer& seat, const Structs::PiData& tile, bool riichi) {
    // A passed win no longer binds (but in riichi), and the first turn ends, called or not.
    seat.data = MatchRules::afterOwnDiscard(seat.data);
    seat.data.isFirstTurn = false;
    logDiscard(seat, tile, riichi);
}

void Game::logDiscard(PiLayer& seat, const Structs::PiData& tile, bool riichi) {
    const auto p = static_cast<std::size_t>(seat.data.position);
    rivers_[p].push_back({tile, false});
    if (riichi) reachRiverIndex_[p] = static_cast<int>(rivers_[p].size()) - 1;
    // After a chi or pon the seat has drawn nothing since its last discard.
    const std::optional<Structs::PiData>& drawn = lastDrawn_[p];
    const bool tsumogiri = drawn && drawn->order == tile.order && drawn->isRed == tile.isRed;
    lastDrawn_[p].reset();
    if (riichi && pendingReach_ && pendingReach_->seat == &seat) {
        // Written once the declaration stands, or falls to a ron.
        pendingReach_->tile = tile;
        pendingReach_->tsumogiri = tsumogiri;
        return;
    }
    if (log_) log_->discard(seat.data.position, tile, tsumogiri, riichi);
}

void Game::discarded(const Structs::PiData& tile, bool human) {
    if (human ? checkSelfThrowRon(tile) : checkRon(tile)) return;
    reachStands();
    if (checkSqueal(tile, false)) return;
    if (activePiLayer != nullptr) nobodyTookTheDiscard(*activePiLayer);
}

void Game::nobodyTookTheDiscard(const PiLayer& discarder) {
    if (GameManager::getInstance()->stackPiList.empty()) {
        setState(MatchRules::RyuKyoku);
    } else {
        activePiLayer = seatAfter(discarder);
        setState(MatchRules::Draw);
    }
}

void Game::callMade() {
    for (int p = 0; p < 4; ++p) {
        PiLayer* s = seat(static_cast<Enums::PlayerPosition>(p));
        if (s == nullptr) continue;
        s->data.isFirstTurn = false;
        s->data.isIppatsu = false;
    }
    if (auto* self = dynamic_cast<SelfPiLayer*>(selfPiLayer)) self->confirmedIndex.reset();
}

Structs::SeatView Game::seatView(Enums::PlayerPosition position) const {
    Structs::SeatView v;
    model::fillTableView(*GameManager::getInstance(), position, v);
    if (const PiLayer* own = seat(position)) {
        v.hand = own->data.piList;
        v.isFuriten = own->data.isFuriten;
        v.analysis = own->data.piState;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        Structs::OpenSeat& open = v.seats[i];
        for (const auto& tile : rivers_[i]) open.river.push_back({tile.pi, false, false, tile.called});
        open.reachRiverIndex = reachRiverIndex_[i];
        if (open.reachRiverIndex >= 0 && static_cast<std::size_t>(open.reachRiverIndex) < open.river.size()) {
            open.river[static_cast<std::size_t>(open.reachRiverIndex)].isReach = true;
        }
        if (const PiLayer* s = seat(static_cast<Enums::PlayerPosition>(i))) {
            open.squealList = s->data.squealList;
            open.concealedCount = static_cast<int>(s->data.piList.size());
            open.isReach = s->data.isReach;
            open.isDoubleReach = s->data.isDoubleReach;
            open.isIppatsu = s->data.isIppatsu;
        }
    }
    return v;
}

Structs::TurnOptions Game::discardOptions(const PiLayer& seat) const {
    Structs::TurnOptions options;
    options.afterCall = !lastDrawn_[static_cast<std::size_t>(seat.data.position)].has_value();
    options.onlyDrawnTile = seat.data.isReach;
    if (!seat.data.isReach && seat.data.piState.handState == 1 && mayDeclareReach(seat)) {
        const std::vector<bool> flags = Common::getThrowPossibleFlags(seat.data);
        for (std::size_t i = 0; i < flags.size(); ++i) {
            if (flags[i]) options.reachThrowIndices.push_back(static_cast<int>(i));
        }
    }
    return options;
}
