// The model of the match: its table of actions (each legal and illegal in each waiting
// state, with the reason), and conservation of tiles and points over random legal play.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

#include "model/MatchModel.h"
#include "model/MatchRules.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "seat/EasyPolicy.h"
#include "seat/PlayerManager.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using Enums::PlayerPosition;
using model::Action;
using model::ActionKind;
using model::MatchModel;
using model::Waiting;

/// A deal whose hands are these (by seat: self, right, opposite, left) and whose first
/// wall draws are `draws`; the rest of the set follows in the set's order, the dead wall
/// first.
Structs::Deal scripted(const std::array<const char*, 4>& hands, const char* draws) {
    std::vector<Structs::PiData> pool = Common::getAllPi();
    const auto take = [&pool](const Structs::PiData& want) {
        const auto it = std::find_if(pool.begin(), pool.end(), [&](const Structs::PiData& pi) {
            return pi.order == want.order && pi.isRed == want.isRed;
        });
        EXPECT_NE(it, pool.end()) << "the set has no more " << HandNotation::name(want);
        const Structs::PiData tile = it == pool.end() ? want : *it;
        if (it != pool.end()) pool.erase(it);
        return tile;
    };
    std::vector<Structs::PiData> live;
    // The seats take their tiles in this order: opposite, right, left, self.
    for (int seat : {2, 1, 3, 0}) {
        for (const auto& pi : HandNotation::tiles(hands[static_cast<std::size_t>(seat)])) live.push_back(take(pi));
    }
    for (const auto& pi : HandNotation::tiles(draws)) live.push_back(take(pi));
    Structs::Deal deal;
    std::size_t next = 0;
    for (int i = 0; i < Structs::Deal::kLiveWall; ++i) deal.tiles[static_cast<std::size_t>(i)] = pool[next++];
    for (std::size_t i = 0; i < live.size(); ++i) deal.tiles[Structs::Deal::kLiveWall + i] = live[i];
    for (std::size_t i = Structs::Deal::kLiveWall + live.size(); i < deal.tiles.size(); ++i) deal.tiles[i] = pool[next++];
    return deal;
}

// Hands that leave the other seats out of the way: the right seat waits on 6s and 9s
// with all simples, and can chi 6s with its 78s; the opposite seat holds honour pairs.
constexpr const char* kRight = "234m567m234p66p78s";
constexpr const char* kFront = "1199s2244z66z77z7z";
constexpr const char* kLeft = "2468m2468p2468s3z";

/// Everything the model shows, in one string: what an action that is refused must leave.
std::string digest(const MatchModel& m) {
    std::ostringstream out;
    out << model::nameOf(m.waiting()) << " " << m.turn() << " " << m.answering() << " wall "
        << m.table().stackPiList.size() << " sticks " << m.table().thousandStick << " honba " << m.table().hundredStick;
    for (int p = 0; p < 4; ++p) {
        const model::Seat& s = m.seat(static_cast<PlayerPosition>(p));
        out << " | " << HandNotation::names(s.player.piList) << " melds " << s.player.squealList.size() << " river";
        for (const auto& tile : s.river) out << " " << HandNotation::name(tile.pi) << tile.isCalled << tile.isReach;
        out << " " << m.table().allScore.at(static_cast<PlayerPosition>(p)).score << " " << s.player.isReach
            << s.player.isFuriten << s.player.isIppatsu << s.player.isFirstTurn;
    }
    return out.str();
}

/// The seat's hand and its analysis, and every seat's points, melds and river, as a view holds them.
std::string openTables(const Structs::SeatView& v) {
    std::ostringstream out;
    out << HandNotation::names(v.hand) << " " << v.analysis.handState << " " << v.analysis.score;
    for (const auto& tenpai : v.analysis.tenpiList) {
        out << " " << static_cast<int>(tenpai.waitType) << ":";
        for (int order : tenpai.waitPiList) out << order << ",";
        out << "/";
        for (int order : tenpai.throwPiList) out << order << ",";
    }
    for (Enums::Role role : v.analysis.roleList) out << " r" << static_cast<int>(role);
    for (const Structs::OpenSeat& open : v.seats) {
        out << " | " << open.score;
        for (const auto& meld : open.squealList) {
            out << " " << meld.squealType << meld.position << HandNotation::names(meld.piList);
        }
        out << " river";
        for (const auto& tile : open.river) out << " " << HandNotation::name(tile.pi) << tile.isTsumogiri << tile.isReach << tile.isCalled;
    }
    return out.str();
}

