#include "simulation/Simulation.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/App.h"
#include "engine/Panels.h"
#include "engine/Widgets.h"
#include "match/Game.h"
#include "model/MatchInvariants.h"
#include "match/MatchLogCheck.h"
#include "match/TiSelectLayer.h"
#include "model/MatchModel.h"
#include "records/Common.h"
#include "scoring/RoleManager.h"
#include "seat/LevelPolicy.h"
#include "seat/SeatPolicy.h"
#include "services/Log.h"
#include "services/Random.h"
#include "table/PiLayer.h"
#include "table/PiSprite.h"
#include "table_state/GameManager.h"

namespace simulation {
namespace {

using Clock = std::chrono::steady_clock;

engine::Button* findButton(engine::Node* root, const std::string& name) {
    if (root == nullptr || !root->isVisible()) return nullptr;
    if (auto* button = dynamic_cast<engine::Button*>(root); button && button->getName() == name && button->isEnabled()) {
        return button;
    }
    for (engine::Node* child : root->getChildren()) {
        if (engine::Button* found = findButton(child, name)) return found;
    }
    return nullptr;
}

void press(engine::Button* button) {
    const engine::Size s = button->getContentSize();
    engine::App::shared().tap(button->nodeToWorld({s.width / 2, s.height / 2}));
}

Game* gameOf(engine::Scene* scene) {
    if (scene == nullptr) return nullptr;
    for (engine::Node* child : scene->getChildren()) {
        if (auto* game = dynamic_cast<Game*>(child)) return game;
    }
    return nullptr;
}

// What the invariants watch between steps.
struct Progress {
    int state = -1, hand = 0;
    std::size_t wall = 0, discards = 0;
    bool operator==(const Progress&) const = default;
};

Progress progressOf(const Game& game) {
    Progress p;
    p.state = game.state;
    p.hand = game.handNumber();
    p.wall = GameManager::getInstance()->stackPiList.size();
    p.discards = game.tilesHeldAndDiscarded();
    return p;
}

}  // namespace

namespace {

bool sameMeld(const Structs::SquealData& a, const Structs::SquealData& b) {
    return a.squealType == b.squealType &&
           std::equal(a.piList.begin(), a.piList.end(), b.piList.begin(), b.piList.end(),
                      [](const Structs::PiData& x, const Structs::PiData& y) { return x.order == y.order && x.isRed == y.isRed; });
}

/// Where the match stands, as far as one decision of the human's turn holds: every discard,
/// call, kan and draw of the hand moves it on.
std::uint64_t stampOf(const model::MatchModel& match) {
    std::uint64_t discards = 0, melds = 0;
    for (int p = 0; p < 4; ++p) {
        const model::Seat& s = match.seat(static_cast<Enums::PlayerPosition>(p));
        discards += s.river.size();
        melds += s.player.squealList.size();
    }
    const std::uint64_t hand = match.seat(Enums::Self).player.piList.size();
    const std::uint64_t wall = match.table().stackPiList.size() * 8u + static_cast<std::uint64_t>(match.table().rinshanCount);
    return (static_cast<std::uint64_t>(match.handsPlayed()) << 44) | (wall << 24) | (discards << 16) | (melds << 8) | hand;
}

/// The autoplayer of the human's seat: its level's policy decides, and the decisions are
/// made through the touches and buttons a person uses (two taps on a tile, the riichi,
/// call, win and pass buttons, the chi chooser's slot).
class Autoplayer {
public:
    explicit Autoplayer(SeatLevel::Level level);
    explicit Autoplayer(std::unique_ptr<SeatPolicy> policy) : policy_(std::move(policy)) {}
    /// One move from the table as it stands; false when there is nothing to do.
    bool step(Game& game);

private:
    std::unique_ptr<SeatPolicy> policy_;
    /// The decision of the human's turn under way (a kan passed or riichi pressed first).
    std::optional<Structs::TurnDecision> turn_;
    std::uint64_t decidedAt_ = 0;
    /// The call chosen on the call panel, for the chi chooser that may follow.
    std::optional<Structs::SquealData> call_;
    /// The human's view of the match, refilled in place for each decision.
    Structs::SeatView view_;
    const Structs::SeatView& seen(const model::MatchModel& match) {
        match.fillView(Enums::Self, view_);
        return view_;
    }
};

}  // namespace

Autoplayer::Autoplayer(SeatLevel::Level level) : policy_(SeatLevel::makePolicy(level)) {}

bool Autoplayer::step(Game& game) {
    auto* scene = dynamic_cast<engine::Scene*>(game.getParent());
    if (scene == nullptr || !policy_) return false;
    const model::MatchModel& match = game.model();
    const bool ownTurn = match.waiting() == model::Waiting::Turn && match.turn() == Enums::Self;
    const bool answering = (match.waiting() == model::Waiting::WinAnswer || match.waiting() == model::Waiting::CallAnswer) &&
                           match.answering() == Enums::Self;
    // A decision of this turn holds until the next action: a passed kan or a riichi
    // pressed leads to the discard it chose.
    if (decidedAt_ != stampOf(match)) turn_.reset();
    const auto decideTurn = [&] {
        if (!turn_) {
            turn_ = policy_->onTurn(seen(match), match.turnOptions());
            decidedAt_ = stampOf(match);
        }
        return *turn_;
    };
    if (engine::Node* top = scene->panels().top()) {
        for (const char* name : {"next", "close", "title"}) {
            if (engine::Button* button = findButton(top, name)) {
                press(button);
                return true;
            }
        }
        // The chi chooser: the shape the policy chose.
        if (auto* chooser = dynamic_cast<TiSelectLayer*>(top)) {
            int slotIndex = 0;
            for (std::size_t i = 0; call_ && i < chooser->tiList.size(); ++i) {
                if (sameMeld(chooser->tiList[i], *call_)) slotIndex = static_cast<int>(i);
            }
            engine::Node* slot = chooser->getChildByTag(slotIndex);
            if (slot == nullptr) return false;
            const engine::Size s = slot->getContentSize();
            engine::App::shared().tap(slot->nodeToWorld({s.width / 2, s.height / 2}));
            return true;
        }
        if (top == game.declarationPanel()) {
            bool win = false;
            if (ownTurn) {
                win = decideTurn().kind == Structs::TurnDecision::Kind::Tsumo;
                if (win) turn_.reset();
            } else if (answering) {
                win = policy_->onDiscard(seen(match), match.callOptions()).kind == Structs::CallDecision::Kind::Ron;
            } else {
                return false;
            }
            engine::Button* button = findButton(top, win ? (ownTurn ? "tsumo" : "ron") : "pass");
            if (button == nullptr) return false;
            press(button);
            return true;
        }
        if (top == game.squealPanel()) {
            const char* name = "pass";
            if (ownTurn) {
                if (decideTurn().kind == Structs::TurnDecision::Kind::Kan) {
                    name = "kan";
                    turn_.reset();  // the replacement tile brings a decision of its own
                }
            } else if (answering) {
                const Structs::CallOptions options = match.callOptions();
                const Structs::CallDecision decision = policy_->onDiscard(seen(match), options);
                const auto i = static_cast<std::size_t>(decision.squealIndex);
                if (decision.kind == Structs::CallDecision::Kind::Call && i < options.squealList.size()) {
                    call_ = options.squealList[i];
                    const int kind = call_->squealType;
                    name = kind == Structs::SquealType::Ti ? "ti" : kind == Structs::SquealType::Pon ? "pon" : "kan";
                }
            } else {
                return false;
            }
            engine::Button* button = findButton(top, name);
            if (button == nullptr) return false;
            press(button);
            return true;
        }
        return false;
    }
    PiLayer* self = game.selfPiLayer;
    if (self == nullptr || !ownTurn || game.state != MatchRules::Wait || game.activePiLayer != self ||
        game.isResultPending() || self->data.isReach || self->piSpriteList.empty()) {
        return false;
    }
    const Structs::TurnDecision decision = decideTurn();
    if (decision.declareReach && game.reachButton != nullptr && game.reachButton->isVisible() && !self->isReachSelect) {
        press(game.reachButton);
        return true;
    }
    int index = decision.handIndex;
    if (index < 0 || index >= static_cast<int>(self->piSpriteList.size())) return false;
    if (!self->piSpriteList[static_cast<std::size_t>(index)]->selectable) {
        // Choosing the riichi discard: the first tile that keeps the hand tenpai.
        index = -1;
        for (PiSprite* sprite : self->piSpriteList) {
            if (sprite->selectable) {
                index = sprite->handIndex;
                break;
            }
        }
        if (index < 0) return false;
    }
    PiSprite* tile = self->piSpriteList[static_cast<std::size_t>(index)];
    // Tap once to lift and remember the tile, once more to discard it.
    const engine::Vec2 at = self->nodeToWorld(tile->getPosition());
    engine::App::shared().tap(at);
    engine::App::shared().tap(at);
    return true;
}

bool autoplay(Game& game) {
    static Autoplayer easy(SeatLevel::Level::Easy);
    return easy.step(game);
}

Summary run(const Options& options, int firstMatch) {
    Summary summary;
    engine::App& app = engine::App::shared();
    const auto started = Clock::now();
    const auto logTime = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20454);  // 2026-01-01

