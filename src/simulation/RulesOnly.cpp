// Whole matches on the rules alone: the match model, driven by the seats' policies, with
// the invariants checked after every action and every log replayed at the end.
#include <array>
#include <chrono>
#include <memory>
#include <optional>

#include "match/MatchLog.h"
#include "match/MatchLogCheck.h"
#include "match/MatchRecorder.h"
#include "model/MatchModel.h"
#include "model/MatchSave.h"
#include "seat/LevelPolicy.h"
#include "services/Log.h"
#include "services/Random.h"
#include "simulation/RulesOnlyPlay.h"
#include "simulation/RunSave.h"
#include "simulation/Simulation.h"
#include "table_state/GameManager.h"

namespace simulation {
namespace {

using Clock = std::chrono::steady_clock;
using model::Action;
using model::Waiting;

}  // namespace

const Structs::SeatView& RulesOnlySeats::view(const model::MatchModel& match, Enums::PlayerPosition p) {
    Structs::SeatView& v = views[static_cast<std::size_t>(p)];
    match.fillView(p, v);
    return v;
}

Action nextAction(const model::MatchModel& match, RulesOnlySeats& seats) {
    switch (match.waiting()) {
        case Waiting::Draw:
            return match.table().stackPiList.empty() ? Action::exhaustiveDraw() : Action::draw(match.turn());
        case Waiting::Turn: {
            const Structs::TurnOptions options = match.turnOptions();
            const Enums::PlayerPosition p = match.turn();
            return model::actionOf(p, seats.policy(p).onTurn(seats.view(match, p), options), options);
        }
        case Waiting::WinAnswer:
        case Waiting::CallAnswer: {
            const Structs::CallOptions options = match.callOptions();
            const Enums::PlayerPosition p = match.answering();
            return model::actionOf(p, seats.policy(p).onDiscard(seats.view(match, p), options), options);
        }
        case Waiting::Replacement: return Action::replacementDraw(match.turn());
        case Waiting::NextHand:
            return Action::nextHand(seats.nextDeal ? seats.nextDeal(match.handsPlayed() + 1) : GameManager::shuffleDeal());
        case Waiting::MatchOver: break;
    }
    return Action::exhaustiveDraw();
}

namespace {

/// What the summary counts of one accepted action.
void count(Summary& summary, const model::MatchModel& match, const Action& action) {
    using model::ActionKind;
    switch (action.kind) {
        case ActionKind::Chi:
        case ActionKind::Pon:
        case ActionKind::OpenKan:
        case ActionKind::AddedKan:
        case ActionKind::ConcealedKan: {
            const int kind = action.meld.squealType;
            if (kind > 0 && kind < static_cast<int>(summary.calls.size())) ++summary.calls[static_cast<std::size_t>(kind)];
            break;
        }
        case ActionKind::Tsumo:
        case ActionKind::Ron:
            if (const auto& end = match.handEnd(); end && end->win) {
                ++summary.hands;
                ++summary.wins[static_cast<std::size_t>(end->winner.position)];
                ++(end->tsumo ? summary.tsumo : summary.ron);
                for (Enums::Role role : end->winner.piState.roleList) ++summary.yaku[role];
            }
            break;
        case ActionKind::ExhaustiveDraw:
            ++summary.hands;
            ++summary.draws;
            break;
        case ActionKind::Riichi:
            // Every declaration, as the views' run counts them: one won on by its declaring
            // tile too, though its stick never goes on the table.
            ++summary.riichi;
            break;
        default:
            break;
    }
}

}  // namespace

Summary runRulesOnly(const Options& options, int firstMatch) {
    Summary summary;
    const auto started = Clock::now();
    const auto logTime = std::chrono::system_clock::time_point{} + std::chrono::hours(24 * 20454);  // 2026-01-01
    GameManager& table = *GameManager::getInstance();
    const int lastMatch = firstMatch + options.matches - 1;
    std::optional<model::MatchSaveFile> saveFile;
    std::optional<RunRecord> finishedRecord;
    if (options.saveFolder) {
        saveFile.emplace(*options.saveFolder);
        finishedRecord.emplace(*options.saveFolder, options.seed, firstMatch, lastMatch);
        if (options.resume && finishedRecord->present()) {
            // The run played every match before it was killed: nothing is left to play.
            saveFile->remove();
            return summary;
        }
        finishedRecord->remove();  // a run of these matches is under way
    }
    std::optional<Resumed> resumed;
    if (saveFile && options.resume) resumed = savedMatch(*saveFile, options, firstMatch);
    bool finished = false;
    for (int match = resumed ? resumed->match : firstMatch; summary.failure.empty() && summary.logError.empty() &&
                                                            summary.saveError.empty() && !summary.stopped;
         ++match) {
        if (match > lastMatch) {
            finished = true;
            break;
        }
        const bool continuing = resumed && resumed->match == match;
        services::ScopedRandomSource random(continuing ? std::move(resumed->random)
                                                       : std::make_unique<services::SeededRandom>(matchSeed(options.seed, match)));
        const std::string where = " (match " + std::to_string(match) + ", seed " + std::to_string(options.seed) + ")";
        RulesOnlySeats seats;
        const SeatLevel::Level humanLevel = options.humanLevel.value_or(options.cpuLevel);
        for (int p = 0; p < 4; ++p) {
            const auto seat = static_cast<Enums::PlayerPosition>(p);
            seats.policies[static_cast<std::size_t>(p)] = SeatLevel::makePolicy(seat == Enums::Self ? humanLevel : options.cpuLevel);
        }

        // As the match scene: the deal, then the first dealer drawn, then the hands dealt.
        model::SavedMatch fresh;
        if (!continuing) {
            fresh.firstDeal = GameManager::shuffleDeal();
            fresh.firstLead = model::dealerForHumanWind(static_cast<int>(services::random32() & 3u));
        }
        const model::SavedMatch& begun = continuing ? resumed->saved : fresh;
        model::MatchModel model(table);
        const std::string note = "seed " + std::to_string(options.seed) + ", match " + std::to_string(match);
        MatchLog log(begun.firstLead, kMatchLogTitle, matchLogSubtitle(logTime, note));
        for (Enums::PlayerPosition p : {Enums::Right, Enums::Front, Enums::Left}) log.setName(p, SeatLevel::logName(options.cpuLevel));
        MatchRecorder recorder(log);

        std::string failure;
        int actions = 0;
        bool saving = false;
        // One action, as the match goes or as a saved one replays: applied, written to the
        // log, counted, checked, and saved.
        const auto step = [&](const Action& action) -> std::string {
            const std::string refused = model.apply(action);
            if (!refused.empty()) return refused;
            recorder.applied(model, action);
            count(summary, model, action);
            const std::string fault = model.check();
            if (!fault.empty()) failure = std::string("after a ") + model::nameOf(action.kind) + ": " + fault;
            if (failure.empty() && !log.error().empty()) failure = "the match log refused an event: " + log.error();
            if (++actions > 100000) failure = "the match does not end";
            if (saving && failure.empty()) summary.saveError = saveFile->add(action, services::randomState());
            return "";
        };
        if (continuing) {
            const std::string broken = model::replay(begun, model, step, [&] { recorder.handDealt(model); });
            if (!broken.empty() || !failure.empty()) {
                // The match is played afresh from its own seed: it goes as the saved one went.
                saveFile->setAside(broken.empty() ? failure : broken);
                resumed.reset();
                summary = Summary{};
                --match;
                continue;
            }
            saveFile->resumeWith(begun);
            saving = true;
        } else {
            model.startMatch(begun.firstLead, begun.firstDeal);
            recorder.handDealt(model);
            if (saveFile) {
                summary.saveError = saveFile->begin(saveNote(options.seed, match), begun.firstLead, begun.firstDeal);
                saving = summary.saveError.empty();
            }
        }

        while (model.waiting() != Waiting::MatchOver && failure.empty() && summary.saveError.empty()) {
            if (options.stopRequested && options.stopRequested()) {
                summary.stopped = true;
                break;
            }
            const Action action = nextAction(model, seats);
            const std::string refused = step(action);
            if (!refused.empty()) failure = std::string("a policy's ") + model::nameOf(action.kind) + " was refused: " + refused;
        }
        if (summary.stopped || !summary.saveError.empty()) break;
        if (failure.empty()) {
            const LogCheck check = checkMatchLog(log.toJson());
            if (!check.ok()) failure = "the match log does not replay: " + check.report();
        }
        if (failure.empty() && options.logFolder && !(continuing && holdsLog(*options.logFolder, log.toJson()))) {
            const SavedLog saved = saveMatchLog(log, *options.logFolder, logTime, 0);
            summary.logError = saved.error;
        }
        if (failure.empty() && log.finalScores()) {
            ++summary.matches;
            for (int p = 0; p < 4; ++p) {
                summary.finalPoints[static_cast<std::size_t>(p)] += log.finalScores()->at(static_cast<Enums::PlayerPosition>(p)).score;
            }
        }
        summary.frames += static_cast<std::uint64_t>(actions);
        if (!failure.empty()) summary.failure = failure + where;
    }
    // Every match played: nothing is left to continue. (Between matches the save of the
    // one just finished stays until the next one's replaces it, so a kill there loses nothing.)
    if (finished && saveFile) {
        summary.saveError = finishedRecord->write();
        saveFile->remove();
    }
    summary.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return summary;
}

}  // namespace simulation