class MatchModelTest : public testing_support::TableTest {
protected:
    MatchModelTest() { match.checkEveryTile(true); }
    MatchModel match{*GameManager::getInstance()};

    void start(const char* self, const char* draws) {
        match.startMatch(Enums::Self, scripted({self, kRight, kFront, kLeft}, draws));
        ASSERT_EQ(match.check(), "");
    }
    void ok(const Action& action) {
        ASSERT_EQ(match.apply(action), "") << model::nameOf(action.kind);
        ASSERT_EQ(match.check(), "") << "after a " << model::nameOf(action.kind);
    }
    /// Each action is refused with a reason holding `why`, and changes nothing.
    void refused(const std::vector<std::pair<Action, const char*>>& cases) {
        for (const auto& [action, why] : cases) {
            const std::string before = digest(match);
            const std::string reason = match.apply(action);
            EXPECT_NE(reason.find(why), std::string::npos)
                << model::nameOf(action.kind) << " in " << model::nameOf(match.waiting()) << ": \"" << reason << "\"";
            EXPECT_EQ(digest(match), before) << model::nameOf(action.kind) << " changed the match";
        }
    }
};

TEST_F(MatchModelTest, TheDrawIsTheDealersAndOnlyADraw) {
    start("123m456p789s23s55p", "4s");
    EXPECT_EQ(match.waiting(), Waiting::Draw);
    refused({
        {Action::draw(Enums::Right), "it is seat 0's draw"},
        {Action::discard(Enums::Self, 0), "no discard now: the match waits for a draw"},
        {Action::tsumo(Enums::Self), "no tsumo now"},
        {Action::ron(Enums::Right), "no ron now"},
        {Action::pass(Enums::Right), "no pass now"},
        {Action::replacementDraw(Enums::Self), "no replacement draw now"},
        {Action::exhaustiveDraw(), "the live wall still holds 70 tiles"},
        {Action::nextHand(GameManager::shuffleDeal()), "no next hand now"},
        {Action::draw(static_cast<PlayerPosition>(7)), "there is no seat 7"},
    });
    ok(Action::draw(Enums::Self));
    EXPECT_EQ(match.waiting(), Waiting::Turn);
    EXPECT_EQ(match.table().stackPiList.size(), 69u);
}

TEST_F(MatchModelTest, OnItsTurnASeatDiscardsOrWinsOnItsDraw) {
    start("123m456p789s23s55p", "4s");
    ok(Action::draw(Enums::Self));
    const Structs::TurnOptions options = match.turnOptions();
    EXPECT_TRUE(options.canTsumo);
    EXPECT_TRUE(options.kanList.empty());
    EXPECT_TRUE(options.reachThrowIndices.empty());  // a complete hand is not a tenpai one
    refused({
        {Action::discard(Enums::Self, 14), "the hand holds 14 tiles; there is no tile 14"},
        {Action::discard(Enums::Right, 0), "it is seat 0's turn"},
        {Action::riichi(Enums::Self, 0), "riichi needs a closed tenpai hand"},
        {Action::call(Enums::Self, {HandNotation::tiles("1111z"), Structs::SquealType::Ankan, Enums::Self}),
         "that concealed kan is not open to seat 0"},
        {Action::draw(Enums::Self), "no draw now: the match waits for a turn"},
        {Action::ron(Enums::Self), "no ron now"},
    });
    ok(Action::tsumo(Enums::Self));
    ASSERT_EQ(match.waiting(), Waiting::NextHand);
    ASSERT_TRUE(match.handEnd().has_value());
    EXPECT_TRUE(match.handEnd()->tsumo);
    EXPECT_TRUE(match.handEnd()->keepDeal);
    EXPECT_GT(match.table().allScore.self.score, 25000);
    refused({{Action{ActionKind::NextHand, Enums::Self, -1, {}, {}}, "the next hand needs a deal"}});
    ok(Action::nextHand(GameManager::shuffleDeal()));
    EXPECT_EQ(match.waiting(), Waiting::Draw);
    EXPECT_EQ(match.table().hundredStick, 1);  // the dealer kept the deal
    EXPECT_EQ(match.turn(), Enums::Self);
}

