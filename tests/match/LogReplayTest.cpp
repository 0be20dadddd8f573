// A log read back into the match model: the table after every action as it was when the
// match was played, a log another program wrote, and damaged logs refused with the reason.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "match/LogReplay.h"
#include "match/MatchLog.h"
#include "match/MatchRecorder.h"
#include "seat/LevelPolicy.h"
#include "services/Files.h"
#include "services/Random.h"
#include "simulation/RulesOnlyPlay.h"
#include "simulation/Simulation.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using model::ActionKind;

std::string codes(const std::vector<Structs::PiData>& tiles) {
    std::string out;
    for (const auto& t : tiles) out += std::to_string(MatchLog::tileCode(t)) + " ";
    return out;
}

/// Everything the table shows of the match, and what the model waits for.
std::string describe(const model::MatchModel& m) {
    const GameManager& t = m.table();
    std::string out = std::string(model::nameOf(m.waiting())) + " turn " + std::to_string(m.turn()) + " answering " +
                      std::to_string(m.answering()) + " | wall " + std::to_string(t.stackPiList.size()) + " dora " +
                      std::to_string(t.rinshanCount) + " " +
                      codes({t.doraList.begin(), t.doraList.begin() + t.rinshanCount + 1}) + "sticks " + std::to_string(t.thousandStick) +
                      " honba " + std::to_string(t.hundredStick) + " dealer " + std::to_string(t.lead) + " stage " +
                      std::to_string(t.stageNumber) + " |";
    for (int p = 0; p < 4; ++p) {
        const model::Seat& s = m.seat(static_cast<Enums::PlayerPosition>(p));
        out += " points " + std::to_string(t.allScore.at(static_cast<Enums::PlayerPosition>(p)).score) + " hand " +
               codes(s.player.piList) + "melds ";
        for (const auto& meld : s.player.squealList) {
            out += std::to_string(meld.squealType) + ":" + std::to_string(meld.position) + ":" + codes(meld.piList);
        }
        out += "river ";
        for (const auto& r : s.river) {
            out += std::to_string(MatchLog::tileCode(r.pi)) + (r.isTsumogiri ? "g" : "") + (r.isReach ? "r" : "") +
                   (r.isCalled ? "c" : "") + " ";
        }
        out += std::string(s.player.isReach ? "riichi " : "") + (s.player.isIppatsu ? "ippatsu " : "") +
               (s.furiten ? "furiten " : "") + "|";
    }
    if (const auto& end = m.handEnd()) {
        out += " end " + std::to_string(end->win) + " from " + std::to_string(end->from) + " points " +
               std::to_string(end->winner.piState.score) + " pays " + std::to_string(end->payments.self) + "," +
               std::to_string(end->payments.right) + "," + std::to_string(end->payments.front) + "," +
               std::to_string(end->payments.left);
    }
    return out;
}

/// One played hand: the table at its start and after each action, and the actions.
struct PlayedHand {
    std::vector<std::string> states;
    std::vector<model::Action> actions;
};

/// A rules-only match of the seed: its log, and every hand as it was played.
std::string playMatch(std::uint32_t seed, std::vector<PlayedHand>& hands) {
    services::ScopedRandomSource random(std::make_unique<services::SeededRandom>(seed));
    simulation::RulesOnlySeats seats;
    for (auto& policy : seats.policies) policy = SeatLevel::makePolicy(seed % 2 ? SeatLevel::Level::Easy : SeatLevel::Level::Strong);
    const Structs::Deal first = GameManager::shuffleDeal();
    const auto firstLead = model::dealerForHumanWind(static_cast<int>(services::random32() & 3u));
    model::MatchModel match(*GameManager::getInstance());
    MatchLog log(firstLead, kMatchLogTitle, "seed " + std::to_string(seed));
    MatchRecorder recorder(log);
    match.startMatch(firstLead, first);
    recorder.handDealt(match);
    hands.push_back({{describe(match)}, {}});
    while (match.waiting() != model::Waiting::MatchOver) {
        const model::Action action = simulation::nextAction(match, seats);
        EXPECT_EQ(match.apply(action), "");
        recorder.applied(match, action);
        if (action.kind == ActionKind::NextHand) {
            if (match.waiting() != model::Waiting::MatchOver) hands.push_back({{describe(match)}, {}});
            continue;
        }
        hands.back().actions.push_back(action);
        hands.back().states.push_back(describe(match));
    }
    return log.toJson();
}

