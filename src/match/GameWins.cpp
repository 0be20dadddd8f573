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
#include "scoring/ScoreTable.h"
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

const std::vector<int>& Game::waitsOf(const PiLayer& seat) {
    KnownWaits& known = waits_[static_cast<std::size_t>(seat.data.position)];
    const auto same = [](const Structs::PiData& a, const Structs::PiData& b) {
        return a.order == b.order && a.isRed == b.isRed;
    };
    const std::vector<Structs::PiData>& hand = seat.data.piList;
    if (!known.known || known.melds != seat.data.squealList.size() ||
        !std::equal(hand.begin(), hand.end(), known.hand.begin(), known.hand.end(), same)) {
        known.hand = hand;
        known.melds = seat.data.squealList.size();
        known.waits = MatchRules::getWaits(seat.data);
        known.known = true;
    }
    return known.waits;
}

bool Game::checkFuriten(PiLayer& seat, const Structs::PiData&) {
    // The tile offered plays no part: only the waits of the hand as it stands, against
    // every tile of the seat's river (called ones stay there), and a passed ron. Read
    // from the river's tiles, never from its pictures.
    if (seat.data.isFuriten) return true;
    if (seat.throwPiLayer == nullptr) return false;
    return MatchRules::isRiverFuriten(waitsOf(seat), seat.throwPiLayer->tiles);
}

bool Game::tryRon(PiLayer& seat, const Structs::PiData& tile, Structs::PlayerData* winner) {
    // Only a seat waiting on the face can win on it; the others need no analysis.
    const std::vector<int>& waits = waitsOf(seat);
    if (std::find(waits.begin(), waits.end(), tile.order) == waits.end()) return false;
    // Paid from the analysis of the hand with the discard, never from a stored one.
    Structs::PlayerData record = MatchRules::withWinningTile(seat.data, tile, false);
    if (!MatchRules::isWin(record.piState) || checkFuriten(seat, tile)) return false;
    *winner = std::move(record);
    return true;
}

bool Game::checkRon(const Structs::PiData& tile) {
    PiLayer* discarder = activePiLayer;
    if (discarder == nullptr) return false;
    Structs::PlayerData winner;
    // The human has the first claim on a computer seat's discard.
    if (selfPiLayer != nullptr && selfPiLayer != discarder && tryRon(*selfPiLayer, tile, &winner)) {
        if (discarder->throwPiLayer != nullptr) discarder->throwPiLayer->flashLastPi();
        winFrom_ = discarder->data.position;
        winTsumo_ = false;
        showRon(std::move(winner));
        return true;
    }
    // Then by seat, not by turn: right, opposite, left.
    for (PiLayer* other : {rightPiLayer, frontPiLayer, leftPiLayer}) {
        if (other == nullptr || other == discarder) continue;
        if (tryRon(*other, tile, &winner)) {
            cpuRon(*other, std::move(winner), *discarder);
            return true;
        }
    }
    return false;
}

bool Game::checkSelfThrowRon(const Structs::PiData& tile) {
    PiLayer* discarder = selfPiLayer;
    if (discarder == nullptr) return false;
    Structs::PlayerData winner;
    for (PiLayer* other : {rightPiLayer, frontPiLayer, leftPiLayer}) {
        if (other == nullptr) continue;
        if (tryRon(*other, tile, &winner)) {
            cpuRon(*other, std::move(winner), *discarder);
            return true;
        }
    }
    return false;
}

void Game::declareWin() {
    dropPendingReach();
    resultPending_ = true;
    setTableButtonsEnabled(false);
    removeReach();
}

void Game::setTableButtonsEnabled(bool enabled) {
    if (gameInfoLayer == nullptr) return;
    if (engine::Button* b = gameInfoLayer->squealButton()) b->setEnabled(enabled);
    if (engine::Button* b = gameInfoLayer->listButton()) b->setEnabled(enabled);
}