TEST_F(MatchModelTest, ADiscardIsOfferedForTheWinFirstThenForCallsAndAPassedWinIsFuriten) {
    start("123m456p789s23s55p", "6s");
    ok(Action::draw(Enums::Self));
    ok(Action::discard(Enums::Self, 13));  // the 6s just drawn
    EXPECT_TRUE(match.seat(Enums::Self).river.back().isTsumogiri);
    ASSERT_EQ(match.waiting(), Waiting::WinAnswer);
    EXPECT_EQ(match.answering(), Enums::Right);
    EXPECT_TRUE(match.callOptions().canRon);
    refused({
        {Action::ron(Enums::Front), "the match waits for seat 1's answer"},
        {Action::call(Enums::Right, {HandNotation::tiles("678s"), Structs::SquealType::Ti, Enums::Self}), "no chi now"},
        {Action::draw(Enums::Right), "no draw now"},
    });
    ok(Action::pass(Enums::Right));
    EXPECT_TRUE(match.seat(Enums::Right).furiten);
    ASSERT_EQ(match.waiting(), Waiting::CallAnswer);
    const Structs::CallOptions calls = match.callOptions();
    EXPECT_FALSE(calls.canRon);
    ASSERT_EQ(calls.squealList.size(), 1u);
    EXPECT_EQ(calls.squealList.front().squealType, Structs::SquealType::Ti);
    refused({
        {Action::ron(Enums::Right), "no ron now"},
        {Action::call(Enums::Right, {HandNotation::tiles("666s"), Structs::SquealType::Pon, Enums::Self}), "that pon is not open"},
    });
    ok(Action::call(Enums::Right, calls.squealList.front()));
    EXPECT_EQ(match.waiting(), Waiting::Turn);
    EXPECT_EQ(match.turn(), Enums::Right);
    EXPECT_TRUE(match.seat(Enums::Self).river.back().isCalled);
    EXPECT_EQ(match.seat(Enums::Right).player.squealList.back().position, Enums::Self);
    EXPECT_TRUE(match.turnOptions().afterCall);
    EXPECT_FALSE(match.turnOptions().canTsumo);
    refused({{Action::tsumo(Enums::Right), "not complete with a yaku on a tile the seat drew"}});
}

// A log of another table shows the wins its table allowed: there a win let pass does not
// bind the seat, which may win on a later tile of the same go-around.
TEST_F(MatchModelTest, AnotherTablesPassedWinLeavesTheSeatFreeToWin) {
    start("123m456p789s23s55p", "6s");
    match.acceptOtherTablesAnswers(true);
    ok(Action::draw(Enums::Self));
    ok(Action::discard(Enums::Self, 13));
    ASSERT_EQ(match.waiting(), Waiting::WinAnswer);
    ok(Action::pass(Enums::Right));
    EXPECT_FALSE(match.seat(Enums::Right).furiten);
    EXPECT_FALSE(match.seat(Enums::Right).player.isFuriten);
    ASSERT_EQ(match.waiting(), Waiting::CallAnswer);  // its chi is still offered
    ok(Action::pass(Enums::Right));
    EXPECT_EQ(match.waiting(), Waiting::Draw);
}

TEST_F(MatchModelTest, ARonIsPaidByTheDiscarderAndTheDealPasses) {
    start("123m456p789s23s55p", "6s");
    ok(Action::draw(Enums::Self));
    ok(Action::discard(Enums::Self, 13));
    ok(Action::ron(Enums::Right));
    ASSERT_EQ(match.waiting(), Waiting::NextHand);
    const model::HandEnd& end = *match.handEnd();
    EXPECT_FALSE(end.tsumo);
    EXPECT_EQ(end.from, Enums::Self);
    EXPECT_EQ(end.winner.position, Enums::Right);
    EXPECT_EQ(end.winner.piList.back().order, HandNotation::tiles("6s").front().order);
    EXPECT_EQ(end.payments.self, -end.payments.right);
    EXPECT_FALSE(end.keepDeal);
    EXPECT_EQ(match.table().allScore.right.score, 25000 + end.payments.right);
    ok(Action::nextHand(GameManager::shuffleDeal()));
    EXPECT_EQ(match.table().lead, Enums::Right);
    EXPECT_EQ(match.turn(), Enums::Right);
    EXPECT_EQ(match.table().stageNumber, 2);
}

