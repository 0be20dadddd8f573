// Wins: the ron checks after a discard, furiten, the human's tsumo and ron panels, a
// computer seat's win, and the hand-over to the result screens.
#include <algorithm>
#include <memory>

#include "engine/Action.h"
#include "engine/App.h"
#include "engine/Panels.h"
#include "engine/Sprite.h"
#include "engine/Widgets.h"
#include "match/Game.h"
#include "sound/SoundManager.h"
#include "table/GameInfoLayer.h"
#include "table/PiLayer.h"
#include "table/ThrowPiLayer.h"
#include "table_state/GameManager.h"

namespace {

constexpr float kDeclarationSeconds = 2.0f;
constexpr float kGlowSeconds = 1.5f;

void playSe(Enums::SoundEffectType type) { SoundManager::getInstance()->startSe(type); }

}  // namespace

void Game::declareWin() {
    resultPending_ = true;
    setTableButtonsEnabled(false);
    removeReach();
}

void Game::setTableButtonsEnabled(bool enabled) {
    if (gameInfoLayer == nullptr) return;
    if (engine::Button* b = gameInfoLayer->squealButton()) b->setEnabled(enabled);
    if (engine::Button* b = gameInfoLayer->listButton()) b->setEnabled(enabled);
}

void Game::computerWon(Enums::PlayerPosition winner, bool tsumo) {
    declareWin();
    // Nothing moves while the win is shown: no tap reaches the hand, no step of the turn runs.
    setState(MatchRules::Result);
    if (PiLayer* view = seat(winner)) {
        view->showBalloon(tsumo ? Enums::BalloonType::Tumo : Enums::BalloonType::Ron);
        view->openPi();
    }
    afterHand(GameManager::getInstance()->paced(kDeclarationSeconds), [this] { showResult(); });
}

engine::Node* Game::showDeclarationPanel(const std::string& word, std::function<void()> declare,
                                         std::function<void()> pass) {
    engine::Layer* panel = engine::Layer::create();
    engine::Button* win = engine::Button::create("btn_" + word + "_off.png", "btn_" + word + "_on.png");
    engine::Button* passButton = engine::Button::create("btn_pass_off.png", "btn_pass_on.png");
    if (win == nullptr || passButton == nullptr) return nullptr;
    const engine::Vec2 at = gameInfoLayer->getButtonDisplayPosition();
    win->setPosition(at);
    win->setName(word);
    const engine::Size w = win->getContentSize();
    const engine::Size p = passButton->getContentSize();
    passButton->setPosition(p.width / 2 + 20, at.y - w.height - p.height - 20);
    passButton->setName("pass");
    panel->addChild(win);
    panel->addChild(passButton);

    // The first accepted press decides; presses while a result is up do nothing.
    auto answered = std::make_shared<bool>(false);
    const engine::NodeRef passRef = passButton->ref();
    const std::string glow = "btn_" + word + "_off.png";
    win->addTouchEventListener([this, answered, passRef, glow, declare](engine::Button* button, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended || *answered || resultLayer != nullptr) return;
        *answered = true;
        playSe(Enums::SoundEffectType::BtnTap);
        if (engine::Node* other = passRef.get()) other->removeFromParent();
        playBtnEffect(button, glow);
        declare();
    });
    passButton->addTouchEventListener([this, answered, panel, pass](engine::Button*, engine::TouchPhase phase) {
        if (phase != engine::TouchPhase::Ended || *answered || resultLayer != nullptr) return;
        *answered = true;
        playSe(Enums::SoundEffectType::Cancel);
        if (declarationPanel_ == panel) declarationPanel_ = nullptr;
        if (auto* scene = dynamic_cast<engine::Scene*>(getParent())) {
            scene->panels().pop(panel);
        } else {
            panel->removeFromParent();
        }
        pass();
    });
    declarationPanel_ = panel;
    showOverlay(panel, {0, 0});
    return panel;
}

void Game::showOverlay(engine::Node* overlay, engine::Vec2 at) {
    if (overlay == nullptr) return;
    overlay->setPosition(at);
    // A modal panel: nothing beneath takes a touch while it is up.
    if (auto* scene = dynamic_cast<engine::Scene*>(getParent())) {
        scene->panels().push(overlay, kOverlayLevel, engine::Veil::Clear);
    } else {
        addChild(overlay, kOverlayLevel);
    }
}

