// Calls and riichi: who may call a discard or declare a kan, the human's call panel and
// chi chooser, the computer's call policy, the riichi offer and its declaration.
#include <algorithm>
#include <optional>

#include "engine/Panels.h"
#include "engine/Widgets.h"
#include "match/Game.h"
#include "match/MatchRecorder.h"
#include "match/SquealLayer.h"
#include "match/TiSelectLayer.h"
#include "screens/HistoryManager.h"
#include "services/SettingsStore.h"
#include "sound/SoundManager.h"
#include "table/GameInfoLayer.h"
#include "table/PiLayer.h"
#include "table/SeatLayers.h"
#include "table/ThrowPiLayer.h"
#include "table_state/GameManager.h"

namespace {

using Structs::SquealData;

constexpr float kPanelGap = 2;
/// The call panel's scale: it fits between the hand and the human river's second row.
constexpr float kPanelScale = 0.75f;
constexpr float kReachButtonMargin = 20;
constexpr float kReachButtonAbove = 200;

void playSe(Enums::SoundEffectType type) { SoundManager::getInstance()->startSe(type); }

std::vector<SquealData> ofKind(const std::vector<SquealData>& options, int kind) {
    std::vector<SquealData> out;
    std::copy_if(options.begin(), options.end(), std::back_inserter(out),
                 [kind](const SquealData& c) { return c.squealType == kind; });
    return out;
}

/// A press of a call button counts once, also when a match taken up again shows the same
/// call panel once more.
void countCall() { HistoryManager::saveCallPress(); }


bool isKan(model::ActionKind kind) {
    return kind == model::ActionKind::OpenKan || kind == model::ActionKind::AddedKan ||
           kind == model::ActionKind::ConcealedKan;
}

}  // namespace

// --- Calls the model took ------------------------------------------------------------------

void Game::computerCalled(Enums::PlayerPosition position, const model::Action& action,
                          std::optional<Enums::PlayerPosition> discarder) {
    if (PiLayer* view = seat(position)) {
        view->showBalloon(action.kind == model::ActionKind::Chi ? Enums::BalloonType::Ti
                          : isKan(action.kind)                  ? Enums::BalloonType::Kan
                                                                : Enums::BalloonType::Pon);
    }
    callShown(position, action, discarder);
    // After a kan its replacement tile (which may win); after a chi or pon the discard.
    if (isKan(action.kind)) {
        replacementDraw(position);
    } else {
        beginTurn();
    }
}

void Game::callShown(Enums::PlayerPosition caller, const model::Action& action,
                     std::optional<Enums::PlayerPosition> discarder) {
    // The called tile stays in the river, dimmed; it lies in the caller's meld.
    if (PiLayer* view = discarder ? seat(*discarder) : nullptr; view != nullptr && view->throwPiLayer != nullptr) {
        view->throwPiLayer->squealThrowPi(true);
    }
    if (def_.events.called) {
        if (const Structs::SquealData* meld = meldMadeBy(model_.seat(caller).player, action)) def_.events.called(caller, *meld);
    }
    // Every call ends every ippatsu and first turn, and the tile the human tapped once is
    // forgotten.
    for (int p = 0; p < 4; ++p) {
        const auto position = static_cast<Enums::PlayerPosition>(p);
        present(position, position == caller);
    }
    if (auto* self = dynamic_cast<SelfPiLayer*>(selfPiLayer)) self->confirmedIndex.reset();
    presentSticks();
    activePiLayer = seat(caller);
    setState(MatchRules::Wait);
}

void Game::replacementDraw(Enums::PlayerPosition position) {
    if (!act(model::Action::replacementDraw(position))) return;
    drawn(position);
    beginTurn();
}

// --- The human's call panel ---------------------------------------------------------------------

