// The end of a hand: the exhaustive draw with its tenpai display and payments, the move
// to the next hand, and the end of the match.
#include <memory>

#include "engine/App.h"
#include "host/CommonAds.h"
#include "host/GATrackingManager.h"
#include "host/NativeManager.h"
#include "host/RemoteConfigManager.h"
#include "match/Game.h"
#include "screens/HistoryManager.h"
#include "services/Log.h"
#include "table/GameInfoLayer.h"
#include "table/PiLayer.h"
#include "table_state/GameManager.h"

namespace {

constexpr float kBannerDelaySeconds = 1.0f;
constexpr float kRevealStepSeconds = 1.0f;
constexpr float kPaymentsSeconds = 6.0f;

}  // namespace

void Game::exhaustiveDraw() {
    if (!act(model::Action::exhaustiveDraw())) return;
    setState(MatchRules::RyuKyoku);
}

void Game::ryuKyoku() {
    closeRoleList();
    // Once per hand: the mark is the hand's own number, so the next drawn hand starts again.
    if (drawSequenceHand_ == hand_) return;
    drawSequenceHand_ = hand_;
    afterHand(kBannerDelaySeconds, [this] {
        auto bannerRef = std::make_shared<engine::NodeRef>();
        engine::Node* banner = screens_->createDrawBanner([this, bannerRef] {
            if (engine::Node* b = bannerRef->get()) b->removeFromParent();
            showState();
        });
        setState(MatchRules::Result);
        if (banner == nullptr) {
            showState();
            return;
        }
        *bannerRef = banner->ref();
        banner->setPosition(visible().width / 2, visible().height / 2 + 50);
        addChild(banner, kOverlayLevel);
    });
}

void Game::showState() {
    if (!model_.handEnd()) return;
    const model::HandEnd end = *model_.handEnd();
    const std::array<PiLayer*, 4> order = {selfPiLayer, rightPiLayer, frontPiLayer, leftPiLayer};
    for (std::size_t i = 0; i < order.size(); ++i) {
        PiLayer* s = order[i];
        if (s == nullptr) continue;
        const bool tenpai = end.tenpai[static_cast<std::size_t>(s->data.position)];
        if (i == 0) {
            s->showState(tenpai);
        } else {
            afterHand(kRevealStepSeconds * static_cast<float>(i), [s, tenpai] { s->showState(tenpai); });
        }
    }
    afterHand(kPaymentsSeconds, [this, payments = end.payments] {
        // The model paid them as the hand ended; the score screen shows them.
        if (def_.events.drawnOut) def_.events.drawnOut(payments);
        auto scoreRef = std::make_shared<engine::NodeRef>();
        engine::Node* score = screens_->createScoreChange(payments, [this, scoreRef] {
            nextStage();
            if (engine::Node* s = scoreRef->get()) s->removeFromParent();
        });
        setState(MatchRules::Wait);
        if (score == nullptr) {
            nextStage();
            return;
        }
        *scoreRef = score->ref();
        showOverlay(score, {visible().width / 2, visible().height / 2 + 50});
    });
}

void Game::nextStage() {
    if (model_.waiting() != model::Waiting::NextHand) return;
    screens_->savePlayCountForAnalytics();
    GATrackingManager::sendEvent(services::format("play_start_%d", screens_->loadPlayCountForAnalytics()));
    handRecords_.reset();  // the hand's records, with the next hand's count, are on disk
    GameManager* table = GameManager::getInstance();
    const Structs::Deal deal = def_.deals ? def_.deals(model_.handsPlayed() + 1) : GameManager::shuffleDeal();
    if (!act(model::Action::nextHand(deal))) return;
    if (model_.waiting() == model::Waiting::MatchOver) {
        // No further hand is dealt: nobody draws behind the final standings. The hands
        // counter counts the finished match as one more, as every move on does.
        ++table->playCount;
        showLastResult();
        return;
    }
    gameInfoLayer->updateSticks();

    handRecords_.emplace(HistoryManager::store());
    const int every = RemoteConfigManager::getInterstitialCount();
    if (every >= 1 && table->playCount % every == 0) Common::showInterStitial();

    gameInfoLayer->updateStage();
    removeAllPlayerLayer();
    setPlayerLayer();
    setState(MatchRules::Draw);
}

void Game::showLastResult() {
    closeRoleList();
    matchOver_ = true;
    resultPending_ = true;
    setTableButtonsEnabled(false);
    if (log_) {
        if (def_.logFolder) {
            const auto now = def_.clock ? def_.clock() : std::chrono::system_clock::now();
            const SavedLog saved = saveMatchLog(*log_, *def_.logFolder, now, def_.keepLogs);
            if (def_.events.logSaved) {
                def_.events.logSaved(saved);
            } else if (!saved.error.empty()) {
                services::debugLog("the match log was not saved: %s", saved.error.c_str());
            }
            savedLogPath_ = saved.path;
        }
        if (def_.events.matchEnded) def_.events.matchEnded(*log_);
    }
    // The match is over and its log kept: nothing is left to take up.
    if (def_.save) def_.save->remove();
    engine::Node* standings = screens_->createFinalStandings([this] {
        Common::showInterStitial();
        NativeManager::sendRanking();
        NativeManager::getRanking();
        // The shell may replace this scene now; nothing of the match runs after it.
        if (def_.leave) def_.leave();
    });
    showOverlay(standings, {visible().width / 2, visible().height / 2});
}
