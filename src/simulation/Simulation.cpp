#include "simulation/Simulation.h"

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
#include "model/MatchModel.h"
#include "model/MatchSave.h"
#include "match/TiSelectLayer.h"
#include "records/Common.h"
#include "scoring/RoleManager.h"
#include "seat/AIManager.h"
#include "services/Log.h"
#include "services/Random.h"
#include "simulation/RunSave.h"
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

bool autoplay(Game& game) {
    auto* scene = dynamic_cast<engine::Scene*>(game.getParent());
    if (scene == nullptr) return false;
    if (engine::Node* top = scene->panels().top()) {
        for (const char* name : {"tsumo", "ron", "next", "close", "title"}) {
            if (engine::Button* button = findButton(top, name)) {
                press(button);
                return true;
            }
        }
        // The chi chooser: the first candidate, as a computer seat takes it.
        if (auto* chooser = dynamic_cast<TiSelectLayer*>(top)) {
            engine::Node* slot = chooser->getChildByTag(0);
            if (slot == nullptr) return false;
            const engine::Size s = slot->getContentSize();
            engine::App::shared().tap(slot->nodeToWorld({s.width / 2, s.height / 2}));
            return true;
        }
        // The call panel, answered by the computer's policy: another seat's discard one
        // time in ten, the own kans always; chi before kan before pon.
        if (top == game.squealPanel()) {
            const bool discard = game.activePiLayer != game.selfPiLayer;
            const bool call = !discard || services::random32() % 10 == 0;
            for (const char* name : {"ti", "kan", "pon", "pass"}) {
                engine::Button* button = findButton(top, name);
                if (button == nullptr || (!call && std::string(name) != "pass")) continue;
                press(button);
                return true;
            }
        }
        return false;
    }
    PiLayer* self = game.selfPiLayer;
    if (self == nullptr || game.state != MatchRules::Wait || game.activePiLayer != self || game.isResultPending() ||
        self->data.isReach || self->piSpriteList.empty()) {
        return false;
    }
    // Riichi whenever it is offered, as a computer seat declares it.
    if (game.reachButton != nullptr && game.reachButton->isVisible() && !self->isReachSelect) {
        press(game.reachButton);
        return true;
    }
    const Structs::PlayerData& data = self->data;
    const bool tenpai = data.piState.handState == 1;
    int index = tenpai ? AIManager::getReachThrowPiIndex(data) : AIManager::getThrowPiIndex(data);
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

Summary run(const Options& options, int firstMatch) {
    Summary summary;
    engine::App& app = engine::App::shared();
    const auto started = Clock::now();
    const auto logTime = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20454);  // 2026-01-01

    // Made before any match's source goes in: making it deals a wall of its own.
    GameManager::getInstance();
    const int lastMatch = firstMatch + options.matches - 1;
    std::optional<RunRecord> finishedRecord;
    std::optional<Resumed> resumed;
    if (options.saveFolder) {
        finishedRecord.emplace(*options.saveFolder, options.seed, firstMatch, lastMatch);
        model::MatchSaveFile file(*options.saveFolder);
        if (options.resume && finishedRecord->present()) {
            // The run played every match before it was killed: nothing is left to play.
            file.remove();
            return summary;
        }
        finishedRecord->remove();  // a run of these matches is under way
        if (options.resume) resumed = savedMatch(file, options, firstMatch);
        if (resumed) {
            // A match whose hands do not replay is played afresh from its own seed: it goes
            // as the saved one went.
            model::MatchModel replayed(*GameManager::getInstance());
            if (const std::string broken = model::replay(resumed->saved, replayed); !broken.empty()) {
                file.setAside(broken);
                resumed.reset();
            }
        }
    }
    int match = resumed ? resumed->match : firstMatch;
    for (; match <= lastMatch && summary.failure.empty() && summary.logError.empty() && !summary.stopped; ++match) {
        const bool continuing = resumed && resumed->match == match;
        services::ScopedRandomSource random(continuing ? std::move(resumed->random)
                                                       : std::make_unique<services::SeededRandom>(matchSeed(options.seed, match)));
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
        // A continued match's log may have been written before the run was killed: it is
        // written below unless the folder holds it already.
        def.logFolder = continuing ? std::nullopt : options.logFolder;
        if (options.saveFolder) {
            def.save = std::make_shared<model::MatchSaveFile>(*options.saveFolder, saveNote(options.seed, match));
            // Between two matches the finished one stays until the next one begins.
            def.save->keepFinishedMatch(true);
        }
        if (continuing) def.resume = std::move(resumed->saved);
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
            if (continuing && options.logFolder && !holdsLog(*options.logFolder, logJson)) {
                summary.logError = saveMatchLog(log, *options.logFolder, logTime, 0).error;
            }
        };

        app.switchScene(Game::createScene(def));
        Game* game = gameOf(app.currentScene());
        if (game == nullptr) {
            fail("the match scene could not be made");
            summary.failure = failure;
            break;
        }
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

            if (failure.empty()) autoplay(*game);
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
    // Every match played: nothing is left to continue.
    if (finishedRecord && match > lastMatch && summary.failure.empty() && summary.logError.empty() && !summary.stopped) {
        summary.saveError = finishedRecord->write();
        model::MatchSaveFile(*options.saveFolder).remove();
    }
    summary.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return summary;
}

}  // namespace simulation
