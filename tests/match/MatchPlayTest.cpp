// Whole matches on the match model, every seat playing a policy that takes every chance
// the table offers: every win, every kan and every riichi, and a call on one discard in
// four. They exercise the log writer and reader on every kind of event as real hands
// bring them, not only the ones a fixture thought of: each kind is written, and read back
// as many times as it was made.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "match/MatchLog.h"
#include "match/MatchLogCheck.h"
#include "match/MatchRecorder.h"
#include "model/MatchModel.h"
#include "seat/EasyPolicy.h"
#include "services/Random.h"
#include "simulation/Arena.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using model::ActionKind;

/// The easy level's turns (every tsumo, every kan, riichi whenever it may), every ron,
/// and a call on one discard in four: chi before open kan before pon.
class EveryChancePolicy final : public SeatPolicy {
public:
    Structs::TurnDecision onTurn(const Structs::SeatView& view, const Structs::TurnOptions& options) override {
        return turns_.onTurn(view, options);
    }
    Structs::CallDecision onDiscard(const Structs::SeatView&, const Structs::CallOptions& options) override {
        using Kind = Structs::CallDecision::Kind;
        Structs::CallDecision decision;
        if (options.canRon) {
            decision.kind = Kind::Ron;
            return decision;
        }
        if (options.squealList.empty() || services::randomInt(0, 3) != 0) return decision;
        for (int kind : {Structs::SquealType::Ti, Structs::SquealType::Minkan, Structs::SquealType::Pon}) {
            for (std::size_t i = 0; i < options.squealList.size(); ++i) {
                if (options.squealList[i].squealType != kind) continue;
                decision.kind = Kind::Call;
                decision.squealIndex = static_cast<int>(i);
                return decision;
            }
        }
        return decision;
    }
    std::string name() const override { return "every chance"; }

private:
    EasyPolicy turns_;
};

/// How often each kind of event was made, as the model applied it.
struct Made {
    std::map<ActionKind, int> actions;
    int uraShown = 0;  ///< wins by a seat in riichi: the log writes the ura indicators
    int hands = 0;
};

class MatchesOfEveryChance : public testing_support::TableTest {};

TEST_F(MatchesOfEveryChance, WriteEveryKindOfEventAndReadEachBackAsOftenAsItWasMade) {
    Made made;
    int readTsumo = 0, readRon = 0, readDraws = 0, readRiichi = 0, readKans = 0;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        services::ScopedRandomSource source(std::make_unique<services::SeededRandom>(seed));
        std::array<EveryChancePolicy, 4> policies;
        simulation::ArenaMatch match;
        for (std::size_t p = 0; p < 4; ++p) match.policies[p] = &policies[p];
        match.firstLead = static_cast<Enums::PlayerPosition>(services::randomInt(0, 3));
        match.deal = [](int) { return GameManager::shuffleDeal(); };
        MatchLog log(match.firstLead, "Riichi mahjong", "seed " + std::to_string(seed));
        MatchRecorder recorder(log);
        match.started = [&](const model::MatchModel& model) { recorder.handDealt(model); };
        match.applied = [&](const model::MatchModel& model, const model::Action& action) -> std::string {
            recorder.applied(model, action);
            ++made.actions[action.kind];
            if ((action.kind == ActionKind::Tsumo || action.kind == ActionKind::Ron) && model.handEnd() &&
                model.handEnd()->winner.isReach) {
                ++made.uraShown;
            }
            if (action.kind == ActionKind::Tsumo || action.kind == ActionKind::Ron || action.kind == ActionKind::ExhaustiveDraw) {
                ++made.hands;
            }
            const std::string fault = model.check();
            if (!fault.empty()) return std::string("after a ") + model::nameOf(action.kind) + ": " + fault;
            return log.error().empty() ? "" : "the log refused an event: " + log.error();
        };
        ASSERT_EQ(simulation::playArenaMatchOnRules(match), "");
        ASSERT_TRUE(log.isFinished());

        const LogCheck check = checkMatchLog(log.toJson());
        ASSERT_TRUE(check.ok()) << check.report();
        for (const ReadHand& hand : check.hands) {
            if (!hand.win) {
                ++readDraws;
            } else {
                ++(hand.from == hand.winner ? readTsumo : readRon);
            }
            readKans += hand.kans;
            for (bool paid : hand.riichiBy) readRiichi += paid ? 1 : 0;
        }
    }
    const auto count = [&](ActionKind kind) { return made.actions[kind]; };
    // Every kind of event came up.
    for (ActionKind kind : {ActionKind::Chi, ActionKind::Pon, ActionKind::OpenKan, ActionKind::AddedKan,
                            ActionKind::ConcealedKan, ActionKind::Riichi, ActionKind::Tsumo, ActionKind::Ron,
                            ActionKind::ExhaustiveDraw}) {
        EXPECT_GT(count(kind), 0) << model::nameOf(kind);
    }
    EXPECT_GT(made.uraShown, 0);
    // And was read back as often as it was made.
    EXPECT_EQ(readTsumo, count(ActionKind::Tsumo));
    EXPECT_EQ(readRon, count(ActionKind::Ron));
    EXPECT_EQ(readDraws, count(ActionKind::ExhaustiveDraw));
    EXPECT_EQ(readKans, count(ActionKind::OpenKan) + count(ActionKind::AddedKan) + count(ActionKind::ConcealedKan));
    EXPECT_EQ(readTsumo + readRon + readDraws, made.hands);
    // A riichi won on with its declaring tile pays no stick: the log counts the others.
    EXPECT_LE(readRiichi, count(ActionKind::Riichi));
    EXPECT_GT(readRiichi, 0);
    std::printf("%d hands: %d tsumo, %d ron, %d draws; %d chi, %d pon, %d open, %d added, "
                "%d concealed kans; %d riichi\n",
                made.hands, count(ActionKind::Tsumo), count(ActionKind::Ron),
                count(ActionKind::ExhaustiveDraw), count(ActionKind::Chi), count(ActionKind::Pon),
                count(ActionKind::OpenKan), count(ActionKind::AddedKan), count(ActionKind::ConcealedKan),
                count(ActionKind::Riichi));
}

}  // namespace
