#include <gtest/gtest.h>

#include <picojson.h>

#include <algorithm>
#include <random>
#include <set>

#include <unistd.h>

#include "seat/PlayerManager.h"
#include "match/MatchLog.h"
#include "match/MatchLogCheck.h"
#include "model/MatchRules.h"
#include "records/HandNotation.h"
#include "scoring/ScoreTable.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

namespace fs = std::filesystem;
using Enums::PlayerPosition;
using HandNotation::tiles;

Structs::PiData tile(const char* text) { return tiles(text)[0]; }

/// The entry of a hand of the log, as JSON text.
std::string entryOf(const std::string& json, size_t hand, size_t entry) {
    picojson::value root;
    EXPECT_EQ(picojson::parse(root, json), "");
    return root.get("log").get<picojson::array>()[hand].get<picojson::array>()[entry].serialize();
}

TEST(MatchLog, TileCodesPutCirclesBeforeBamboo) {
    const std::pair<const char*, int> cases[] = {
        {"1m", 11}, {"9m", 19}, {"1p", 21}, {"9p", 29}, {"1s", 31}, {"9s", 39}, {"5p", 25},
        {"0m", 51}, {"0p", 52}, {"0s", 53}, {"1z", 41}, {"4z", 44}, {"5z", 45}, {"7z", 47},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(MatchLog::tileCode(tile(name)), code) << name;
}

TEST(MatchLog, NamesAreWrittenAsPicojsonWritesThem) {
    const char* names[] = {"plain", "東家", "a\"quote", "back\\slash", "a/b", "line\nbreak", "tab\t", "del\x7f"};
    for (const char* name : names) {
        MatchLog log(Enums::Self, "title", "subtitle");
        log.setName(Enums::Self, name);
        const std::string json = log.toJson();
        const std::string written = picojson::value(std::string(name)).serialize();
        EXPECT_NE(json.find("\"name\":[" + written + ","), std::string::npos) << name << ": " << json;
    }
}

// One hand that holds every kind of event: tsumogiri, an open kan from the right with its
// 0 and replacement draw, a chi, a pon of a red five from opposite, a concealed kan and a
// riichi discard, an added kan, three more indicators, and a riichi ron on a red five with
// ura dora. Every tile is placed so that no face is used more often than the set has it.
class ScriptedHand : public testing_support::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        // dora indicators 3m 7m 2m 6m, ura 4m 9m 1m 8m; three kans turn the first four face up
        setIndicators({2, 6, 1, 5, 8}, {3, 8, 0, 7, 10});
    }

    LogHandStart start() {
        LogHandStart s;
        s.lead = Enums::Self;
        s.doraIndicators = {tile("3m")};
        s.hands[0] = tiles("123m789m1114p55p3z");
        s.hands[1] = tiles("2222p345m678m34s9p");
        s.hands[2] = tiles("456m35s0p777s11s88s");
        s.hands[3] = tiles("999s0s678p66z1222s");
        return s;
    }

    /// Plays the hand into log, up to the ron of the right seat on the left seat's red 5s.
    void play(MatchLog& log) {
        GameManager* table = GameManager::getInstance();
        using Structs::SquealType::Ankan;
        using Structs::SquealType::Chakan;
        using Structs::SquealType::Minkan;
        using Structs::SquealType::Pon;
        using Structs::SquealType::Ti;
        log.startHand(start());
        log.draw(Enums::Self, tile("9s"));
        log.discard(Enums::Self, tile("9s"), true, false);
        log.call(Enums::Left, {tiles("9s999s"), Minkan, Enums::Self});  // from its right
        log.newDora(tile("7m"));
        log.draw(Enums::Left, tile("1z"));
        log.discard(Enums::Left, tile("1z"), true, false);
        log.draw(Enums::Self, tile("2z"));
        log.discard(Enums::Self, tile("2z"), true, false);
        log.draw(Enums::Right, tile("4s"));
        log.discard(Enums::Right, tile("4s"), true, false);
        log.call(Enums::Front, {tiles("4s3s5s"), Ti, Enums::Right});
        log.discard(Enums::Front, tile("0p"), false, false);
        log.call(Enums::Self, {tiles("0p5p5p"), Pon, Enums::Front});
        log.discard(Enums::Self, tile("3z"), false, false);
        log.draw(Enums::Right, tile("7z"));
        // the meld carries plain fives, as a concealed kan is built; the hand gave these tiles
        log.call(Enums::Right, {tiles("2222p"), Ankan, Enums::Right});
        log.newDora(tile("2m"));
        log.draw(Enums::Right, tile("9p"));
        log.discard(Enums::Right, tile("7z"), false, true);
        table->reachChangeScore(Enums::Right);
        table->thousandStick = 1;
        log.draw(Enums::Front, tile("6z"));
        log.discard(Enums::Front, tile("6z"), true, false);
        log.draw(Enums::Left, tile("5z"));
        log.discard(Enums::Left, tile("5z"), true, false);
        log.draw(Enums::Self, tile("5p"));
        log.call(Enums::Self, {tiles("0p5p5p5p"), Chakan, Enums::Front});
        log.newDora(tile("6m"));
        log.draw(Enums::Self, tile("4z"));
        log.discard(Enums::Self, tile("4z"), true, false);
        log.draw(Enums::Right, tile("1p"));
        log.discard(Enums::Right, tile("1p"), true, false);
        log.draw(Enums::Front, tile("2z"));
        log.discard(Enums::Front, tile("2z"), true, false);
        log.draw(Enums::Left, tile("8p"));
        log.discard(Enums::Left, tile("0s"), false, false);

        table->rinshanCount = 3;
        Structs::PlayerData right;
        right.position = Enums::Right;
        right.piList = tiles("345m678m34s99p");
        right.squealList = {{tiles("2222p"), Ankan, Enums::Right}};
        right.isReach = true;
        right.isFirstTurn = false;
        LogWin win;
        win.winner = MatchRules::withWinningTile(right, tile("0s"), false);
        ASSERT_TRUE(MatchRules::isWin(win.winner.piState));
        win.from = Enums::Left;
        win.payments = ScoreTable::getInstance()->getFructurationRon(win.winner, Enums::Left);
        win.uraIndicators = countedUraIndicators(*table);  // 4m 9m 1m 8m
        log.win(win);
    }
};

