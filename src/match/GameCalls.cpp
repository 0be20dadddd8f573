// Calls and riichi: who may call a discard or declare a kan, the human's call panel and
// chi chooser, the computer's call policy, the riichi offer and its declaration.
#include <algorithm>

#include "engine/Panels.h"
#include "engine/Widgets.h"
#include "match/Game.h"
#include "match/SquealLayer.h"
#include "match/TiSelectLayer.h"
#include "screens/HistoryManager.h"
#include "seat/PlayerManager.h"
#include "services/Random.h"
#include "services/SettingsStore.h"
#include "sound/SoundManager.h"
#include "table/GameInfoLayer.h"
#include "table/PiLayer.h"
#include "table/SeatLayers.h"
#include "table/ThrowPiLayer.h"
#include "table_state/GameManager.h"

namespace {

using Structs::SquealData;
using Structs::SquealState;

/// The human's presses of chi, pon and kan on the call panel, kept by the settings store.
constexpr const char* kCallCountKey = "total_Naki";
/// A computer seat calls another seat's discard one time in this many.
constexpr std::uint32_t kCpuCallOdds = 10;
constexpr float kPanelGap = 2;
/// The call panel's scale: it fits between the hand and the human river's second row.
constexpr float kPanelScale = 0.75f;
constexpr float kReachButtonMargin = 20;
constexpr float kReachButtonAbove = 200;

void playSe(Enums::SoundEffectType type) { SoundManager::getInstance()->startSe(type); }

bool anyOption(const SquealState& s) { return s.canPon || s.canTi || s.canAnkan || s.canMinkan || s.canChakan; }
bool anyKan(const SquealState& s) { return s.canAnkan || s.canMinkan || s.canChakan; }

/// The options of `player` on the tile: its own kans after a draw, calls on a discard.
SquealState optionsOf(const Structs::PiData& tile, const Structs::PlayerData& player, bool self,
                      Enums::PlayerPosition active, std::vector<SquealData>& out) {
    return self ? PlayerManager::getSelfSquealState(player.copyData(), out, active)
                : PlayerManager::getSquealState(tile, player.copyData(), out, active);
}

std::vector<SquealData> ofKind(const std::vector<SquealData>& options, int kind) {
    std::vector<SquealData> out;
    std::copy_if(options.begin(), options.end(), std::back_inserter(out),
                 [kind](const SquealData& c) { return c.squealType == kind; });
    return out;
}

void countCall() {
    services::SettingsStore& store = HistoryManager::store();
    store.setInteger(kCallCountKey, store.getInteger(kCallCountKey, 0) + 1);
}

}  // namespace

// --- Who calls ------------------------------------------------------------------------------

bool Game::checkSqueal(const Structs::PiData& tile, bool self) {
    if (selfPiLayer == nullptr || activePiLayer == nullptr) return false;
    const Enums::PlayerPosition active = activePiLayer->data.position;
    std::vector<SquealData> options;
    // The human's own kans only on the human's own turn.
    const bool humanAsked = !self || activePiLayer == selfPiLayer;
    const SquealState human = humanAsked ? optionsOf(tile, selfPiLayer->data, self, active, options) : SquealState{};
    if (anyOption(human)) {
        // The human's claim comes first; declined by riichi or by the switch, nobody calls.
        if (selfPiLayer->data.isReach || !GameManager::getInstance()->squealEnable) return false;
        setState(MatchRules::Select);
        showSqueal(human, std::move(options), self);
        return true;
    }
    if (self) return activePiLayer != selfPiLayer && checkCpuSqueal(tile, activePiLayer, true);
    // By seat, not by turn; the discarder has no options on its own tile. Each computer
    // seat that could call takes the tile one time in ten.
    for (PiLayer* caller : {rightPiLayer, frontPiLayer, leftPiLayer}) {
        if (caller == nullptr || caller == activePiLayer || caller->data.isReach || !def_.computerCalls) continue;
        std::vector<SquealData> calls;
        if (!anyOption(optionsOf(tile, caller->data, false, active, calls))) continue;
        if (services::random32() % kCpuCallOdds != 0) continue;
        if (checkCpuSqueal(tile, caller, false)) return true;
    }
    return false;
}

