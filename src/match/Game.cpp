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
#include "seat/LevelPolicy.h"
#include "services/Log.h"
#include "services/Random.h"
#include "sound/SoundManager.h"
#include "table/GameInfoLayer.h"
#include "table/ModelTable.h"
#include "table/SeatLayers.h"
#include "table/TableLayout.h"
#include "table/ThrowPiLayer.h"
#include "table_state/GameManager.h"

namespace {

constexpr float kAutoThrowSeconds = 0.5f;
constexpr float kLeadSelectSeconds = 1.0f;  ///< as long as the centre panel's selection spins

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

Game::Game() : model_(*GameManager::getInstance()) {}

bool Game::init(GameDef def) {
    def_ = std::move(def);
    for (Enums::PlayerPosition p : {Enums::Right, Enums::Front, Enums::Left}) {
        policies_[static_cast<std::size_t>(p)] = def_.makePolicy ? def_.makePolicy(p) : SeatLevel::makePolicy(def_.cpuLevel);
    }
    if (def_.deals) GameManager::getInstance()->startDeal(def_.deals(1));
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

    handRecords_.emplace(HistoryManager::store());
    if (def_.resume) {
        // Once the scene holds the match, so that a panel that was up can come up again.
        run(Common::delayCallFunc([this] { resumeMatch(); }, 0));
    } else if (def_.firstLead) {
        run(Common::delayCallFunc(
            [this] {
                startMatch(*def_.firstLead);
                gameInfoLayer->updateStage();
            },
            kLeadSelectSeconds));
        screens_->savePlayCountForAnalytics();
        GATrackingManager::sendEvent(services::format("play_start_%d", screens_->loadPlayCountForAnalytics()));
    } else {
        gameInfoLayer->startLeadSelect([this](Enums::PlayerPosition dealer) { startMatch(dealer); });
        screens_->savePlayCountForAnalytics();
        GATrackingManager::sendEvent(services::format("play_start_%d", screens_->loadPlayCountForAnalytics()));
    }

    setState(MatchRules::LeadSelect);
    enableUpdate();

    SoundManager::getInstance()->startBgm();
    NativeManager::sendRanking();
    NativeManager::getRanking();
    return true;
}

engine::Size Game::visible() { return engine::App::shared().visibleSize(); }

void Game::startMatch(Enums::PlayerPosition lead) {
    GameManager& table = *GameManager::getInstance();
    const auto now = def_.clock ? def_.clock() : std::chrono::system_clock::now();
    // The wall was shuffled before the dealer was drawn; the model deals it.
    model_.startMatchOnTable(lead);
    log_ = std::make_unique<MatchLog>(lead, kMatchLogTitle, matchLogSubtitle(now, def_.logNote));
    for (Enums::PlayerPosition p : {Enums::Right, Enums::Front, Enums::Left}) log_->setName(p, SeatLevel::logName(def_.cpuLevel));
    recorder_.emplace(*log_);
    recorder_->handDealt(model_);
    if (def_.events.matchStarted) def_.events.matchStarted(model_);
    if (def_.save) {
        const std::string error = def_.save->begin(def_.saveNote, lead, table.currentDeal());
        if (!error.empty()) saveFailed(error);
    }
    setPlayerLayer();
    setState(MatchRules::Draw);
}

void Game::resumeMatch() {
    const model::SavedMatch saved = *def_.resume;
    GameManager& table = *GameManager::getInstance();
    const auto now = def_.clock ? def_.clock() : std::chrono::system_clock::now();
    log_ = std::make_unique<MatchLog>(saved.firstLead, kMatchLogTitle, matchLogSubtitle(now, def_.logNote));
    for (Enums::PlayerPosition p : {Enums::Right, Enums::Front, Enums::Left}) log_->setName(p, SeatLevel::logName(def_.cpuLevel));
    recorder_.emplace(*log_);
    std::unique_ptr<services::RandomSource> random = services::sourceFromState(saved.randomState);
    std::string broken = random ? "" : "its random state is not one this game writes";
    if (broken.empty()) {
        broken = model::replay(
            saved, model_,
            [this](const model::Action& action) {
                std::string refused = model_.apply(action);
                if (refused.empty()) recorder_->applied(model_, action);
                return refused;
            },
            [this] { recorder_->handDealt(model_); });
    }
    if (!broken.empty()) {
        // Said once and kept aside; a new match begins in its place.
        if (def_.save) {
            def_.save->setAside(broken);
        } else {
            services::debugLog("the saved match cannot be taken up: %s", broken.c_str());
        }
        def_.resume.reset();
        log_.reset();
        recorder_.reset();
        resetTable();
        gameInfoLayer->startLeadSelect([this](Enums::PlayerPosition dealer) { startMatch(dealer); });
        return;
    }
    services::setRandomSource(std::move(random));
    if (def_.save) def_.save->resumeWith(saved);
    if (def_.events.matchStarted) def_.events.matchStarted(model_);

    // The table as the model holds it; a hand that has ended is still the one shown.
    const bool ended = model_.waiting() == model::Waiting::NextHand || model_.waiting() == model::Waiting::MatchOver;
    hand_ = model_.handsPlayed() - (ended ? 1 : 0);
    setPlayerLayer();
    {
        // Laid out as a replay lays out its table; the points are on the seat plates.
        ModelTable::Views views = ModelTable::viewsOf(*this, gameInfoLayer, {selfPiLayer, rightPiLayer, frontPiLayer, leftPiLayer});
        ModelTable::Look look;
        look.plates = false;
        look.afresh = true;
        ModelTable::showModel(views, model_, look);
    }
    shownSticks_ = table.thousandStick;

    // And on from what it waits for: a panel that was up comes up again.
    setState(MatchRules::Draw);
    const Enums::PlayerPosition turn = model_.turn();
    activePiLayer = seat(turn);
    switch (model_.waiting()) {
        case model::Waiting::Draw: break;  // the next frame draws
        case model::Waiting::Turn:
            present(turn);
            beginTurn();
            if (state == MatchRules::Draw) setState(MatchRules::Wait);
            break;
        case model::Waiting::WinAnswer:
        case model::Waiting::CallAnswer:
            setState(MatchRules::Wait);
            askAnswers();
            break;
        case model::Waiting::Replacement:
            replacementDraw(turn);
            if (state == MatchRules::Draw) setState(MatchRules::Wait);
            break;
        case model::Waiting::NextHand:
            if (model_.handEnd() && model_.handEnd()->win) {
                declareWin();
                // The winner's hand as the win revealed it, its winning tile not drawn in.
                const Enums::PlayerPosition position = model_.handEnd()->winner.position;
                present(position, false);
                if (PiLayer* winner = seat(position)) winner->openPi();
                showResult();
            } else {
                setState(MatchRules::RyuKyoku);
            }
            break;
        case model::Waiting::MatchOver: showLastResult(); break;
    }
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
    std::optional<Enums::PlayerPosition> turn;
    if (activePiLayer != nullptr && state != MatchRules::Result && state != MatchRules::RyuKyoku) {
        turn = activePiLayer->data.position;  // nobody is to move once the hand has ended
    }
    gameInfoLayer->showSeats(table.lead, ModelTable::seatFacts(model_), turn);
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

// --- The model ------------------------------------------------------------------------------

bool Game::act(const model::Action& action) {
    const std::string refused = model_.apply(action);
    if (!refused.empty()) {
        services::debugLog("the match refused a %s of seat %d: %s", model::nameOf(action.kind),
                           static_cast<int>(action.seat), refused.c_str());
        if (def_.events.actionRefused) def_.events.actionRefused(action, refused);
        return false;
    }
    if (recorder_) recorder_->applied(model_, action);
    if (def_.save) {
        const std::string error = def_.save->add(action, services::randomState());
        if (!error.empty()) saveFailed(error);
    }
    if (action.kind == model::ActionKind::Riichi && def_.events.reachDeclared) def_.events.reachDeclared(action.seat);
    if (def_.events.actionApplied) def_.events.actionApplied(model_, action);
    return true;
}

void Game::saveFailed(const std::string& error) {
    if (def_.events.saveFailed) {
        def_.events.saveFailed(error);
    } else if (!saveFailed_) {
        services::debugLog("the match could not be saved: %s", error.c_str());
    }
    saveFailed_ = true;
}

void Game::present(Enums::PlayerPosition position, bool layout) {
    PiLayer* view = seat(position);
    if (view == nullptr) return;
    view->data = model_.seat(position).player;
    view->drawn = model_.seat(position).drawn;
    if (layout) view->updatePiImages();
}

void Game::presentSticks() {
    const int sticks = GameManager::getInstance()->thousandStick;
    if (sticks == shownSticks_ || gameInfoLayer == nullptr) return;
    shownSticks_ = sticks;
    gameInfoLayer->updateSticks();
}

void Game::arrangeSeat(Enums::PlayerPosition position, const std::function<void(model::Seat&)>& edit) {
    model_.arrangeSeat(position, edit);
    present(position);
    if (PiLayer* view = seat(position); view != nullptr && view->throwPiLayer != nullptr) {
        // A river set up by hand is laid out as it now stands.
        const auto& river = model_.seat(position).river;
        for (std::size_t i = view->throwPiLayer->tiles.size(); i < river.size(); ++i) {
            view->throwPiLayer->addThrowPi(river[i]);
        }
    }
}

void Game::arrangeHandEnd(bool keepDeal) { model_.arrangeHandEnd(keepDeal); }

const Structs::SeatView& Game::viewOf(Enums::PlayerPosition position) {
    Structs::SeatView& view = views_[static_cast<std::size_t>(position)];
    model_.fillView(position, view);
    return view;
}

SeatPolicy* Game::policyOf(Enums::PlayerPosition position) const {
    if (position < 0 || position > 3) return nullptr;
    return policies_[static_cast<std::size_t>(position)].get();
}

// --- The seats of a hand -----------------------------------------------------------------

void Game::setPlayerLayer() {
    ++hand_;
    resultPending_ = false;
    declarationPanel_ = nullptr;
    setTableButtonsEnabled(true);
    GameManager* table = GameManager::getInstance();
    const engine::Size v = visible();

    PiLayerFlow flow;
    flow.matchState = [this] { return state; };
    flow.isActive = [this](const PiLayer& seat) { return &seat == activePiLayer; };
    flow.discarded = [this](PiLayer& seat, const Structs::PiData& tile) { humanDiscarded(seat, tile); };
    flow.view = [this](const PiLayer& seat) { return seatView(seat.data.position); };

    for (Enums::PlayerPosition position : {Enums::Front, Enums::Right, Enums::Left, Enums::Self}) {
        PiLayer* layer = createSeatLayer(position, model_.seat(position).player);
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
    shownSticks_ = -1;
    presentSticks();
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

std::size_t Game::tilesHeldAndDiscarded() const {
    std::size_t n = 0;
    for (int p = 0; p < 4; ++p) {
        const model::Seat& s = model_.seat(static_cast<Enums::PlayerPosition>(p));
        n += s.player.piList.size() + s.river.size();
    }
    return n;
}

void Game::updateStackLabel() {
    gameInfoLayer->updateRestLabel(static_cast<int>(GameManager::getInstance()->stackPiList.size()));
    gameInfoLayer->setDora();
}

// --- The per-frame driver ---------------------------------------------------------------------

void Game::update(float) {
    if (state == MatchRules::RyuKyoku) {
        ryuKyoku();
    } else if (state == MatchRules::Draw) {
        if (model_.waiting() != model::Waiting::Draw) return;
        if (GameManager::getInstance()->stackPiList.empty()) {
            exhaustiveDraw();
            return;
        }
        const Enums::PlayerPosition p = model_.turn();
        if (!act(model::Action::draw(p))) return;
        activePiLayer = seat(p);
        drawn(p);
        beginTurn();
        // A panel (Select) or a computer's win (Result) keeps its state.
        if (state == MatchRules::Draw) setState(MatchRules::Wait);
    }
}

// --- The draw and the discards ------------------------------------------------------------------

void Game::drawn(Enums::PlayerPosition position) {
    updateStackLabel();
    present(position);
    if (position == Enums::Self) {
        if (auto* self = dynamic_cast<SelfPiLayer*>(selfPiLayer)) self->confirmedIndex.reset();
    }
}

void Game::beginTurn() {
    if (model_.waiting() != model::Waiting::Turn) return;
    const Enums::PlayerPosition p = model_.turn();
    activePiLayer = seat(p);
    if (p != Enums::Self) {
        computerTurn(p);
        return;
    }
    const Structs::TurnOptions options = model_.turnOptions();
    const model::Seat& self = model_.seat(Enums::Self);
    if (options.canTsumo) {
        showTsumo();
        return;
    }
    // The riichi offer, also on a kan's replacement tile; after a kan no second kan is
    // offered: the seat goes on to its discard.
    const bool reachOffered = !options.reachThrowIndices.empty() && !self.player.isReach;
    if (reachOffered) showReach();
    if (!options.kanList.empty() && GameManager::getInstance()->squealEnable) {
        setState(MatchRules::Select);
        showSqueal(options.kanList, true);
        return;
    }
    if (self.player.isReach) {
        discardLater(Enums::Self, std::nullopt);
    } else if (!reachOffered && !options.afterCall && GameManager::getInstance()->getAid(GameManager::Aid::Tsumogiri)) {
        throwDrawnTile();
    }
}

void Game::computerTurn(Enums::PlayerPosition position) {
    SeatPolicy* policy = policyOf(position);
    Structs::TurnOptions options = model_.turnOptions();
    if (!def_.computerCalls) options.kanList.clear();
    // A win or a kan is declared at once; a discard follows the seat's pause.
    if (policy == nullptr || (!options.canTsumo && options.kanList.empty())) {
        discardLater(position, std::nullopt);
        return;
    }
    const Structs::TurnDecision decision = policy->onTurn(viewOf(position), options);
    const model::Action action = model::actionOf(position, decision, options);
    if (action.kind == model::ActionKind::Tsumo) {
        if (act(action)) computerWon(position, true);
        return;
    }
    if (decision.kind == Structs::TurnDecision::Kind::Kan) {
        if (act(action)) computerCalled(position, action, std::nullopt);
        return;
    }
    discardLater(position, decision);
}

void Game::discardLater(Enums::PlayerPosition position, std::optional<Structs::TurnDecision> decision) {
    afterTurn(GameManager::getInstance()->paced(kAutoThrowSeconds),
              [this, position, decision] { throwAuto(position, decision); });
}

void Game::throwAuto(Enums::PlayerPosition position, std::optional<Structs::TurnDecision> decision) {
    if (model_.waiting() != model::Waiting::Turn || model_.turn() != position) return;
    const model::Seat& s = model_.seat(position);
    if (s.player.piList.empty()) return;
    model::Action action = model::Action::discard(position, static_cast<int>(s.player.piList.size()) - 1);
    // In riichi the tile just drawn goes; else the seat's policy chooses.
    if (!(s.player.isReach && s.drawn)) {
        SeatPolicy* policy = policyOf(position);
        if (policy == nullptr) return;
        const Structs::TurnOptions options = model_.turnOptions();
        if (!decision) decision = policy->onTurn(viewOf(position), options);
        if (decision->kind != Structs::TurnDecision::Kind::Discard) decision->kind = Structs::TurnDecision::Kind::Discard;
        action = model::actionOf(position, *decision, options);
    }
    if (!act(action)) return;
    discardShown(position, action.kind == model::ActionKind::Riichi);
}

void Game::throwDrawnTile() {
    afterTurn(GameManager::getInstance()->paced(kAutoThrowSeconds), [this] {
        // Unless the human has discarded by touch meanwhile.
        if (selfPiLayer == nullptr || activePiLayer != selfPiLayer || state != MatchRules::Wait) return;
        if (model_.waiting() != model::Waiting::Turn || model_.turn() != Enums::Self || !model_.seat(Enums::Self).drawn) return;
        const int last = static_cast<int>(model_.seat(Enums::Self).player.piList.size()) - 1;
        if (!act(model::Action::discard(Enums::Self, last))) return;
        discardShown(Enums::Self, false);
    });
}

void Game::humanDiscarded(PiLayer& view, const Structs::PiData& tile) {
    removeReach();
    const bool reach = view.isReachSelect;
    if (reach) view.isReachSelect = false;
    int index = -1;
    const auto& hand = model_.seat(Enums::Self).player.piList;
    for (std::size_t i = 0; i < hand.size(); ++i) {
        if (hand[i].order == tile.order && hand[i].isRed == tile.isRed) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (!act(reach ? model::Action::riichi(Enums::Self, index) : model::Action::discard(Enums::Self, index))) {
        present(Enums::Self);
        return;
    }
    layDiscard(Enums::Self);
    present(Enums::Self);
    askAnswers();
}

void Game::layDiscard(Enums::PlayerPosition position) {
    PiLayer* view = seat(position);
    const auto& river = model_.seat(position).river;
    if (view == nullptr || view->throwPiLayer == nullptr || river.empty()) return;
    view->throwPiLayer->addThrowPi(river.back());
}

void Game::discardShown(Enums::PlayerPosition position, bool riichi) {
    if (PiLayer* view = seat(position); view != nullptr && riichi) {
        view->isReachSelect = false;
        if (position != Enums::Self) view->showBalloon(Enums::BalloonType::Reach);
    }
    layDiscard(position);
    present(position);
    askAnswers();
}

void Game::presentRiichi() {
    // A riichi declared with the discard stands once nobody has won on it.
    presentSticks();
    for (int p = 0; p < 4; ++p) {
        const auto position = static_cast<Enums::PlayerPosition>(p);
        PiLayer* view = seat(position);
        if (view != nullptr && view->data.isReach != model_.seat(position).player.isReach) present(position);
    }
}

void Game::askAnswers() {
    presentRiichi();
    const model::Waiting waiting = model_.waiting();
    if (waiting == model::Waiting::Draw) {
        nextDraw();
        return;
    }
    if (waiting != model::Waiting::WinAnswer && waiting != model::Waiting::CallAnswer) return;
    const Enums::PlayerPosition p = model_.answering();
    if (p != Enums::Self) {
        computerAnswer(p);
        return;
    }
    PiLayer* discarder = seat(model_.turn());
    if (waiting == model::Waiting::WinAnswer) {
        if (discarder != nullptr && discarder->throwPiLayer != nullptr) discarder->throwPiLayer->flashLastPi();
        showRon();
        return;
    }
    // The human's claim comes first; declined by the switch, nobody calls the tile.
    if (!GameManager::getInstance()->squealEnable) {
        if (act(model::Action::pass(Enums::Self))) askAnswers();
        return;
    }
    setState(MatchRules::Select);
    showSqueal(model_.callOptions().squealList, false);
}

void Game::computerAnswer(Enums::PlayerPosition position) {
    SeatPolicy* policy = policyOf(position);
    const Structs::CallOptions options = model_.callOptions();
    model::Action action = model::Action::pass(position);
    if (policy != nullptr && (options.canRon || def_.computerCalls)) {
        action = model::actionOf(position, policy->onDiscard(viewOf(position), options), options);
    }
    const Enums::PlayerPosition discarder = model_.turn();
    if (!act(action)) return;
    switch (action.kind) {
        case model::ActionKind::Ron: computerWon(position, false); return;
        case model::ActionKind::Pass: askAnswers(); return;
        default: computerCalled(position, action, discarder); return;
    }
}

void Game::nextDraw() {
    if (GameManager::getInstance()->stackPiList.empty()) {
        exhaustiveDraw();
    } else {
        activePiLayer = seat(model_.turn());
        setState(MatchRules::Draw);
    }
}