TEST_F(ScriptedHand, WritesEveryEventAsTheFormatSpellsIt) {
    MatchLog log(Enums::Self, "Riichi mahjong", "2026-12-23 19:00");
    play(log);
    ASSERT_EQ(log.error(), "");
    const std::string json = log.toJson();

    const std::pair<size_t, const char*> entries[] = {
        {0, "[0,0,0]"},
        {1, "[25000,25000,25000,25000]"},
        {2, "[13,17,12,16]"},
        {3, "[14,19,11,18]"},
        // you: dealt, drawn (a pon in place of a draw), discarded (an added kan in place of one)
        {4, "[11,12,13,17,18,19,21,21,21,24,25,25,43]"},
        {5, "[39,42,\"25p5225\",25,44]"},
        {6, "[60,60,43,\"25k255225\",60]"},
        // right: a concealed kan, then the riichi discard of a tile drawn earlier
        {8, "[34,47,29,21]"},
        {9, "[60,\"222222a22\",\"r47\",60]"},
        // opposite: the chi takes the place of a draw
        {11, "[\"c343335\",46,42]"},
        {12, "[52,60,60]"},
        // left: the open kan from the right, its 0, and the red five dealt in
        {14, "[\"393939m39\",41,45,28]"},
        {15, "[0,60,60,53]"},
        // riichi, four dora (4m 8m 3m 7m), the red 5s and one ura (5m): a haneman of 12000,
        // the riichi stick on top
        {16, "[\"和了\",[0,13000,0,-12000],[1,3,1,\"跳満12000点\",\"立直(1飜)\",\"ドラ(4飜)\",\"赤ドラ(1飜)\","
             "\"裏ドラ(1飜)\"]]"},
    };
    for (const auto& [entry, expected] : entries) EXPECT_EQ(entryOf(json, 0, entry), expected) << "entry " << entry;

    const LogCheck check = checkMatchLog(json);
    EXPECT_TRUE(check.ok()) << check.report();
    ASSERT_EQ(check.hands.size(), 1u);
    EXPECT_EQ(check.hands[0].kans, 3);
    EXPECT_EQ(check.hands[0].riichi, 1);
}