// Seeded matches played and their logs replayed: the table after every action is the
// table as it was played, for every kind of action; and so is the action itself.
TEST(LogReplay, APlayedMatchReplaysStateForState) {
    testing_support::startTable(7);
    std::set<ActionKind> kinds;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        std::vector<PlayedHand> played;
        const std::string json = playMatch(seed, played);
        const ReadReplay read = readReplay(json);
        ASSERT_EQ(read.error, "") << "seed " << seed;
        const ReplayLog& log = *read.log;
        ASSERT_EQ(log.hands.size(), played.size()) << "seed " << seed;
        EXPECT_EQ(log.names[Enums::Self], "あなた");
        model::MatchModel replay(*GameManager::getInstance());
        for (std::size_t h = 0; h < played.size(); ++h) {
            const ReplayHand& hand = log.hands[h];
            ASSERT_EQ(hand.actions.size(), played[h].actions.size()) << "seed " << seed << " hand " << h + 1;
            // This game's own log pays what the table paid.
            EXPECT_FALSE(hand.otherTable);
            EXPECT_FALSE(hand.pointsDiffer) << "seed " << seed << " hand " << h + 1;
            startHand(replay, hand);
            ASSERT_EQ(describe(replay), played[h].states[0]) << "seed " << seed << " hand " << h + 1;
            for (std::size_t k = 0; k < hand.actions.size(); ++k) {
                const model::Action& a = hand.actions[k];
                const model::Action& b = played[h].actions[k];
                ASSERT_EQ(a.kind, b.kind) << "seed " << seed << " hand " << h + 1 << " step " << k + 1;
                ASSERT_EQ(a.seat, b.seat) << "seed " << seed << " hand " << h + 1 << " step " << k + 1;
                ASSERT_EQ(replay.apply(a), "");
                ASSERT_EQ(describe(replay), played[h].states[k + 1]) << "seed " << seed << " hand " << h + 1 << " step " << k + 1;
                kinds.insert(a.kind);
            }
        }
        // A step of a hand reached directly is the same table.
        const int last = static_cast<int>(played.size()) - 1;
        const int middle = static_cast<int>(played.back().actions.size()) / 2;
        ASSERT_EQ(replayTo(replay, log, last, middle), "");
        EXPECT_EQ(describe(replay), played.back().states[static_cast<std::size_t>(middle)]);
    }
    for (ActionKind kind : {ActionKind::Draw, ActionKind::Discard, ActionKind::Riichi, ActionKind::Chi, ActionKind::Pon,
                            ActionKind::OpenKan, ActionKind::AddedKan, ActionKind::ConcealedKan, ActionKind::ReplacementDraw,
                            ActionKind::Tsumo, ActionKind::Ron, ActionKind::Pass, ActionKind::ExhaustiveDraw}) {
        EXPECT_TRUE(kinds.count(kind)) << model::nameOf(kind);
    }
}

// A log written by another program: other names, the red fives as one rule per suit, and
// fields this game does not write. Player 2 pons the dealer's red dragon from opposite,
// player 3 lets a tsumogiri go, and player 3 wins on player 1's 5s with all simples.
// The log lies in foreign-log.json.
const std::string kForeignLog = services::readWholeFile(MAHJONG_FOREIGN_LOG).value_or("");

