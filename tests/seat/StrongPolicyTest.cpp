#include <gtest/gtest.h>

#include <algorithm>

#include "analysis/Shanten.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "seat/PlayerManager.h"
#include "seat/StrongPolicy.h"
#include "table_state/GameManager.h"
#include "support/DiscardEfficiency.h"
#include "support/HandMaker.h"

namespace {

using Structs::CallDecision;
using Structs::SeatView;
using Structs::TurnDecision;

/// The seat to the dealer's left (North), mid-hand, nobody threatening.
SeatView viewOf(const std::string& hand) {
    SeatView v;
    v.seat = Enums::Self;
    v.dealer = Enums::Right;
    v.wallRemaining = 50;
    v.hand = HandNotation::tiles(hand);
    return v;
}

/// Gives seat a river, declaring riichi with its river tile at reachIndex (-1: none).
void giveRiver(SeatView& v, int seat, const std::string& river, int reachIndex = -1) {
    auto& open = v.seats[static_cast<size_t>(seat)];
    for (const auto& pi : HandNotation::tiles(river)) open.river.push_back({pi, false, false, false});
    if (reachIndex >= 0) {
        open.isReach = true;
        open.reachRiverIndex = reachIndex;
        open.river[static_cast<size_t>(reachIndex)].isReach = true;
    }
}

/// Every index whose discard leaves a closed hand tenpai, as the match offers riichi.
Structs::TurnOptions riichiOptions(const SeatView& v) {
    Structs::TurnOptions options;
    PiCounts c = Common::countOrders(v.hand);
    for (size_t i = 0; i < v.hand.size(); ++i) {
        --c[static_cast<size_t>(v.hand[i].order)];
        if (Shanten::of(c, 0) == 0) options.reachThrowIndices.push_back(static_cast<int>(i));
        ++c[static_cast<size_t>(v.hand[i].order)];
    }
    return options;
}

std::string thrown(const SeatView& v, const TurnDecision& d) {
    EXPECT_EQ(d.kind, TurnDecision::Kind::Discard);
    return HandNotation::name(v.hand[static_cast<size_t>(d.handIndex)]);
}

Structs::SquealData meld(const std::string& tiles, int type, Enums::PlayerPosition from) {
    return Structs::SquealData{HandNotation::tiles(tiles), type, from};
}

// --- Efficiency ------------------------------------------------------------------------

// On random hands the discard always keeps the lowest shanten, and nearly always the most
// improving tiles: only reachable value (dora, yaku) may trade a tile or two away. The
// benchmark BM_StrongEfficiency measures 10,000 such hands.
TEST(StrongPolicy, RandomHandsKeepTheLowestShantenAndMostImprovingTiles) {
    StrongPolicy policy;
    const testing_support::DiscardEfficiency e = testing_support::measureDiscards(policy, 20270102u, 2000);
    EXPECT_EQ(e.lowestShanten, e.hands) << e.firstMiss;
    EXPECT_GE(e.mostTiles * 100, e.hands * 99);
}

TEST(StrongPolicy, EqualTilesKeepDoraRedFivesAndValue) {
    StrongPolicy policy;
    struct Case {
        const char* hand;
        const char* indicator;  ///< "" for none
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        // two isolated terminals of equal use: the dora stays
        {"123m456p789s345s9m1p", "8m", "1p", "the 9m is dora"},
        {"123m456p789s345s9m1p", "9p", "9m", "the 1p is dora"},
        // one of three fives goes, and not the red one
        {"123m456p789s23s0p55p", "", "5p", "a red five stays"},
        // two single waits of equal use: the one that leaves a flush three tiles away
        {"123m456m789m678p3z9s", "", "9s", "characters and three circles: a flush is near"},
        // a guest wind before a value honour of equal use
        {"123m456p789s345s3z5z", "", "3z", "west is nobody's wind here"},
    };
    for (const Case& c : cases) {
        SeatView v = viewOf(c.hand);
        if (*c.indicator) v.doraIndicators = HandNotation::tiles(c.indicator);
        EXPECT_EQ(thrown(v, policy.onTurn(v, {})), c.expected) << c.why;
    }
}

// Whatever the table, every answer is one of the options given: an index of the hand, a
// riichi only with a discard offered for it, a kan or a call of the lists.
TEST(StrongPolicy, AnswersOnlyWithTheOptionsGiven) {
    GameManager::getInstance()->initializeStackPi();
    testing_support::HandMaker maker(99u);
    StrongPolicy policy;
    for (int i = 0; i < 400; ++i) {
        const Structs::PlayerData player = i % 2 == 0 ? maker.nearlyComplete(2) : maker.random14();
        SeatView v = viewOf("");
        v.hand = player.piList;
        v.seats[Enums::Self].squealList = player.squealList;
        if (i % 3 == 0) giveRiver(v, Enums::Front, "1z4m9s2z6z", 2);
        if (i % 5 == 0) v.seats[Enums::Left].squealList.push_back(meld("777z", Structs::SquealType::Pon, Enums::Front));
        Structs::TurnOptions options = player.squealList.empty() ? riichiOptions(v) : Structs::TurnOptions{};
        PlayerManager::getSelfSquealState(player, options.kanList, Enums::Self);
        options.afterCall = i % 7 == 0;
        const TurnDecision d = policy.onTurn(v, options);
        if (d.kind == TurnDecision::Kind::Kan) {
            EXPECT_FALSE(options.afterCall);
            EXPECT_LT(d.kanIndex, static_cast<int>(options.kanList.size()));
        } else {
            ASSERT_EQ(d.kind, TurnDecision::Kind::Discard);
            ASSERT_GE(d.handIndex, 0);
            ASSERT_LT(d.handIndex, static_cast<int>(v.hand.size()));
            if (d.declareReach) {
                EXPECT_NE(std::find(options.reachThrowIndices.begin(), options.reachThrowIndices.end(), d.handIndex),
                          options.reachThrowIndices.end());
            }
        }

        // Another seat's discard: the hand less its newest tile, offered the calls it allows.
        SeatView between = v;
        between.hand.pop_back();
        Structs::PlayerData waiting = player;
        waiting.piList.pop_back();
        Structs::CallOptions calls;
        calls.tile = Common::makePi(maker.pick(kPiKinds));
        calls.from = Enums::Left;
        PlayerManager::getSquealState(calls.tile, waiting, calls.squealList, calls.from);
        const CallDecision c = policy.onDiscard(between, calls);
        EXPECT_NE(c.kind, CallDecision::Kind::Ron);
        if (c.kind == CallDecision::Kind::Call) {
            EXPECT_LT(c.squealIndex, static_cast<int>(calls.squealList.size()));
        }
    }
}

// --- Calls and kans -----------------------------------------------------------------------

TEST(StrongPolicy, CallsOnlyTowardAHandThatKeepsAYaku) {
    GameManager::getInstance()->initializeStackPi();  // the call options need a dead wall
    StrongPolicy policy;
    struct Case {
        const char* hand;
        const char* discard;
        Enums::PlayerPosition from;
        bool calls;
        const char* why;
    };
    const Case cases[] = {
        {"23m678p345s77z19s1p", "7z", Enums::Front, true, "a red dragon pon is a yaku"},
        {"23m678p345s33z19s1p", "3z", Enums::Front, false, "a west pon is no yaku for North"},
        {"34m678p345s66s68p2s", "5m", Enums::Left, true, "all simples: open tanyao"},
        {"34m678p345s66s19s8p", "5m", Enums::Left, false, "the terminals leave no yaku"},
        {"123m456p789s23s77z", "4s", Enums::Left, false, "a closed tenpai hand waits for riichi"},
    };
    for (const Case& c : cases) {
        SeatView v = viewOf(c.hand);
        Structs::CallOptions options;
        options.tile = HandNotation::tiles(c.discard).front();
        options.from = c.from;
        Structs::PlayerData player;
        player.piList = v.hand;
        PlayerManager::getSquealState(options.tile, player, options.squealList, c.from);
        ASSERT_FALSE(options.squealList.empty()) << c.why;
        const CallDecision d = policy.onDiscard(v, options);
        EXPECT_EQ(d.kind == CallDecision::Kind::Call, c.calls) << c.why;
    }

    // An open hand of two plain melds makes no reason to stop calling.
    {
        SeatView v = viewOf("23m678p345s77z19s1p");
        v.seats[Enums::Left].squealList = {meld("234p", Structs::SquealType::Ti, Enums::Front),
                                           meld("666s", Structs::SquealType::Pon, Enums::Self)};
        Structs::CallOptions options;
        options.tile = HandNotation::tiles("7z").front();
        options.from = Enums::Front;
        Structs::PlayerData player;
        player.piList = v.hand;
        PlayerManager::getSquealState(options.tile, player, options.squealList, options.from);
        EXPECT_EQ(policy.onDiscard(v, options).kind, CallDecision::Kind::Call);
    }

    // Ron whenever it is offered.
    SeatView v = viewOf("123m456p789s23s11z");
    Structs::CallOptions ron;
    ron.canRon = true;
    EXPECT_EQ(policy.onDiscard(v, ron).kind, CallDecision::Kind::Ron);
}

// In the last draws of a quiet hand an open hand plays for the tenpai payment: it takes a
// tenpai without a yaku over all simples a tile away, and calls toward such a tenpai.
TEST(StrongPolicy, TheLastDrawsPlayForTenpaiWithoutAYaku) {
    GameManager::getInstance()->initializeStackPi();  // the call options need a dead wall
    StrongPolicy policy;
    const Structs::SquealData chi = meld("234m", Structs::SquealType::Ti, Enums::Left);
    for (const int wall : {50, 6}) {
        const bool late = wall == 6;
        SeatView turn = viewOf("456p678s55s89m2p");
        turn.wallRemaining = wall;
        turn.seats[Enums::Self].squealList = {chi};
        const std::string tile = thrown(turn, policy.onTurn(turn, {}));
        EXPECT_EQ(tile == "2p", late) << "wall " << wall << ": threw " << tile;

        SeatView call = viewOf("456p55s67s89m2p");
        call.wallRemaining = wall;
        call.seats[Enums::Self].squealList = {chi};
        Structs::CallOptions options;
        options.tile = HandNotation::tiles("8s").front();
        options.from = Enums::Left;
        Structs::PlayerData player;
        player.piList = call.hand;
        player.squealList = {chi};
        PlayerManager::getSquealState(options.tile, player, options.squealList, options.from);
        ASSERT_FALSE(options.squealList.empty());
        EXPECT_EQ(policy.onDiscard(call, options).kind == CallDecision::Kind::Call, late) << "wall " << wall;
    }
}

TEST(StrongPolicy, KansOnlyWhenTheyCostNothing) {
    StrongPolicy policy;
    Structs::TurnOptions options;
    options.kanList.push_back(meld("1111z", Structs::SquealType::Ankan, Enums::Self));
    SeatView quiet = viewOf("1111z23m678p345s79s5z");
    EXPECT_EQ(policy.onTurn(quiet, options).kind, TurnDecision::Kind::Kan) << "four isolated winds";

    SeatView threatened = quiet;
    giveRiver(threatened, Enums::Front, "9m1p2z", 2);
    EXPECT_NE(policy.onTurn(threatened, options).kind, TurnDecision::Kind::Kan) << "a new dora helps the riichi";

    Structs::TurnOptions runs;
    runs.kanList.push_back(meld("2222m", Structs::SquealType::Ankan, Enums::Self));
    SeatView inRuns = viewOf("2222m13m678p345s79s5z");
    EXPECT_NE(policy.onTurn(inRuns, runs).kind, TurnDecision::Kind::Kan) << "the fours feed 123m";
}

// --- Riichi or dama ------------------------------------------------------------------------------

TEST(StrongPolicy, RiichiOnAGoodWaitOrACheapHandDamaOnAMangan) {
    StrongPolicy policy;
    struct Case {
        const char* hand;
        const char* indicator;
        int wallRemaining;
        bool riichi;
        const char* why;
    };
    const Case cases[] = {
        {"123m456p789s23s1z55z9p", "", 50, true, "two-sided wait, no yaku"},
        {"123m456p789s13s1z55z9p", "", 50, true, "a closed wait early is still riichi"},
        {"123m456p789s13s1z55z9p", "", 10, false, "a closed wait late"},
        {"234m234m567p67s55p9p", "4p", 50, false, "tanyao and three dora: a mangan already"},
    };
    for (const Case& c : cases) {
        SeatView v = viewOf(c.hand);
        v.wallRemaining = c.wallRemaining;
        if (*c.indicator) v.doraIndicators = HandNotation::tiles(c.indicator);
        const TurnDecision d = policy.onTurn(v, riichiOptions(v));
        EXPECT_EQ(d.declareReach, c.riichi) << c.why;
        PiCounts after = Common::countOrders(v.hand);
        --after[static_cast<size_t>(v.hand[static_cast<size_t>(d.handIndex)].order)];
        EXPECT_EQ(Shanten::of(after, 0), 0) << c.why;
    }

    // A closed wait does not chase a riichi, even without a yaku: it stays tenpai, dama.
    SeatView chased = viewOf("123m456p789s13s1z55z9p");
    giveRiver(chased, Enums::Front, "4m1s9p", 2);
    const TurnDecision d = policy.onTurn(chased, riichiOptions(chased));
    EXPECT_FALSE(d.declareReach);
    PiCounts after = Common::countOrders(chased.hand);
    --after[static_cast<size_t>(chased.hand[static_cast<size_t>(d.handIndex)].order)];
    EXPECT_EQ(Shanten::of(after, 0), 0);
}

// --- Defence -----------------------------------------------------------------------------------

TEST(StrongPlay, DangerReadsTheRiichiRiverAndTheVisibleTiles) {
    SeatView v = viewOf("1m");
    giveRiver(v, Enums::Front, "1z4m9s2z6z", 3);
    giveRiver(v, Enums::Left, "3z3z1p8p2s");  // the 8p and the 2s fall after the riichi
    v.seats[Enums::Right].squealList.push_back(meld("888p", Structs::SquealType::Pon, Enums::Left));
    v.doraIndicators = HandNotation::tiles("5m");
    const auto danger = StrongPlay::danger(v);
    const auto d = [&](const char* tile) { return danger[static_cast<size_t>(HandNotation::tiles(tile)[0].order)]; };
    EXPECT_EQ(d("4m"), 0.0f) << "in the riichi river";
    EXPECT_EQ(d("2s"), 0.0f) << "passed after the riichi";
    EXPECT_LT(d("1m"), d("5m")) << "1m is suji of 4m";
    EXPECT_LT(d("7m"), d("5m")) << "7m is suji of 4m";
    EXPECT_LT(d("9p"), d("9m")) << "no 8p is left to hold: no-chance";
    EXPECT_LT(d("3z"), d("4z")) << "two wests are out";
    EXPECT_GT(d("6m"), d("5m")) << "6m is dora";
    EXPECT_GT(d("5m"), d("1m")) << "middle tiles over terminals";

    // An open hand showing three dora over two suits is a threat, but no flush: a tile of
    // the third suit is not read as safe.
    SeatView open = viewOf("1m");
    open.seats[Enums::Left].squealList = {meld("555m", Structs::SquealType::Pon, Enums::Front),
                                          meld("678p", Structs::SquealType::Ti, Enums::Front)};
    open.doraIndicators = HandNotation::tiles("4m");
    EXPECT_GT(StrongPlay::danger(open)[static_cast<size_t>(HandNotation::tiles("5s")[0].order)], 0.3f);

    const SeatView quiet = viewOf("1m");
    for (float f : StrongPlay::danger(quiet)) EXPECT_EQ(f, 0.0f);
}

// Against a riichi (its river 4m 1s 9p): fold from far, fold a cheap one-shanten hand
// when going on would cost a dangerous tile, go on when it costs a fairly safe one; a
// tenpai hand always goes on, cheap or not.
TEST(StrongPolicy, FoldsFarOrCheapHandsPushesTenpai) {
    StrongPolicy policy;
    struct Case {
        const char* hand;
        const char* indicator;
        const char* expected;  ///< 4m or 1s: the genbutsu of a fold
        const char* why;
    };
    const Case cases[] = {
        {"4m1z2z3z5z6z258p369s17m", "", "4m", "far from tenpai"},
        {"4m67m234p567s34s88s1z", "", "4m", "a cheap one-shanten hand: the east is dangerous"},
        {"4m67m234p567s34s88s2z", "", "2z", "a cheap one-shanten hand: the last south is fairly safe"},
        {"345m678m234p34s88s5p", "2s", "2p", "tenpai with dora: of two tenpai discards, the safer"},
        {"123m456p789s13s55z6m", "", "6m", "a cheap tenpai hand on a closed wait"},
    };
    for (const Case& c : cases) {
        SeatView v = viewOf(c.hand);
        giveRiver(v, Enums::Front, "4m1s9p", 2);
        giveRiver(v, Enums::Left, "2z2z");
        if (*c.indicator) v.doraIndicators = HandNotation::tiles(c.indicator);
        EXPECT_EQ(thrown(v, policy.onTurn(v, {})), c.expected) << c.why;
    }
}

}  // namespace