TEST_F(ScriptedHand, TheReaderFindsWhatWouldStopAViewer) {
    MatchLog log(Enums::Self, "Riichi mahjong", "2026-12-23 19:00");
    play(log);
    const std::string good = log.toJson();
    ASSERT_TRUE(checkMatchLog(good).ok()) << checkMatchLog(good).report();
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* problem;  ///< a part of the problem named
    };
    const Case cases[] = {
        {"a discard of a tile not in hand", "[60,60,43,", "[60,60,47,", "is not in the hand"},
        {"a fifth tile of a face", "45,28]", "45,39]", "appears 5 times"},
        {"a pon from the wrong seat", "\"25p5225\"", "\"p252552\"", "player 0"},
        {"a concealed kan spelt wrongly", "\"222222a22\"", "\"2222a2222\"", "concealed kan"},
        {"a chi that is no run", "\"c343335\"", "\"c343336\"", "no run"},
        {"tsumogiri with nothing just drawn", "[52,60,60]", "[60,60,60]", "no tile just drawn"},
        {"ura dora for a winner not in riichi", "\"r47\"", "47", "ura"},
        {"points the discarder did not pay", "跳満12000点", "跳満8000点", "the ron's text says 8000"},
        {"a win text without its points sign", "跳満12000点", "跳満12000", "is not fu, han and points"},
        {"a win text of no limit", "跳満12000点", "満12000点", "is not fu, han and points"},
        {"points beyond any number", "跳満12000点", "跳満120000000000点", "is not fu, han and points"},
        {"han beyond any number", "\"立直(1飜)\"", "\"立直(10000000000飜)\"", "is not name(han)"},
        {"a ron's text with tsumo shares", "跳満12000点", "跳満6000-12000点", "a ron's text with tsumo shares"},
        {"a yaku entry without its han", "\"立直(1飜)\"", "\"立直(1)\"", "is not name(han)"},
        {"a yaku entry without its name", "\"立直(1飜)\"", "\"(1飜)\"", "is not name(han)"},
        {"deltas that do not add up", "[0,13000,0,-12000]", "[0,13000,0,-13000]", "add up"},
        {"an indicator missing after three kans", "[13,17,12,16]", "[13,17,12]", "dora indicators"},
        {"no letter in a call", "\"c343335\"", "\"343335\"", "no letter"},
        {"a win of dora alone", "\"立直(1飜)\",", "", "no yaku but dora"},
        {"the first hand with sticks on the table", "[0,0,0]", "[0,0,1]", "first hand"},
    };
    for (const auto& c : cases) {
        std::string bad = good;
        const size_t at = bad.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.name;
        bad.replace(at, std::string(c.from).size(), c.to);
        const LogCheck check = checkMatchLog(bad);
        EXPECT_FALSE(check.ok()) << c.name;
        EXPECT_NE(check.report().find(c.problem), std::string::npos) << c.name << ":\n" << check.report();
    }
    EXPECT_FALSE(checkMatchLog("{\"log\": [").ok());
    EXPECT_NE(checkMatchLog("[]").report().find("not a JSON object"), std::string::npos);
}

TEST_F(ScriptedHand, TheReaderAnswersAnyDamagedLogWithoutFailing) {
    // Logs are read back from files: a damaged one (cut short, bytes changed, a number
    // too large for a double, a letter at the end of a call) must get an answer, never a
    // crash or an exception. The sanitizer build runs this too.
    MatchLog log(Enums::Self, "Riichi mahjong", "2026-12-23 19:00");
    play(log);
    const std::string good = log.toJson();
    std::mt19937 rng(20261223);
    const std::string alphabet = "0123456789[]{},\"-.e rpckam";
    int rejected = 0;
    for (int i = 0; i < 3000; ++i) {
        std::string damaged = good;
        for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n; ++k) {
            const size_t at = rng() % damaged.size();
            const char c = alphabet[rng() % alphabet.size()];
            switch (rng() % 3) {
                case 0: damaged[at] = c; break;
                case 1: damaged.erase(at, 1 + rng() % 6); break;
                default: damaged.insert(at, 1, c); break;
            }
        }
        rejected += checkMatchLog(damaged).ok() ? 0 : 1;
    }
    EXPECT_GT(rejected, 2500);
    EXPECT_FALSE(checkMatchLog(std::string(good).replace(good.find("25000"), 5, "3e400")).ok());
    EXPECT_NE(checkMatchLog(std::string(100000, '[') + std::string(100000, ']')).report().find("not JSON"),
              std::string::npos);
    EXPECT_FALSE(checkMatchLog(std::string(good).replace(good.find("\"393939m39\""), 11, "\"393939m\"")).ok());
}