TEST(LogReplay, ALogAnotherProgramWroteReplaysTheSameWay) {
    testing_support::startTable(7);
    const ReadReplay read = readReplay(kForeignLog);
    ASSERT_EQ(read.error, "");
    const ReplayLog& log = *read.log;
    // No あなた: player 0 takes the bottom seat.
    EXPECT_EQ(log.firstLead, Enums::Self);
    EXPECT_EQ(log.names[Enums::Left], "Dan");
    ASSERT_EQ(log.hands.size(), 1u);
    std::string steps;
    for (const model::Action& a : log.hands[0].actions) steps += std::string(model::nameOf(a.kind)) + " " + std::to_string(a.seat) + ", ";
    EXPECT_EQ(steps,
              "draw 0, discard 0, pon 2, discard 2, draw 3, discard 3, pass 0, draw 0, discard 0, draw 1, discard 1, ron 3, ");
    model::MatchModel replay(*GameManager::getInstance());
    ASSERT_EQ(replayTo(replay, log, 0, static_cast<int>(log.hands[0].actions.size())), "");
    ASSERT_TRUE(replay.handEnd() && replay.handEnd()->win);
    EXPECT_EQ(replay.handEnd()->payments.left, 1300);
    EXPECT_EQ(replay.handEnd()->payments.right, -1300);
    EXPECT_EQ(replay.check(), "");
    // The deal holds the tiles the log showed where the hand took them.
    EXPECT_EQ(MatchLog::tileCode(log.hands[0].deal.tiles[0]), 41);
    EXPECT_EQ(MatchLog::tileCode(log.hands[0].deal.tiles[Structs::Deal::kLiveWall + 52]), 43);  // the dealer's first draw
}

// A call names its tile and the seat it came from, not which discard of that tile: here
// player 2 lets the dealer's first 9m go and pons the second (the turn skipped it after a
// pon of player 3). Taking the first is tried, does not replay, and the second is found.
TEST(LogReplay, ACallIsTakenAtTheDiscardWhereTheLogReplays) {
    testing_support::startTable(7);
    const ReadReplay read = readReplay(services::readWholeFile(MAHJONG_LATER_CALL_LOG).value_or(""));
    ASSERT_EQ(read.error, "");
    std::string steps;
    for (const model::Action& a : read.log->hands[0].actions) steps += std::string(model::nameOf(a.kind)) + " " + std::to_string(a.seat) + ", ";
    EXPECT_EQ(steps,
              "draw 0, discard 0, pass 2, draw 1, discard 1, pon 3, discard 3, draw 0, discard 0, pon 2, discard 2, ron 3, ");
}

// Another table's answers: in the second hand (one honba) player 0 deals in to players 1
// and 3 on one 5m. Both wins replay, asked in turn order from the discarder, each paid
// its hand and the honba by the discarder; player 1, the first asked, takes player 2's
// riichi stick, and the log's points agree with this table's. Named あなた, player 3 is the bottom seat, which this
// table would ask first; where the log's table lets only player 1 win (the seat nearest
// the discarder), player 3's pass gives the tile on to nobody at this table, and the
// log replays by the other table's order only.
const std::string kDoubleRonLog = services::readWholeFile(MAHJONG_DOUBLE_RON_LOG).value_or("");

std::string stepsOf(const ReplayHand& hand) {
    std::string steps;
    for (const model::Action& a : hand.actions) steps += std::string(model::nameOf(a.kind)) + " " + std::to_string(a.seat) + ", ";
    return steps;
}

std::string edited(std::string json, const std::string& from, const std::string& to) {
    const auto at = json.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? json : json.replace(at, from.size(), to);
}