    // Made before any match's source goes in: making it deals a wall of its own.
    GameManager::getInstance();
    for (int match = firstMatch;
         match < firstMatch + options.matches && summary.failure.empty() && summary.logError.empty() && !summary.stopped;
         ++match) {
        services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(matchSeed(options.seed, match)));
        Game::resetTable();
        std::string failure;
        auto fail = [&](const std::string& what) {
            if (failure.empty()) {
                failure = what + " (match " + std::to_string(match) + ", seed " + std::to_string(options.seed) + ")";
            }
        };
        bool left = false;
        std::optional<Structs::AllScore> finalScores;
        std::string logJson;

        GameDef def;
        def.cpuLevel = options.cpuLevel;
        def.logFolder = options.logFolder;
        def.keepLogs = 0;
        def.logNote = "seed " + std::to_string(options.seed) + ", match " + std::to_string(match);
        def.clock = [logTime] { return logTime; };
        def.leave = [&left] { left = true; };
        def.events.stateChanged = [&](int from, int to) {
            if (!MatchInvariants::isAllowedTransition(from, to)) {
                fail("the match state moved from " + std::to_string(from) + " to " + std::to_string(to));
            }
        };
        def.events.won = [&](const LogWin& win) {
            ++summary.hands;
            ++summary.wins[static_cast<std::size_t>(win.winner.position)];
            ++(win.tsumo ? summary.tsumo : summary.ron);
            for (Enums::Role role : win.winner.piState.roleList) ++summary.yaku[role];
        };
        def.events.called = [&](Enums::PlayerPosition, const Structs::SquealData& meld) {
            if (meld.squealType > 0 && meld.squealType < static_cast<int>(summary.calls.size())) {
                ++summary.calls[static_cast<std::size_t>(meld.squealType)];
            }
        };
        def.events.reachDeclared = [&](Enums::PlayerPosition) { ++summary.riichi; };
        def.events.drawnOut = [&](const Structs::ScoreFluctuation&) {
            ++summary.hands;
            ++summary.draws;
        };
        def.events.actionRefused = [&](const model::Action& action, const std::string& reason) {
            fail(std::string("the match refused a ") + model::nameOf(action.kind) + ": " + reason);
        };
        def.events.logSaved = [&](const SavedLog& saved) { summary.logError = saved.error; };
        def.events.matchEnded = [&](const MatchLog& log) {
            finalScores = log.finalScores();
            if (!log.error().empty()) fail("the match log refused an event: " + log.error());
            logJson = log.toJson();
        };