TEST_F(ScriptedHand, EventsOutOfPlaceAreNamed) {
    MatchLog log(Enums::Self, "t", "s");
    log.draw(Enums::Self, tile("1m"));
    EXPECT_NE(log.error().find("outside a hand"), std::string::npos);

    MatchLog noPon(Enums::Self, "t", "s");
    noPon.startHand(start());
    noPon.call(Enums::Self, {tiles("5p5p5p5p"), Structs::SquealType::Chakan, Enums::Front});
    EXPECT_NE(noPon.error().find("without its pon"), std::string::npos);

    // the final points must be the last hand's points after its payments and deposits
    MatchLog ended(Enums::Self, "t", "s");
    play(ended);
    Structs::AllScore final;
    final.right.score = 25000 - 1000 + 13000;
    final.left.score = 25000 - 12000;
    ended.endMatch(final);
    EXPECT_EQ(ended.error(), "");
    MatchLog unpaid(Enums::Self, "t", "s");
    play(unpaid);
    unpaid.endMatch(Structs::AllScore{});
    EXPECT_NE(unpaid.error().find("seat 1 ends with 25000 points, but the last hand leaves it 37000"), std::string::npos)
        << unpaid.error();
}

// --- Whole hands on a real wall: exhaustive draws, the seat mapping, points carried on ---

/// Plays a hand on the table state's wall in which every seat discards what it draws,
/// the dealer declaring riichi with its first discard, until the wall is empty.
void playToExhaustion(MatchLog& log, std::array<Structs::PlayerData, 4>& seats) {
    GameManager* table = GameManager::getInstance();
    std::array<std::vector<Structs::PiData>, 4> dealt;
    // dealt in the order the table deals: opposite, right, left, you
    for (const PlayerPosition seat : {Enums::Front, Enums::Right, Enums::Left, Enums::Self}) {
        seats[seat] = PlayerManager::initData();
        seats[seat].position = seat;
        dealt[seat] = seats[seat].piList;
    }
    log.startHand(handStartOf(*table, dealt));
    PlayerPosition turn = table->lead;
    bool first = true;
    while (!table->stackPiList.empty()) {
        const Structs::PiData drawn = table->getPiData();
        log.draw(turn, drawn);
        log.discard(turn, drawn, true, first);
        if (first) {
            table->reachChangeScore(turn);
            ++table->thousandStick;
            seats[turn].isReach = true;
            first = false;
        }
        turn = Enums::nextPosition(turn);
    }
    std::array<bool, 4> tenpai{};
    for (int seat = 0; seat < 4; ++seat) tenpai[seat] = MatchRules::isTenpai(seats[seat]);
    const auto payments = MatchRules::getRykyokuFluctuation(tenpai);
    log.exhaustiveDraw(payments);
    for (int seat = 0; seat < 4; ++seat) {
        table->allScore.at(static_cast<PlayerPosition>(seat)).score += payments.at(static_cast<PlayerPosition>(seat));
    }
}

class WholeHands : public testing_support::TableTest {};