bool Game::checkCpuSqueal(const Structs::PiData& tile, PiLayer* seat, bool self) {
    if (seat == nullptr || seat == selfPiLayer || activePiLayer == nullptr || seat->data.isReach || !def_.computerCalls) {
        return false;
    }
    PiLayer* discarder = self ? nullptr : activePiLayer;
    const Enums::PlayerPosition active = activePiLayer->data.position;
    std::vector<SquealData> options;
    const SquealState can = optionsOf(tile, seat->data, self, active, options);
    std::optional<SquealData> made;
    bool kan = false;
    // Chi before kan before pon; a computer seat makes any call it can.
    if (can.canTi) {
        const std::vector<SquealData> tis = ofKind(options, Structs::SquealType::Ti);
        made = seat->ti(tis.front(), active);
        if (made) seat->showBalloon(Enums::BalloonType::Ti);
    } else if (anyKan(can)) {
        made = seat->kan(options, active, can);
        kan = true;
        if (made) seat->showBalloon(Enums::BalloonType::Kan);
    } else if (can.canPon) {
        made = seat->pon(options, active);
        if (made) seat->showBalloon(Enums::BalloonType::Pon);
    }
    if (!made) return false;
    callTaken(*seat, discarder, *made);
    if (kan) {
        replacementDrawn(*seat);  // its discard (or a win on the replacement tile) follows
    } else {
        autoThrowPi(*seat);
    }
    return true;
}

void Game::callTaken(PiLayer& caller, PiLayer* discarder, const SquealData& meld) {
    if (discarder != nullptr) {
        // The called tile stays in the river, dimmed; it lies in the caller's meld.
        if (discarder->throwPiLayer != nullptr) discarder->throwPiLayer->squealThrowPi(true);
        auto& river = rivers_[static_cast<std::size_t>(discarder->data.position)];
        if (!river.empty()) river.back().called = true;
    }
    if (log_) log_->call(caller.data.position, meld);
    if (def_.events.called) def_.events.called(caller.data.position, meld);
    callMade();
    activePiLayer = &caller;
    setState(MatchRules::Wait);
}

// --- The human's call panel ---------------------------------------------------------------------

void Game::showSqueal(SquealState can, std::vector<SquealData> options, bool self) {
    PiLayer* discarder = self ? nullptr : activePiLayer;
    const Enums::PlayerPosition active = activePiLayer != nullptr ? activePiLayer->data.position : Enums::Self;
    if (discarder != nullptr && discarder->throwPiLayer != nullptr) discarder->throwPiLayer->flashLastPi();
    SquealLayer* panel = SquealLayer::createWithButtonState(can.canTi, can.canPon, anyKan(can));
    if (panel == nullptr || selfPiLayer == nullptr) {
        // Nothing to answer on: the human lets the tile go.
        passSqueal(discarder);
        return;
    }
    const float y = selfPiLayer->getPositionY() + selfPiLayer->getContentSize().height / 2 +
                    SquealLayer::kHeight * kPanelScale / 2 + kPanelGap;
    panel->setScale(kPanelScale);

    panel->tiCallback = [this, panel, options, discarder, active] {
        playSe(Enums::SoundEffectType::BtnTap);
        countCall();
        const std::vector<SquealData> tis = ofKind(options, Structs::SquealType::Ti);
        if (tis.empty()) return;
        if (tis.size() == 1) {
            humanCalled(selfPiLayer->ti(tis.front(), active), discarder, false);
            return;
        }
        // Closing the chooser without a choice leaves the panel, and every ippatsu, as it was.
        TiSelectLayer* chooser = TiSelectLayer::createWithTiList(tis);
        if (chooser == nullptr) return;
        chooser->selectCallback = [this, discarder, active](SquealData chosen) {
            if (selfPiLayer != nullptr) humanCalled(selfPiLayer->ti(chosen, active), discarder, false);
        };
        chooser->setScale(kPanelScale);
        showOverlay(chooser, {visible().width / 2, panel->getPositionY()});
    };
    panel->ponCallback = [this, options, discarder, active] {
        playSe(Enums::SoundEffectType::BtnTap);
        countCall();
        humanCalled(selfPiLayer->pon(options, active), discarder, false);
    };
    panel->kanCallback = [this, options, discarder, active, can] {
        playSe(Enums::SoundEffectType::BtnTap);
        countCall();
        // The riichi offer goes with the kan; the replacement tile may bring it back.
        removeReach();
        selfPiLayer->isReachSelect = false;
        humanCalled(selfPiLayer->kan(options, active, can), discarder, true);
    };
    panel->passCallback = [this, discarder] {
        playSe(Enums::SoundEffectType::Cancel);
        passSqueal(discarder);
    };
    squealLayer_ = panel;
    showOverlay(panel, {visible().width / 2, y});
}

void Game::humanCalled(const std::optional<SquealData>& made, PiLayer* discarder, bool kan) {
    if (!made || selfPiLayer == nullptr) return;
    closeSquealPanel();
    callTaken(*selfPiLayer, discarder, *made);
    // The human discards by touch; after a kan from the replacement tile, which may win.
    if (kan) replacementDrawn(*selfPiLayer);
}