TEST_F(MatchModelTest, TheKansOfferedOnATurnAreThoseTheFullReadingFinds) {
    const struct {
        const char* hand;
        const char* draw;
        std::size_t kans;
    } cases[] = {
        {"1111z234m567p2s89s", "3s", 1},  // four in the hand as dealt
        {"111z234m567p23s89s", "1z", 1},  // the fourth drawn
        {"111m234m567p23s89s", "1m", 1},  // the fourth drawn, the face first in the hand
        {"1111z234m567p23s8s", "9s", 1},  // four before the drawn tile
        {"1111m1111p567p23s", "9s", 1},   // two quads: the lower only
        {"119m234m567p23s89s", "1m", 0},  // three alike only
        {"123m456p789s23s55p", "4s", 0},
    };
    for (const auto& c : cases) {
        start(c.hand, c.draw);
        ok(Action::draw(Enums::Self));
        std::vector<Structs::SquealData> full;
        PlayerManager::getSelfSquealState(match.seat(Enums::Self).player, full, Enums::Self);
        const Structs::TurnOptions options = match.turnOptions();
        ASSERT_EQ(options.kanList.size(), c.kans) << c.hand << " + " << c.draw;
        ASSERT_EQ(full.size(), c.kans) << c.hand << " + " << c.draw;
        for (std::size_t i = 0; i < c.kans; ++i) {
            EXPECT_EQ(HandNotation::names(options.kanList[i].piList), HandNotation::names(full[i].piList)) << c.hand;
        }
    }
}

TEST_F(MatchModelTest, AConcealedKanTakesTheReplacementTileAndEndsEveryFirstTurn) {
    start("1111z234m567p2s89s", "3s");
    ok(Action::draw(Enums::Self));
    const Structs::TurnOptions options = match.turnOptions();
    ASSERT_EQ(options.kanList.size(), 1u);
    ok(Action::call(Enums::Self, options.kanList.front()));
    ASSERT_EQ(match.waiting(), Waiting::Replacement);
    for (int p = 0; p < 4; ++p) EXPECT_FALSE(match.seat(static_cast<PlayerPosition>(p)).player.isFirstTurn);
    refused({
        {Action::draw(Enums::Self), "no draw now: the match waits for a replacement draw"},
        {Action::replacementDraw(Enums::Right), "the replacement tile is seat 0's"},
        {Action::discard(Enums::Self, 0), "no discard now"},
    });
    const Structs::PiData replacement = match.table().rinshanList.front();
    const Structs::PiData lastOfTheWall = match.table().stackPiList.back();
    ok(Action::replacementDraw(Enums::Self));
    EXPECT_EQ(match.seat(Enums::Self).player.piList.back().order, replacement.order);
    ASSERT_EQ(match.table().setAsideList.size(), 1u);
    EXPECT_EQ(match.table().setAsideList.front().order, lastOfTheWall.order);
    EXPECT_EQ(match.table().rinshanCount, 1);
    EXPECT_TRUE(match.turnOptions().kanList.empty());  // no second kan on a replacement tile
    ok(Action::discard(Enums::Self, 0));
}

TEST_F(MatchModelTest, TheEmptyWallEndsTheHandInAnExhaustiveDrawWithTenpaiPayments) {
    start("123m456p789s23s55p", "9m");
    // Every seat discards what it draws and lets every tile go.
    while (match.waiting() != Waiting::NextHand) {
        switch (match.waiting()) {
            case Waiting::Draw:
                if (match.table().stackPiList.empty()) {
                    refused({{Action::draw(match.turn()), "the live wall is empty"}});
                    ok(Action::exhaustiveDraw());
                } else {
                    ok(Action::draw(match.turn()));
                }
                break;
            case Waiting::Turn:
                ok(Action::discard(match.turn(), static_cast<int>(match.seat(match.turn()).player.piList.size()) - 1));
                break;
            default:
                ok(Action::pass(match.answering()));
                break;
        }
    }
    const model::HandEnd& end = *match.handEnd();
    EXPECT_FALSE(end.win);
    EXPECT_TRUE(end.tenpai[Enums::Right]);  // its wait went by, and it never won
    EXPECT_EQ(end.payments.self + end.payments.right + end.payments.front + end.payments.left, 0);
    EXPECT_GT(end.payments.right, 0);
}