TEST_F(WholeHands, ExhaustiveDrawsCarryPointsSticksAndTheDealOn) {
    GameManager* table = GameManager::getInstance();
    table->setLead(Enums::Front);  // the opposite seat deals first: it is the log's player 0
    MatchLog log(Enums::Front, "Riichi mahjong", "seed 20261223");
    std::array<Structs::PlayerData, 4> seats;
    for (int hand = 0; hand < 3; ++hand) {
        playToExhaustion(log, seats);
        const bool keep = MatchRules::isTenpai(seats[table->lead]);
        const auto decision = MatchRules::decideNextStage(keep, table->allScore, table->lead, table->stageNumber);
        ASSERT_NE(decision.next, MatchRules::NextStage::EndMatch);
        MatchRules::applyNextStage(*table, decision.next);
    }
    log.endMatch(table->allScore);
    ASSERT_EQ(log.error(), "");
    const std::string json = log.toJson();
    if (std::getenv("DUMP_LOG")) std::printf("%s", json.c_str());

    picojson::value root;
    ASSERT_EQ(picojson::parse(root, json), "");
    EXPECT_EQ(root.get("name").serialize(), "[\"対面\",\"上家\",\"あなた\",\"下家\"]");
    EXPECT_EQ(root.get("rule").serialize(), "{\"aka\":1,\"disp\":\"東風戦喰赤\"}");
    const LogCheck check = checkMatchLog(json);
    EXPECT_TRUE(check.ok()) << check.report();
    ASSERT_EQ(check.hands.size(), 3u);
    EXPECT_EQ(check.hands[0].kyoku, 0);
    EXPECT_EQ(check.hands[1].sticks, 1);  // the first hand's riichi stick stays on the table
    EXPECT_EQ(check.hands[2].sticks, 2);
    for (const auto& hand : check.hands) EXPECT_EQ(hand.draws, 70);

    // the second hand's points no longer follow from the first
    std::string bad = json;
    const std::string second = entryOf(json, 1, 1);
    const size_t at = bad.find(second, bad.find("流局"));
    ASSERT_NE(at, std::string::npos);
    std::string shifted = second;
    shifted.replace(1, 1, shifted[1] == '9' ? "8" : "9");
    bad.replace(at, second.size(), shifted);
    EXPECT_NE(checkMatchLog(bad).report().find("hand 2: player 0 starts with"), std::string::npos)
        << checkMatchLog(bad).report();

    // tenpai payments that the hands do not bear out
    const std::string deltas = "[\"流局\",[";
    std::string wrong = json;
    const size_t draw = wrong.find(deltas) + deltas.size();
    const size_t end = wrong.find(']', draw);
    wrong.replace(draw, end - draw, "3000,-1000,-1000,-1000");
    const bool alreadySo = json.substr(draw, end - draw) == "3000,-1000,-1000,-1000";
    if (!alreadySo) {
        EXPECT_NE(checkMatchLog(wrong).report().find("but the draw pays"), std::string::npos)
            << checkMatchLog(wrong).report();
    }
}

TEST_F(WholeHands, LimitHandsAreNamedByTheirLimitInTheWinText) {
    struct Case {
        int han;
        int points;
        const char* text;
    };
    const Case cases[] = {
        {5, 8000, "満貫8000点"},   {7, 12000, "跳満12000点"}, {10, 16000, "倍満16000点"},
        {11, 24000, "三倍満24000点"}, {12, 24000, "三倍満24000点"}, {13, 32000, "役満32000点"},
    };
    GameManager* table = GameManager::getInstance();
    for (const Case& c : cases) {
        MatchLog log(Enums::Self, "Riichi mahjong", "limits");
        std::array<std::vector<Structs::PiData>, 4> dealt;
        for (auto& hand : dealt) hand = PlayerManager::getFirstPi();
        log.startHand(handStartOf(*table, dealt));
        LogWin win;
        win.winner.position = Enums::Right;
        win.winner.piState = {2, {Enums::Role::Reach}, {}, c.points, c.han, 30};
        win.from = Enums::Left;
        win.payments.right = c.points;
        win.payments.left = -c.points;
        log.win(win);
        EXPECT_NE(log.toJson().find(std::string("\"") + c.text + "\""), std::string::npos) << c.han << " han";
        table->initializeStackPi();
    }
}