void Game::cpuRon(PiLayer& winner, Structs::PlayerData record, PiLayer& discarder) {
    declareWin();
    // Nothing moves while the win is shown: no tap reaches the hand, no step of the turn runs.
    setState(MatchRules::Result);
    winner.showBalloon(Enums::BalloonType::Ron);
    winner.openPi();
    const Enums::PlayerPosition from = discarder.data.position;
    winFrom_ = from;
    winTsumo_ = false;
    afterHand(kDeclarationSeconds, [this, record, from] {
        showResult(record, ScoreTable::getInstance()->getFructurationRon(record, from));
    });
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

void Game::showTsumo(Structs::PlayerData player) {
    setState(MatchRules::Select);
    showDeclarationPanel(
        "tsumo",
        [this, player] {
            declareWin();
            if (selfPiLayer != nullptr) selfPiLayer->openPi();
            winFrom_ = Enums::Self;
            winTsumo_ = true;
            afterHand(kDeclarationSeconds, [this, player] {
                showResult(player, ScoreTable::getInstance()->getFructurationTsumo(player));
            });
        },
        // The drawn tile stays; the human discards by touch. A passed tsumo is no furiten,
        // but in riichi the hand is locked: the drawn tile goes by itself, and a win let
        // pass binds the seat for the rest of the hand.
        [this] {
            setState(MatchRules::Wait);
            if (selfPiLayer == nullptr || !selfPiLayer->data.isReach) return;
            selfPiLayer->data = MatchRules::passRon(selfPiLayer->data);
            autoThrowPi(*selfPiLayer);
        });
}

void Game::showRon(Structs::PlayerData player) {
    setState(MatchRules::Select);
    const Enums::PlayerPosition from = activePiLayer != nullptr ? activePiLayer->data.position : Enums::Self;
    showDeclarationPanel(
        "ron",
        [this, player, from] {
            declareWin();
            if (selfPiLayer != nullptr) selfPiLayer->openPi();
            winFrom_ = from;
            winTsumo_ = false;
            afterHand(kDeclarationSeconds, [this, player, from] {
                showResult(player, ScoreTable::getInstance()->getFructurationRon(player, from));
            });
        },
        [this, from] {
            // A riichi declared with the tile stands: nobody has won on it.
            reachStands();
            if (selfPiLayer != nullptr) selfPiLayer->data = MatchRules::passRon(selfPiLayer->data);
            PiLayer* thrower = seat(from);
            if (thrower != nullptr && thrower->throwPiLayer != nullptr) thrower->throwPiLayer->squealThrowPi(false);
            // Nobody else is asked for this tile, and it is offered for no call.
            if (thrower != nullptr) nobodyTookTheDiscard(*thrower);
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

void Game::showResult(Structs::PlayerData winner, Structs::ScoreFluctuation change) {
    resultPending_ = true;
    setState(MatchRules::Result);
    closeRoleList();
    GameManager* table = GameManager::getInstance();

    LogWin win;
    win.winner = winner;
    win.from = winTsumo_ ? winner.position : winFrom_;
    win.tsumo = winTsumo_;
    win.payments = change;
    if (winner.isReach) win.uraIndicators = countedUraIndicators(*table);
    if (log_) log_->win(win);
    if (def_.events.won) def_.events.won(win);

    const bool keepDeal = MatchRules::keepsDealAfterWin(winner.position, table->lead);
    std::function<void()> closed = [this, change, keepDeal] {
        // Paid here, whether or not a screen shows it; the winner took the sticks.
        MatchRules::applyPayments(*GameManager::getInstance(), change);
        gameInfoLayer->clearThousandStick();
        resultLayer = nullptr;
        auto scoreRef = std::make_shared<engine::NodeRef>();
        engine::Node* score = screens_->createScoreChange(change, [this, scoreRef, keepDeal] {
            nextStage(keepDeal);
            if (engine::Node* s = scoreRef->get()) s->removeFromParent();
        });
        if (score == nullptr) {
            nextStage(keepDeal);
            return;
        }
        *scoreRef = score->ref();
        showOverlay(score, {visible().width / 2, visible().height / 2});
    };
    resultLayer = screens_->createResult(winner, closed);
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