TEST_F(MatchModelTest, RiichiTakesItsStickOnlyOnceNobodyWinsOnTheTile) {
    start("123m456p789s23s55p", "1z9m");  // tenpai after either draw
    ok(Action::draw(Enums::Self));
    const auto reach = match.turnOptions().reachThrowIndices;
    ASSERT_FALSE(reach.empty());
    ok(Action::riichi(Enums::Self, 13));  // the 1z
    // Nobody can take 1z: the declaration stands at once, as double riichi.
    EXPECT_EQ(match.waiting(), Waiting::Draw);
    EXPECT_TRUE(match.seat(Enums::Self).player.isReach);
    EXPECT_TRUE(match.seat(Enums::Self).player.isDoubleReach);
    EXPECT_TRUE(match.seat(Enums::Self).player.isIppatsu);
    EXPECT_EQ(match.table().thousandStick, 1);
    EXPECT_EQ(match.table().allScore.self.score, 24000);
    EXPECT_EQ(match.seat(Enums::Self).reachRiverIndex, 0);
}

// This table allows no kan in riichi; a log of another table that holds one replays with
// acceptOtherTablesKans, and the riichi then goes on with the replacement tile.
TEST_F(MatchModelTest, AKanInRiichiIsOnlyAnotherTablesRule) {
    start("111z456p789s23s55p", "9m9m9m9m1z");
    ok(Action::draw(Enums::Self));
    ok(Action::riichi(Enums::Self, 13));  // the 9m
    for (PlayerPosition p : {Enums::Right, Enums::Front, Enums::Left}) {
        ok(Action::draw(p));
        ok(Action::discard(p, 13));
        while (match.waiting() == Waiting::WinAnswer || match.waiting() == Waiting::CallAnswer) {
            ok(Action::pass(match.answering()));
        }
    }
    ok(Action::draw(Enums::Self));  // the fourth East
    EXPECT_TRUE(match.turnOptions().kanList.empty());
    match.acceptOtherTablesKans(true);
    const Structs::TurnOptions options = match.turnOptions();
    ASSERT_EQ(options.kanList.size(), 1u);
    ok(Action::call(Enums::Self, options.kanList.front()));
    ok(Action::replacementDraw(Enums::Self));
    EXPECT_TRUE(match.seat(Enums::Self).player.isReach);
    EXPECT_TRUE(match.turnOptions().onlyDrawnTile);
    ok(Action::discard(Enums::Self, static_cast<int>(match.seat(Enums::Self).player.piList.size()) - 1));
}

TEST_F(MatchModelTest, ARonOnTheDeclaringTileTakesNoStick) {
    start("123m456p789s23s55p", "6s");
    ok(Action::draw(Enums::Self));
    ok(Action::riichi(Enums::Self, 13));  // the 6s, which the right seat waits on
    ASSERT_EQ(match.waiting(), Waiting::WinAnswer);
    EXPECT_FALSE(match.seat(Enums::Self).player.isReach) << "not before nobody has won on it";
    EXPECT_EQ(match.table().thousandStick, 0);
    ok(Action::ron(Enums::Right));
    EXPECT_EQ(match.table().thousandStick, 0);
    EXPECT_FALSE(match.seat(Enums::Self).player.isReach);
    EXPECT_EQ(match.table().allScore.self.score, 25000 + match.handEnd()->payments.self);
}

// --- Conservation over random legal play ---------------------------------------------------

/// Every action the options open now, and a few that are surely refused.
std::vector<Action> candidates(const MatchModel& m) {
    std::vector<Action> list;
    const PlayerPosition turn = m.turn(), answering = m.answering();
    switch (m.waiting()) {
        case Waiting::Draw:
            list.push_back(m.table().stackPiList.empty() ? Action::exhaustiveDraw() : Action::draw(turn));
            break;
        case Waiting::Turn: {
            const Structs::TurnOptions o = m.turnOptions();
            const int n = static_cast<int>(m.seat(turn).player.piList.size());
            if (o.onlyDrawnTile) {
                list.push_back(Action::discard(turn, n - 1));
            } else {
                for (int i = 0; i < n; ++i) list.push_back(Action::discard(turn, i));
            }
            for (int i : o.reachThrowIndices) list.push_back(Action::riichi(turn, i));
            for (const auto& kan : o.kanList) list.push_back(Action::call(turn, kan));
            if (o.canTsumo) list.push_back(Action::tsumo(turn));
            break;
        }
        case Waiting::WinAnswer:
        case Waiting::CallAnswer: {
            const Structs::CallOptions o = m.callOptions();
            list.push_back(Action::pass(answering));
            if (o.canRon) list.push_back(Action::ron(answering));
            for (const auto& call : o.squealList) list.push_back(Action::call(answering, call));
            break;
        }
        case Waiting::Replacement: list.push_back(Action::replacementDraw(turn)); break;
        case Waiting::NextHand: list.push_back(Action::nextHand(GameManager::shuffleDeal())); break;
        case Waiting::MatchOver: break;
    }
    return list;
}