TEST_F(WholeHands, ACallOfATileItsDiscarderLetGoOnceBeforeReplays) {
    // You (the dealer) discard a face the left seat holds two of; it lets the tile go.
    // Before the left seat's first turn you pon the opposite seat's discard, skipping that
    // turn, and discard the face again: now the left seat pons it. Its pon string names
    // the tile and the seat, not which of your two discards it took, and at your first one
    // it is already the left seat's next entry: a reader that gives a call to the first
    // discard it fits loses the hand.
    GameManager* table = GameManager::getInstance();
    std::array<Structs::PlayerData, 4> seats;
    for (const PlayerPosition seat : {Enums::Front, Enums::Right, Enums::Left, Enums::Self}) {
        seats[seat] = PlayerManager::initData();
        seats[seat].position = seat;
    }
    const auto wallHolds = [&](int order) {
        return std::count_if(table->stackPiList.begin(), table->stackPiList.end(),
                             [&](const Structs::PiData& pi) { return pi.order == order; });
    };
    std::vector<int> faces;  // faces whose four tiles are all in the wall
    for (int order = 0; order < kPiKinds; ++order) {
        if (wallHolds(order) == 4) faces.push_back(order);
    }
    ASSERT_GE(faces.size(), 2u);
    const int x = faces[0], y = faces[1];
    // Swaps a seat's last hand tiles for tiles of a face from the wall.
    const auto give = [&](PlayerPosition seat, int order, std::size_t n) {
        std::vector<Structs::PiData>& hand = seats[seat].piList;
        for (std::size_t k = 0; k < n; ++k) {
            table->stackPiList.push_back(hand[k]);
            hand[k] = table->getPiDataWithOrder(order);
        }
    };
    const auto take = [&](PlayerPosition seat, int order) {
        std::vector<Structs::PiData>& hand = seats[seat].piList;
        const auto at = std::find_if(hand.begin(), hand.end(), [&](const Structs::PiData& pi) { return pi.order == order; });
        const Structs::PiData tile = *at;
        hand.erase(at);
        return tile;
    };
    give(Enums::Self, x, 2);
    std::rotate(seats[Enums::Self].piList.begin(), seats[Enums::Self].piList.begin() + 2, seats[Enums::Self].piList.end());
    give(Enums::Self, y, 2);
    give(Enums::Left, x, 2);
    std::array<std::vector<Structs::PiData>, 4> dealt;
    for (int seat = 0; seat < 4; ++seat) dealt[seat] = seats[seat].piList;

    MatchLog log(Enums::Self, "Riichi mahjong", "seed 20261223");
    log.startHand(handStartOf(*table, dealt));
    const auto drawAndLetGo = [&](PlayerPosition seat, const Structs::PiData& drawn) {
        log.draw(seat, drawn);
        log.discard(seat, drawn, true, false);
    };
    const auto pon = [&](PlayerPosition caller, const Structs::PiData& called, PlayerPosition from) {
        Structs::SquealData meld{{called}, Structs::SquealType::Pon, from};
        for (int k = 0; k < 2; ++k) meld.piList.push_back(take(caller, called.order));
        seats[caller].squealList.push_back(meld);
        log.call(caller, meld);
    };
    // You draw and let an x go; the right seat lets its draw go; the opposite seat draws a
    // y and lets it go.
    const Structs::PiData first = table->getPiData();
    log.draw(Enums::Self, first);
    seats[Enums::Self].piList.push_back(first);
    log.discard(Enums::Self, take(Enums::Self, x), false, false);
    drawAndLetGo(Enums::Right, table->getPiData());
    const Structs::PiData yTile = table->getPiDataWithOrder(y);
    drawAndLetGo(Enums::Front, yTile);
    // You pon it and discard your other x, which the left seat pons.
    pon(Enums::Self, yTile, Enums::Front);
    const Structs::PiData second = take(Enums::Self, x);
    log.discard(Enums::Self, second, false, false);
    pon(Enums::Left, second, Enums::Self);
    const Structs::PiData leftGoes = seats[Enums::Left].piList.back();
    seats[Enums::Left].piList.pop_back();
    log.discard(Enums::Left, leftGoes, false, false);
    // Then everyone lets every draw go until the wall is empty.
    for (PlayerPosition turn = Enums::Self; !table->stackPiList.empty(); turn = Enums::nextPosition(turn)) {
        drawAndLetGo(turn, table->getPiData());
    }
    std::array<bool, 4> tenpai{};
    for (int seat = 0; seat < 4; ++seat) tenpai[seat] = MatchRules::isTenpai(seats[seat]);
    log.exhaustiveDraw(MatchRules::getRykyokuFluctuation(tenpai));
    ASSERT_EQ(log.error(), "");
    const LogCheck check = checkMatchLog(log.toJson());
    EXPECT_TRUE(check.ok()) << check.report();
}

// --- Saving ---------------------------------------------------------------------------------

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SaveMatchLog, NamesSortByTimeAndCounterAndTheFileIsWhole) {
    testing_support::TempDir dir;
    MatchLog log(Enums::Self, "Riichi mahjong", "now");
    const fs::path folder = dir.path() / "data" / "logs";
    // 2026-12-23 19:05:07 UTC
    const auto when = std::chrono::system_clock::from_time_t(1798052707);
    const SavedLog first = saveMatchLog(log, folder, when, 0);
    const SavedLog second = saveMatchLog(log, folder, when, 0);
    const SavedLog later = saveMatchLog(log, folder, when + std::chrono::seconds(1), 0);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(second.error, "");
    EXPECT_EQ(first.path.filename(), "20261223-190507-0001.json");
    EXPECT_EQ(second.path.filename(), "20261223-190507-0002.json");
    EXPECT_EQ(later.path.filename(), "20261223-190508-0001.json");
    EXPECT_EQ(testing_support::readFile(first.path), log.toJson());
    // nothing but the three logs: no temporary file is left behind
    EXPECT_EQ(namesIn(folder).size(), 3u);
}