        app.switchScene(Game::createScene(def));
        Game* game = gameOf(app.currentScene());
        if (game == nullptr) {
            fail("the match scene could not be made");
            summary.failure = failure;
            break;
        }
        Autoplayer human(options.humanLevel.value_or(options.cpuLevel));
        Progress last = progressOf(*game);
        float still = 0;
        while (!left && failure.empty()) {
            if (options.stopRequested && options.stopRequested()) {
                summary.stopped = true;
                break;
            }
            const auto before = Clock::now();
            app.step(options.frameSeconds);
            const double took = std::chrono::duration<double>(Clock::now() - before).count();
            if (took > summary.slowestFrame) summary.slowestFrame = took;
            ++summary.frames;

            const GameManager& table = *GameManager::getInstance();
            const std::string fault = game->model().check();
            if (!fault.empty()) fail("the match: " + fault);
            const std::string points = MatchInvariants::checkPoints(table.allScore, table.thousandStick);
            if (!points.empty()) fail("points: " + points);

            if (failure.empty()) human.step(*game);
            const Progress now = progressOf(*game);
            still = now == last ? still + options.frameSeconds : 0;
            last = now;
            if (still > options.stallSeconds) {
                fail("the match stood still for " + std::to_string(static_cast<int>(still)) + " s in state " +
                     std::to_string(game->state));
            }
        }
        if (summary.stopped) break;
        if (failure.empty()) {
            const LogCheck check = checkMatchLog(logJson);
            if (!check.ok()) fail("the match log does not replay: " + check.report());
        }
        if (failure.empty() && finalScores) {
            ++summary.matches;
            for (int p = 0; p < 4; ++p) {
                summary.finalPoints[static_cast<std::size_t>(p)] += finalScores->at(static_cast<Enums::PlayerPosition>(p)).score;
            }
        }
        summary.failure = failure;
    }
    summary.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return summary;
}