void Game::offerWin(const char* word, const model::Action& win, std::function<void()> pass) {
    setState(MatchRules::Select);
    auto declare = [this, win] {
        if (!act(win)) return;
        declareWin();
        if (selfPiLayer != nullptr) selfPiLayer->openPi();
        afterHand(GameManager::getInstance()->paced(kDeclarationSeconds), [this] { showResult(); });
    };
    if (GameManager::getInstance()->getAid(GameManager::Aid::AutoWin)) {
        declare();
        return;
    }
    showDeclarationPanel(word, declare, std::move(pass));
}

void Game::showTsumo() {
    // The drawn tile stays; the human discards by touch. A passed tsumo is no furiten,
    // but in riichi the hand is locked: the drawn tile goes by itself, and a win let
    // pass binds the seat for the rest of the hand.
    offerWin("tsumo", model::Action::tsumo(Enums::Self), [this] {
        setState(MatchRules::Wait);
        if (model_.seat(Enums::Self).player.isReach) discardLater(Enums::Self, std::nullopt);
    });
}

void Game::showRon() {
    offerWin("ron", model::Action::ron(Enums::Self), [this] {
        PiLayer* thrower = seat(model_.turn());
        if (thrower != nullptr && thrower->throwPiLayer != nullptr) thrower->throwPiLayer->squealThrowPi(false);
        // Nobody else is asked for this tile, and it is offered for no call; a riichi
        // declared with it stands.
        if (!act(model::Action::pass(Enums::Self))) return;
        present(Enums::Self, false);
        askAnswers();
    });
}

void Game::playBtnEffect(engine::Button* button, const std::string& image) {
    if (button == nullptr) return;
    engine::Sprite* glow = engine::Sprite::create(image);
    if (glow == nullptr) {
        button->removeFromParent();
        return;
    }
    glow->setBlendMode(engine::BlendMode::Additive);
    const engine::Size s = button->getContentSize();
    glow->setPosition(s.width / 2, s.height / 2);
    button->addChild(glow);
    glow->run(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(kGlowSeconds, 1.5f), engine::FadeOut::create(kGlowSeconds)),
        engine::Call::create([this, glow, button] {
            glow->setScale(1.0f);
            glow->setOpacity(255);
            engine::Node* panel = button->getParent();
            button->removeFromParent();
            // The panel goes with its last button.
            if (panel != nullptr && panel->getChildrenCount() == 0) {
                if (declarationPanel_ == panel) declarationPanel_ = nullptr;
                if (auto* scene = dynamic_cast<engine::Scene*>(getParent()); scene && scene->panels().contains(panel)) {
                    scene->panels().pop(panel);
                } else {
                    panel->removeFromParent();
                }
            }
        })));
}

void Game::showResult() {
    resultPending_ = true;
    setState(MatchRules::Result);
    closeRoleList();
    if (!model_.handEnd() || !model_.handEnd()->win) return;
    const model::HandEnd end = *model_.handEnd();

    LogWin win;
    win.winner = end.winner;
    win.from = end.from;
    win.tsumo = end.tsumo;
    win.payments = end.payments;
    if (end.winner.isReach) win.uraIndicators = countedUraIndicators(*GameManager::getInstance());
    if (def_.events.won) def_.events.won(win);

    std::function<void()> closed = [this, payments = end.payments] {
        // The model paid the win when it was declared; the winner took the sticks.
        presentSticks();
        resultLayer = nullptr;
        auto scoreRef = std::make_shared<engine::NodeRef>();
        engine::Node* score = screens_->createScoreChange(payments, [this, scoreRef] {
            nextStage();
            if (engine::Node* s = scoreRef->get()) s->removeFromParent();
        });
        if (score == nullptr) {
            nextStage();
            return;
        }
        *scoreRef = score->ref();
        showOverlay(score, {visible().width / 2, visible().height / 2});
    };
    resultLayer = screens_->createWinResult(end.winner, end.tsumo, end.from, end.reachSticks, closed);
    if (resultLayer == nullptr) {
        closed();
        return;
    }
    showOverlay(resultLayer, {visible().width / 2, visible().height / 2});
}

void Game::closeRoleList() {
    if (roleList_ == nullptr) return;
    roleList_->removeFromParent();
    roleList_ = nullptr;
}