TEST(SaveMatchLog, KeepsTheNewestAndTouchesNothingElse) {
    testing_support::TempDir dir;
    for (int i = 0; i < 100; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "2026010%d-0000%02d-0001.json", 1 + i / 60, i % 60);
        testing_support::writeFile(dir.path() / name, "{}");
    }
    testing_support::writeFile(dir.path() / "notes.txt", "mine");
    testing_support::writeFile(dir.path() / "match.json", "mine");
    MatchLog log(Enums::Self, "t", "s");
    const SavedLog saved =
        saveMatchLog(log, dir.path(), std::chrono::system_clock::from_time_t(1798052707), kKeptMatchLogs);
    ASSERT_EQ(saved.error, "");
    const auto names = namesIn(dir.path());
    EXPECT_EQ(names.size(), 102u);  // 100 logs and the two other files
    EXPECT_FALSE(fs::exists(dir.path() / "20260101-000000-0001.json")) << "the oldest goes";
    EXPECT_TRUE(fs::exists(dir.path() / "20260101-000001-0001.json"));
    EXPECT_TRUE(fs::exists(saved.path));
    EXPECT_EQ(testing_support::readFile(dir.path() / "notes.txt"), "mine");
    EXPECT_TRUE(fs::exists(dir.path() / "match.json"));
}

TEST(SaveMatchLog, SavesAtOnceFromSeveralProcessesEachKeepTheirOwnWholeFile) {
    // The simulation's fixed clock gives every save the same second.
    testing_support::TempDir dir;
    const auto when = std::chrono::system_clock::from_time_t(1798052707);
    constexpr int kProcesses = 4, kSaves = 50;
    std::vector<int> children;
    for (int p = 0; p < kProcesses; ++p) {
        children.push_back(testing_support::spawn([&, p] {
            for (int n = 0; n < kSaves; ++n) {
                const MatchLog log(Enums::Self, "t", "process " + std::to_string(p) + " save " + std::to_string(n));
                if (!saveMatchLog(log, dir.path(), when, 0).error.empty()) return 1;
            }
            return 0;
        }));
    }
    for (int child : children) EXPECT_EQ(testing_support::waitFor(child), 0);
    std::set<std::string> subtitles;
    for (const std::string& name : namesIn(dir.path())) {
        picojson::value root;
        ASSERT_EQ(picojson::parse(root, testing_support::readFile(dir.path() / name)), "") << name;
        subtitles.insert(root.get("title").get<picojson::array>()[1].get<std::string>());
    }
    EXPECT_EQ(namesIn(dir.path()).size(), static_cast<size_t>(kProcesses * kSaves)) << "no temporary file is left";
    EXPECT_EQ(subtitles.size(), static_cast<size_t>(kProcesses * kSaves)) << "every save is there once";
}