std::string playArenaMatchWithViews(ArenaMatch& play) {
    engine::App& app = engine::App::shared();
    std::string failure;
    bool left = false;
    GameDef def;
    def.logFolder = std::nullopt;
    def.firstLead = play.firstLead;
    def.deals = play.deal;
    def.makePolicy = [&play](Enums::PlayerPosition seat) -> std::unique_ptr<SeatPolicy> {
        return std::make_unique<BorrowedPolicy>(*play.policies[static_cast<std::size_t>(seat)]);
    };
    def.leave = [&left] { left = true; };  // a standings screen left early resets the table
    def.events.matchStarted = [&play](const model::MatchModel& match) {
        if (play.started) play.started(match);
    };
    def.events.actionApplied = [&](const model::MatchModel& match, const model::Action& action) {
        if (!failure.empty() || !play.applied) return;
        failure = play.applied(match, action);
    };
    def.events.actionRefused = [&](const model::Action& action, const std::string& reason) {
        if (failure.empty()) failure = std::string("a policy's ") + model::nameOf(action.kind) + " was refused: " + reason;
    };
    app.switchScene(Game::createScene(def));
    Game* game = gameOf(app.currentScene());
    if (game == nullptr) return "the match scene could not be made";
    Autoplayer human(std::make_unique<BorrowedPolicy>(*play.policies[Enums::Self]));
    Progress last = progressOf(*game);
    float still = 0;
    constexpr float kStep = 0.5f, kStall = 120.0f;
    // Until the final standings show: they hold the match's points until they are left.
    while (!left && !game->isMatchOver() && failure.empty()) {
        if (play.stopRequested && play.stopRequested()) {
            play.stopped = true;
            break;
        }
        app.step(kStep);
        if (failure.empty()) human.step(*game);
        const Progress now = progressOf(*game);
        still = now == last ? still + kStep : 0;
        last = now;
        if (still > kStall) failure = "the match stood still in state " + std::to_string(game->state);
    }
    app.switchScene(engine::Scene::create());
    return failure;
}

}  // namespace simulation