TEST(LogReplay, AnotherTablesRonsReplayInItsOrderAndADoubleRonShowsBothWins) {
    testing_support::startTable(7);
    const ReadReplay read = readReplay(kDoubleRonLog);
    ASSERT_EQ(read.error, "");
    const ReplayHand& hand = read.log->hands.at(1);
    EXPECT_TRUE(hand.otherTable);
    const std::string draws = "draw 0, discard 0, draw 1, discard 1, draw 2, riichi 2, draw 3, discard 3, draw 0, discard 0, ";
    EXPECT_EQ(stepsOf(hand), draws + "ron 1, ron 3, ");
    model::MatchModel replay(*GameManager::getInstance());
    ASSERT_EQ(replayTo(replay, *read.log, 1, static_cast<int>(hand.actions.size())), "");
    EXPECT_EQ(replay.check(), "");
    const auto& end = replay.handEnd();
    ASSERT_TRUE(end && end->win);
    EXPECT_EQ(end->winner.position, Enums::Right);
    ASSERT_EQ(end->moreWins.size(), 1u);
    EXPECT_EQ(end->moreWins[0].winner.position, Enums::Left);
    EXPECT_EQ(end->moreWins[0].payments.left, 1600);
    EXPECT_EQ(end->moreWins[0].payments.self, -1600);
    EXPECT_EQ(end->payments.self, -3200);
    EXPECT_EQ(end->payments.right, 2600);
    EXPECT_EQ(end->reachSticks, 1);
    EXPECT_FALSE(end->keepDeal);
    EXPECT_FALSE(hand.pointsDiffer);
    EXPECT_EQ(hand.logWinTexts[Enums::Left], "40符1飜1300点");

    // Only player 1 wins; player 3 sits at the bottom.
    const std::string oneWin = edited(edited(kDoubleRonLog, ",\n             [-1600, 0, 0, 1600], [3, 0, 3, \"40符1飜1300点\", \"断幺九(1飜)\"]", ""),
                                      "\"Dan\"", "\"あなた\"");
    const ReadReplay single = readReplay(oneWin);
    ASSERT_EQ(single.error, "");
    EXPECT_EQ(single.log->firstLead, Enums::Right);
    // Seats from the bottom: player 3 is seat 0, player 0 the dealer seat 1.
    EXPECT_EQ(stepsOf(single.log->hands.at(1)),
              "draw 1, discard 1, draw 2, discard 2, draw 3, riichi 3, draw 0, discard 0, draw 1, discard 1, ron 2, pass 0, ");
    // The same log as this game's own is played by this table's order, and refused.
    const ReadReplay ours = readReplay(edited(oneWin, "Some Club", kMatchLogTitle));
    EXPECT_NE(ours.error.find("the table offers player 1 no ron on player 0's discard"), std::string::npos) << ours.error;
    // A second win must be a ron on the same discard.
    EXPECT_NE(readReplay(edited(kDoubleRonLog, "[3, 0, 3,", "[3, 3, 3,")).error.find("hand 2: a tsumo beside another win"),
              std::string::npos);
}

// A table that pays the honba of a double ron to the first winner only plays by a rule of
// its own that this table knows: its points agree. A table that scores the second winner's
// hand higher than this one does: the log's figures stand beside this table's, and the hand
// still replays.
TEST(LogReplay, ALogWhosePointsDifferFromThisTablesSaysSo) {
    testing_support::startTable(7);
    const ReadReplay firstTakesHonba = readReplay(edited(kDoubleRonLog, "[-1600, 0, 0, 1600]", "[-1300, 0, 0, 1300]"));
    ASSERT_EQ(firstTakesHonba.error, "");
    EXPECT_FALSE(firstTakesHonba.log->hands.at(1).pointsDiffer);

    const ReadReplay read = readReplay(edited(edited(kDoubleRonLog, "[-1600, 0, 0, 1600]", "[-2900, 0, 0, 2900]"),
                                              "[3, 0, 3, \"40符1飜1300点\", \"断幺九(1飜)\"]",
                                              "[3, 0, 3, \"40符2飜2600点\", \"断幺九(1飜)\", \"ドラ(1飜)\"]"));
    ASSERT_EQ(read.error, "");
    EXPECT_FALSE(read.log->hands.at(0).pointsDiffer);
    const ReplayHand& hand = read.log->hands.at(1);
    EXPECT_TRUE(hand.pointsDiffer);
    EXPECT_EQ(hand.logDeltas.self, -4500);
    EXPECT_EQ(hand.logDeltas.right, 2600);
    EXPECT_EQ(hand.logDeltas.left, 2900);
    EXPECT_EQ(hand.logWinTexts[Enums::Left], "40符2飜2600点");
}