TEST_F(MatchModelTest, RandomLegalPlayKeepsEveryTileAndPointAndRefusesTheRest) {
    const std::vector<Action> strays = {
        Action::draw(Enums::Left), Action::discard(Enums::Front, 20), Action::tsumo(Enums::Right),
        Action::ron(Enums::Self), Action::exhaustiveDraw(), Action::replacementDraw(Enums::Front),
    };
    EasyPolicy policy;
    int matches = 0, calls = 0, riichi = 0, wins = 0;
    std::array<Structs::SeatView, 4> kept;  // refilled in place through every match, as the simulation does
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        services::ScopedRandomSource source(std::make_unique<services::SeededRandom>(seed));
        match.startMatch(static_cast<PlayerPosition>(seed % 4), GameManager::shuffleDeal());
        for (int step = 0; step < 20000 && match.waiting() != Waiting::MatchOver; ++step) {
            // A stray action is refused, changing nothing, unless it happens to be legal.
            const Action& stray = strays[rng() % strays.size()];
            const std::string before = digest(match);
            if (!match.apply(stray).empty()) {
                ASSERT_EQ(digest(match), before) << "seed " << seed << ": a refused " << model::nameOf(stray.kind);
            }
            ASSERT_EQ(match.check(), "") << "seed " << seed << " after a stray " << model::nameOf(stray.kind);
            if (match.waiting() == Waiting::MatchOver) break;
            // The computer's choice most of the time, so that hands reach tenpai and wins;
            // else any legal action.
            std::vector<Action> legal = candidates(match);
            ASSERT_FALSE(legal.empty());
            Action action = legal[rng() % legal.size()];
            if (rng() % 4 != 0 && (match.waiting() == Waiting::Turn || match.waiting() == Waiting::WinAnswer ||
                                   match.waiting() == Waiting::CallAnswer)) {
                const bool turn = match.waiting() == Waiting::Turn;
                const PlayerPosition seat = turn ? match.turn() : match.answering();
                if (turn) {
                    const Structs::TurnOptions o = match.turnOptions();
                    action = model::actionOf(seat, policy.onTurn(match.view(seat), o), o);
                } else {
                    const Structs::CallOptions o = match.callOptions();
                    action = model::actionOf(seat, policy.onDiscard(match.view(seat), o), o);
                }
            }
            ASSERT_EQ(match.apply(action), "") << "seed " << seed << ": " << model::nameOf(action.kind) << " in "
                                               << model::nameOf(match.waiting());
            // The check of the tiles the action moved, then the recount of every tile.
            match.checkEveryTile(false);
            ASSERT_EQ(match.check(), "") << "seed " << seed << " after a " << model::nameOf(action.kind);
            match.checkEveryTile(true);
            ASSERT_EQ(match.check(), "") << "seed " << seed << " after a " << model::nameOf(action.kind);
            // A view refilled in place shows the table as a fresh one does.
            for (int p = 0; p < 4; ++p) {
                const auto seat = static_cast<PlayerPosition>(p);
                match.fillView(seat, kept[static_cast<std::size_t>(p)]);
                ASSERT_EQ(openTables(kept[static_cast<std::size_t>(p)]), openTables(match.view(seat)))
                    << "seed " << seed << " seat " << p << " after a " << model::nameOf(action.kind);
                for (int q = 0; q < 4; ++q) {
                    ASSERT_EQ(kept[static_cast<std::size_t>(p)].seats[static_cast<std::size_t>(q)].score,
                              match.table().allScore.at(static_cast<PlayerPosition>(q)).score);
                }
            }
            // Between turns, the waits kept are those of every hand as it stands.
            const Waiting w = match.waiting();
            for (int p = 0; p < 4 && (w == Waiting::Draw || w == Waiting::WinAnswer || w == Waiting::CallAnswer); ++p) {
                const model::Seat& s = match.seat(static_cast<PlayerPosition>(p));
                ASSERT_EQ(s.waits, MatchRules::getWaits(s.player)) << "seed " << seed << " seat " << p;
            }
            calls += action.kind == ActionKind::Chi || action.kind == ActionKind::Pon ||
                     action.kind == ActionKind::OpenKan || action.kind == ActionKind::ConcealedKan ||
                     action.kind == ActionKind::AddedKan;
            riichi += action.kind == ActionKind::Riichi;
            wins += action.kind == ActionKind::Ron || action.kind == ActionKind::Tsumo;
        }
        matches += match.waiting() == Waiting::MatchOver;
    }
    EXPECT_EQ(matches, 12);
    EXPECT_GT(calls, 0);
    EXPECT_GT(riichi, 0);
    EXPECT_GT(wins, 0);
}