void Game::showSqueal(std::vector<SquealData> options, bool onTurn) {
    PiLayer* discarder = onTurn ? nullptr : seat(model_.turn());
    if (discarder != nullptr && discarder->throwPiLayer != nullptr) discarder->throwPiLayer->flashLastPi();
    const auto has = [&options](std::initializer_list<int> kinds) {
        return std::any_of(options.begin(), options.end(), [&](const SquealData& c) {
            return std::find(kinds.begin(), kinds.end(), c.squealType) != kinds.end();
        });
    };
    namespace SquealType = Structs::SquealType;
    SquealLayer* panel = SquealLayer::createWithButtonState(has({SquealType::Ti}), has({SquealType::Pon}),
                                                            has({SquealType::Minkan, SquealType::Ankan, SquealType::Chakan}));
    if (panel == nullptr || selfPiLayer == nullptr) {
        // Nothing to answer on: the human lets the tile go.
        passSqueal(onTurn);
        return;
    }
    const float y = selfPiLayer->getPositionY() + selfPiLayer->getContentSize().height / 2 +
                    SquealLayer::kHeight * kPanelScale / 2 + kPanelGap;
    panel->setScale(kPanelScale);
    const auto firstOf = [options](std::initializer_list<int> kinds) -> std::optional<SquealData> {
        for (const SquealData& c : options) {
            if (std::find(kinds.begin(), kinds.end(), c.squealType) != kinds.end()) return c;
        }
        return std::nullopt;
    };

    panel->tiCallback = [this, panel, options] {
        playSe(Enums::SoundEffectType::BtnTap);
        countCall();
        const std::vector<SquealData> tis = ofKind(options, Structs::SquealType::Ti);
        if (tis.empty()) return;
        if (tis.size() == 1) {
            humanCalled(tis.front());
            return;
        }
        // Closing the chooser without a choice leaves the panel, and every ippatsu, as it was.
        TiSelectLayer* chooser = TiSelectLayer::createWithTiList(tis);
        if (chooser == nullptr) return;
        chooser->selectCallback = [this](SquealData chosen) { humanCalled(chosen); };
        chooser->setScale(kPanelScale);
        showOverlay(chooser, {visible().width / 2, panel->getPositionY()});
    };
    panel->ponCallback = [this, firstOf] {
        playSe(Enums::SoundEffectType::BtnTap);
        countCall();
        if (const auto pon = firstOf({SquealType::Pon})) humanCalled(*pon);
    };
    panel->kanCallback = [this, firstOf] {
        playSe(Enums::SoundEffectType::BtnTap);
        countCall();
        // The riichi offer goes with the kan; the replacement tile may bring it back.
        removeReach();
        if (selfPiLayer != nullptr) selfPiLayer->isReachSelect = false;
        if (const auto kan = firstOf({SquealType::Minkan, SquealType::Ankan, SquealType::Chakan})) humanCalled(*kan);
    };
    panel->passCallback = [this, onTurn] {
        playSe(Enums::SoundEffectType::Cancel);
        passSqueal(onTurn);
    };
    squealLayer_ = panel;
    showOverlay(panel, {visible().width / 2, y});
}

void Game::humanCalled(const SquealData& candidate) {
    if (selfPiLayer == nullptr) return;
    const model::Action action = model::Action::call(Enums::Self, candidate);
    const bool onDiscard = model_.waiting() == model::Waiting::CallAnswer;
    const Enums::PlayerPosition discarder = model_.turn();
    if (!act(action)) return;
    closeSquealPanel();
    callShown(Enums::Self, action, onDiscard ? std::optional(discarder) : std::nullopt);
    // The human discards by touch; after a kan from the replacement tile, which may win.
    if (isKan(action.kind)) {
        replacementDraw(Enums::Self);
    } else {
        beginTurn();
    }
}

void Game::passSqueal(bool onTurn) {
    closeSquealPanel();
    if (onTurn) {
        // A kan let pass on the own turn: the human still discards, also from the last tile.
        setState(MatchRules::Wait);
        return;
    }
    if (PiLayer* discarder = seat(model_.turn()); discarder != nullptr && discarder->throwPiLayer != nullptr) {
        discarder->throwPiLayer->squealThrowPi(false);
    }
    if (act(model::Action::pass(Enums::Self))) askAnswers();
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