TEST(SaveMatchLog, NeverWritesThroughALinkInTheFolder) {
    testing_support::TempDir dir;
    const fs::path folder = dir.path() / "logs";
    const fs::path outside = dir.path() / "outside.txt";
    testing_support::writeFile(outside, "mine");
    fs::create_directories(folder);
    // Links at every name a save might pick: the log's own, the temporary file earlier
    // versions used, and this process's first temporary names.
    std::vector<std::string> names = {"20261223-190507-0001.json", ".20261223-190507-0001.json.tmp",
                                      ".20261223-190507-0002.json.tmp"};
    for (int n = 1; n <= 50; ++n) names.push_back(".mahjong-log-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".tmp");
    for (const std::string& name : names) fs::create_symlink(outside, folder / name);
    const MatchLog log(Enums::Self, "t", "s");
    const SavedLog saved = saveMatchLog(log, folder, std::chrono::system_clock::from_time_t(1798052707), 0);
    ASSERT_EQ(saved.error, "");
    EXPECT_EQ(saved.path.filename(), "20261223-190507-0002.json");
    EXPECT_FALSE(fs::is_symlink(saved.path));
    EXPECT_EQ(testing_support::readFile(saved.path), log.toJson());
    EXPECT_EQ(testing_support::readFile(outside), "mine");
}

TEST(SaveMatchLog, RemovesTheTemporaryFilesOfSavesThatCannotFinish) {
    testing_support::TempDir dir;
    const int gone = testing_support::spawn([] { return 0; });
    testing_support::waitFor(gone);
    const std::string stale = ".mahjong-log-" + std::to_string(gone) + "-1.tmp";
    const std::string running = ".mahjong-log-1-1.tmp";  // process 1 runs as long as the system does
    for (const std::string& name : {stale, running, std::string(".notes.tmp")}) {
        testing_support::writeFile(dir.path() / name, "half a log");
    }
    ASSERT_EQ(saveMatchLog(MatchLog(Enums::Self, "t", "s"), dir.path(), std::chrono::system_clock::now(), 0).error, "");
    EXPECT_FALSE(fs::exists(dir.path() / stale));
    EXPECT_TRUE(fs::exists(dir.path() / running)) << "a save still running keeps its file";
    EXPECT_TRUE(fs::exists(dir.path() / ".notes.tmp"));
}

TEST(SaveMatchLog, LogsDatedInTheFutureGoFirstAndTheNewLogStays) {
    // The clock was ahead once: a full folder of logs from 2030.
    testing_support::TempDir dir;
    for (int i = 0; i < kKeptMatchLogs; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "20300101-0000%02d-%04d.json", i % 60, 1 + i / 60);
        testing_support::writeFile(dir.path() / name, "{}");
    }
    const auto now = std::chrono::system_clock::from_time_t(1798052707);
    const SavedLog first = saveMatchLog(MatchLog(Enums::Self, "t", "1"), dir.path(), now, kKeptMatchLogs);
    const SavedLog second =
        saveMatchLog(MatchLog(Enums::Self, "t", "2"), dir.path(), now + std::chrono::minutes(30), kKeptMatchLogs);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(second.error, "");
    EXPECT_TRUE(fs::exists(first.path));
    EXPECT_TRUE(fs::exists(second.path));
    EXPECT_EQ(namesIn(dir.path()).size(), static_cast<size_t>(kKeptMatchLogs));
    // A folder that keeps one log keeps the one just written.
    const SavedLog only = saveMatchLog(MatchLog(Enums::Self, "t", "3"), dir.path(), now - std::chrono::hours(1), 1);
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{only.path.filename().string()});
}

TEST(SaveMatchLog, AFolderThatCannotBeUsedIsReported) {
    testing_support::TempDir dir;
    testing_support::writeFile(dir.path() / "file", "x");
    fs::create_directories(dir.path() / "shut");
    fs::permissions(dir.path() / "shut", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        fs::path folder;
        const char* says;
    };
    const Case cases[] = {
        {dir.path() / "file" / "logs", "cannot make the log folder"},
        {dir.path() / "file", "log folder"},
        {"/dev/null", "log folder /dev/null"},
    };
    for (const Case& c : cases) {
        const SavedLog saved = saveMatchLog(MatchLog(Enums::Self, "t", "s"), c.folder, std::chrono::system_clock::now(), 100);
        EXPECT_TRUE(saved.path.empty()) << c.folder;
        EXPECT_NE(saved.error.find(c.says), std::string::npos) << c.folder << ": " << saved.error;
    }
    // A folder the player may not write to (as root writes anywhere, as another user).
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(dir.path() / "shut", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
    const int result = testing_support::waitFor(testing_support::spawn([&] {
        if (!testing_support::dropRoot()) return 10;
        const SavedLog saved =
            saveMatchLog(MatchLog(Enums::Self, "t", "s"), dir.path() / "shut", std::chrono::system_clock::now(), 100);
        return saved.path.empty() && saved.error.find("cannot create") != std::string::npos ? 0 : 1;
    }));
    EXPECT_EQ(result, 0);
    fs::permissions(dir.path() / "shut", fs::perms::owner_all);
}

TEST(SaveMatchLog, TheDefaultFolderIsBesideTheSettingsStore) {
    EXPECT_EQ(defaultLogFolder(), fs::path(std::getenv("MAHJONG_DATA_DIR")) / "logs");
}

}  // namespace