void Game::passSqueal(PiLayer* discarder) {
    closeSquealPanel();
    if (discarder == nullptr) {
        // A kan let pass on the own turn: the human still discards, also from the last tile.
        setState(MatchRules::Wait);
        return;
    }
    if (discarder->throwPiLayer != nullptr) discarder->throwPiLayer->squealThrowPi(false);
    nobodyTookTheDiscard(*discarder);
}

void Game::closeSquealPanel() {
    engine::Node* panel = squealLayer_;
    squealLayer_ = nullptr;
    if (panel == nullptr) return;
    auto* scene = dynamic_cast<engine::Scene*>(getParent());
    // A chooser still up goes with the panel it belongs to.
    if (scene != nullptr && dynamic_cast<TiSelectLayer*>(scene->panels().top()) != nullptr) {
        scene->panels().pop(scene->panels().top());
    }
    if (scene != nullptr && scene->panels().contains(panel)) {
        scene->panels().pop(panel);
    } else {
        panel->removeFromParent();
    }
}

// --- Riichi --------------------------------------------------------------------------------------

bool Game::mayDeclareReach(const PiLayer& seat) const {
    return MatchRules::mayDeclareReach(seat.data, *GameManager::getInstance());
}

void Game::showReach() {
    removeReach();
    if (selfPiLayer == nullptr) return;
    engine::Button* reach = engine::Button::create("btn_reach_off.png", "btn_reach_on.png");
    engine::Button* cancel = engine::Button::create("btn_reach_cancel_off.png", "btn_reach_cancel_on.png");
    if (reach == nullptr || cancel == nullptr) return;
    const engine::Vec2 at{visible().width - reach->getContentSize().width / 2 - kReachButtonMargin,
                          selfPiLayer->getPositionY() + kReachButtonAbove};
    reach->setPosition(at);
    reach->setName("reach");
    cancel->setPosition(at);
    cancel->setName("reach_cancel");
    cancel->setVisible(false);
    // Choosing riichi greys every tile whose discard breaks tenpai; cancelling lifts it.
    const auto choose = [this](bool choosing) {
        if (selfPiLayer == nullptr || reachButton == nullptr || reachCancelButton == nullptr) return;
        playSe(choosing ? Enums::SoundEffectType::BtnTap : Enums::SoundEffectType::Cancel);
        selfPiLayer->isReachSelect = choosing;
        selfPiLayer->updatePiImages();
        reachButton->setVisible(!choosing);
        reachCancelButton->setVisible(choosing);
    };
    reach->addTouchEventListener([choose](engine::Button*, engine::TouchPhase phase) {
        if (phase == engine::TouchPhase::Ended) choose(true);
    });
    cancel->addTouchEventListener([choose](engine::Button*, engine::TouchPhase phase) {
        if (phase == engine::TouchPhase::Ended) choose(false);
    });
    addChild(cancel, kOverlayLevel);
    addChild(reach, kOverlayLevel);
    reachButton = reach;
    reachCancelButton = cancel;
}

void Game::removeReach() {
    for (engine::Button** button : {&reachButton, &reachCancelButton}) {
        if (*button != nullptr) (*button)->removeFromParent();
        *button = nullptr;
    }
}

void Game::holdReach(PiLayer& seat) {
    // The first turn ends with this discard; double riichi reads it from before.
    pendingReach_ = PendingReach{&seat, seat.data.isFirstTurn, {}, false};
    if (seat.isReachSelect) {
        seat.isReachSelect = false;
        seat.updatePiImages();
    }
}

void Game::reachStands() {
    if (!pendingReach_) return;
    const PendingReach pending = *pendingReach_;
    pendingReach_.reset();
    PiLayer& seat = *pending.seat;
    seat.declareReach(pending.firstTurn);
    if (gameInfoLayer != nullptr) gameInfoLayer->thousandStickIncriment();
    if (log_) log_->discard(seat.data.position, pending.tile, pending.tsumogiri, true);
    if (def_.events.reachDeclared) def_.events.reachDeclared(seat.data.position);
}

void Game::dropPendingReach() {
    if (!pendingReach_) return;
    const PendingReach pending = *pendingReach_;
    pendingReach_.reset();
    // Still written as the declaring discard; the log takes no stick for it either.
    if (log_) log_->discard(pending.seat->data.position, pending.tile, pending.tsumogiri, true);
    if (def_.events.reachDeclared) def_.events.reachDeclared(pending.seat->data.position);
}