/// The action the computer's choice takes in the match as it stands.
Action policyAction(const MatchModel& m, EasyPolicy& policy) {
    switch (m.waiting()) {
        case Waiting::Draw: return m.table().stackPiList.empty() ? Action::exhaustiveDraw() : Action::draw(m.turn());
        case Waiting::Turn: {
            const Structs::TurnOptions o = m.turnOptions();
            return model::actionOf(m.turn(), policy.onTurn(m.view(m.turn()), o), o);
        }
        case Waiting::WinAnswer:
        case Waiting::CallAnswer: {
            const Structs::CallOptions o = m.callOptions();
            return model::actionOf(m.answering(), policy.onDiscard(m.view(m.answering()), o), o);
        }
        case Waiting::Replacement: return Action::replacementDraw(m.turn());
        case Waiting::NextHand:
        case Waiting::MatchOver: break;
    }
    return Action::nextHand(GameManager::shuffleDeal());
}

TEST_F(MatchModelTest, TilesChangedBehindTheModelsBackAreFoundByTheNextCheckOrAtTheHandsEnd) {
    // Another face for a tile: one the set then holds once too often.
    const auto otherFace = [](Structs::PiData& pi) { pi = Common::makePi((pi.order + 1) % kPiKinds); };
    struct Case {
        const char* what;
        std::function<void(GameManager&)> change;
        bool foundByTheNextAction;  // else only by the recount once the hand is over
        const char* fault;
    };
    const std::vector<Case> cases = {
        {"the next tile drawn shows another face", [&](GameManager& t) { otherFace(t.stackPiList.front()); }, true,
         "on the table than at the last check"},
        {"the wall's last tile shows another face", [&](GameManager& t) { otherFace(t.stackPiList.back()); }, true,
         "the live wall's ends"},
        {"a tile taken out of the middle of the wall", [](GameManager& t) { t.stackPiList.erase(t.stackPiList.begin() + 30); },
         true, "the live wall's ends"},
        {"a replacement tile too many", [](GameManager& t) { t.rinshanList.push_back(t.rinshanList.front()); }, true,
         "more on the table than at the last check"},
        {"a dora indicator not yet turned shows another face", [&](GameManager& t) { otherFace(t.doraList[4]); },
         false, "places, the set has"},
        {"an ura indicator shows another face", [&](GameManager& t) { otherFace(t.uraDoraList[2]); }, false,
         "places, the set has"},
    };
    EasyPolicy policy;
    for (const Case& c : cases) {
        for (const bool everyTile : {false, true}) {
            services::ScopedRandomSource source(std::make_unique<services::SeededRandom>(7));
            match.checkEveryTile(everyTile);
            match.startMatch(Enums::Self, GameManager::shuffleDeal());
            ASSERT_EQ(match.check(), "");
            c.change(*GameManager::getInstance());
            if (everyTile) {
                // A recount of every tile finds any change at once.
                EXPECT_NE(match.check(), "") << c.what;
                continue;
            }
            std::string fault;
            bool handOver = false;
            for (int step = 0; step < 1000 && fault.empty() && !handOver; ++step) {
                ASSERT_EQ(match.apply(policyAction(match, policy)), "") << c.what;
                handOver = match.waiting() == Waiting::NextHand;
                fault = match.check();
                if (c.foundByTheNextAction) break;
            }
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": \"" << fault << "\"";
            if (!c.foundByTheNextAction) {
                EXPECT_TRUE(handOver) << c.what << ": found before the hand's end";
            }
        }
    }
}

}  // namespace