// Other writers name an exhaustive draw that pays nothing by who is tenpai; it replays as
// the draw it is.
TEST(LogReplay, ADrawThatPaysNothingMayBeNamedByWhoIsTenpai) {
    testing_support::startTable(7);
    testing_support::TempDir logs;
    simulation::Options options;
    options.matches = 3;
    options.seed = 5;
    options.logFolder = logs.path();
    ASSERT_EQ(simulation::runRulesOnly(options).failure, "");
    const std::string draw = "[\"流局\",[0,0,0,0]]";
    std::string json;
    for (const auto& [name, text] : testing_support::filesIn(logs.path())) {
        json = text;
        if (json.find(draw) != std::string::npos) break;
    }
    const auto at = json.find(draw);
    ASSERT_NE(at, std::string::npos) << "no seed ends a hand in a draw that pays nothing";
    const std::size_t hands = readReplay(json).log->hands.size();
    for (const char* named : {"[\"全員不聴\"]", "[\"全員聴牌\",[0,0,0,0]]"}) {
        const ReadReplay read = readReplay(std::string(json).replace(at, draw.size(), named));
        ASSERT_EQ(read.error, "") << named;
        EXPECT_EQ(read.log->hands.size(), hands);
    }
    EXPECT_NE(readReplay(std::string(json).replace(at, draw.size(), "[\"全員不聴\",[0,0,-1000,1000]]")).error.find("that pays"),
              std::string::npos);
}

// Damaged logs are refused with what is wrong and where; nothing of the table state changes.
TEST(LogReplay, ADamagedLogIsRefusedWithItsReason) {
    testing_support::startTable(7);
    const auto damaged = [](const std::string& from, const std::string& to) {
        std::string json = kForeignLog;
        const auto at = json.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return json.replace(at, from.size(), to);
    };
    const struct {
        std::string json;
        const char* reason;
    } cases[] = {
        {"{\"log\": [", "not JSON"},
        {std::string(kForeignLog).substr(0, 300), "not JSON"},
        // A discard the hand does not hold.
        {damaged("[33], [35]", "[33], [38]"), "hand 1: player 1 discard 1: 38 is not in the hand"},
        // A fifth 8m.
        {damaged("[35, 36, 37, 32", "[18, 18, 37, 32"), "hand 1: tile 18 appears 5 times, the set has 4"},
        // A riichi whose stick the result does not account for.
        {damaged("[47, 60]", "[47, \"r60\"]"), "riichi sticks on the table"},
        // Draws this table does not play.
        {damaged("[\"和了\", [0, -1300, 0, 1300], [3, 1, 3, \"40符1飜1300点\", \"断幺九(1飜)\"]]", "[\"九種九牌\"]"),
         "hand 1: an abortive draw (九種九牌), which this table does not play"},
        // A hand of the south round.
        {damaged("[0, 0, 0]", "[4, 0, 0]"), "hand 1: kyoku, honba or sticks out of range"},
        // The checker reads the streams alone; the table also knows that a hand with no
        // yaku cannot win: 1m for 4m leaves player 3 without all simples.
        {damaged("[12, 13, 14, 15", "[11, 12, 13, 15"), "hand 1 (東1局 0本場), step 12: the table offers player 3 no ron on player 1's discard"},
    };
    GameManager* table = GameManager::getInstance();
    const int lead = table->lead;
    const int score = table->allScore.self.score;
    for (const auto& c : cases) {
        const ReadReplay read = readReplay(c.json);
        EXPECT_FALSE(read.log) << c.reason;
        EXPECT_NE(read.error.find(c.reason), std::string::npos) << read.error;
        EXPECT_EQ(table->lead, lead);
        EXPECT_EQ(table->allScore.self.score, score);
    }
}

}  // namespace
