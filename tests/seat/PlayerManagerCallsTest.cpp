#include <gtest/gtest.h>

#include "seat/PlayerManager.h"
#include "records/Common.h"
#include "records/HandNotation.h"
#include "support/TestSupport.h"
#include "table_state/GameManager.h"

namespace {

using HandNotation::names;
using HandNotation::tiles;

Structs::PlayerData seat(const std::string& hand, Enums::PlayerPosition position = Enums::Self) {
    Structs::PlayerData player;
    player.piList = tiles(hand);
    player.position = position;
    return player;
}

Structs::SquealData meld(const std::string& text, int type) {
    return Structs::SquealData{tiles(text), type, Enums::Left};
}

/// Each candidate as its tiles and type, "5p0p5p5p:4".
std::vector<std::string> describe(const std::vector<Structs::SquealData>& out) {
    std::vector<std::string> result;
    for (const auto& c : out) result.push_back(names(c.piList) + ":" + std::to_string(c.squealType));
    return result;
}

class CallsTest : public testing_support::TableTest {};

// --- Calls on a discard ------------------------------------------------------------

TEST_F(CallsTest, CandidatesComeInOrderWithRedFivesFirst) {
    struct Case {
        const char* hand;
        const char* discard;
        Enums::PlayerPosition discarder;
        std::vector<std::string> candidates;
        bool pon, ti, minkan;
    };
    const Case cases[] = {
        // three fives, one red, and 6p 7p: open kan, pon, chi with the discard lowest
        {"505p67p1z", "5p", Enums::Left, {"5p0p5p5p:4", "5p0p5p:1", "5p6p7p:2"}, true, true, true},
        // 3m 4m 6m 7m around a 5m: low, middle, high
        {"3467m", "5m", Enums::Left, {"5m6m7m:2", "5m4m6m:2", "5m3m4m:2"}, false, true, false},
        // the red five of the hand goes into the chi
        {"340m", "6m", Enums::Left, {"6m4m0m:2"}, false, true, false},
        // only the left-hand neighbour's tiles can be chi'd
        {"3467m", "5m", Enums::Right, {}, false, false, false},
        {"3467m", "5m", Enums::Front, {}, false, false, false},
        // a nine only as the highest tile, a one only as the lowest, an honour never
        {"78m9m", "9m", Enums::Left, {"9m7m8m:2"}, false, true, false},
        {"23m", "1m", Enums::Left, {"1m2m3m:2"}, false, true, false},
        {"9m2s", "1s", Enums::Left, {}, false, false, false},  // 9m 1s 2s is no run
        {"11z23z", "1z", Enums::Left, {"1z1z1z:1"}, true, false, false},
        // the seat's own discard
        {"55p", "5p", Enums::Self, {}, false, false, false},
    };
    for (const auto& c : cases) {
        std::vector<Structs::SquealData> out;
        const auto state = PlayerManager::getSquealState(tiles(c.discard)[0], seat(c.hand), out, c.discarder);
        EXPECT_EQ(describe(out), c.candidates) << c.hand << " + " << c.discard;
        EXPECT_EQ(state.canPon, c.pon) << c.hand;
        EXPECT_EQ(state.canTi, c.ti) << c.hand;
        EXPECT_EQ(state.canMinkan, c.minkan) << c.hand;
        EXPECT_FALSE(state.canAnkan || state.canChakan);
    }
    EXPECT_TRUE(PlayerManager::isCanTiPosition(Enums::Self, Enums::Left));
    EXPECT_TRUE(PlayerManager::isCanTiPosition(Enums::Right, Enums::Self));
    EXPECT_FALSE(PlayerManager::isCanTiPosition(Enums::Left, Enums::Self));
}

// --- Kans on the own turn ------------------------------------------------------------

TEST_F(CallsTest, SelfKans) {
    struct Case {
        const char* hand;
        std::vector<Structs::SquealData> melds;
        std::vector<std::string> candidates;
        bool ankan, chakan;
    };
    const Case cases[] = {
        // a concealed kan of plain tiles, even with a red five in the quad
        {"9999s1m", {}, {"9s9s9s9s:3"}, true, false},
        {"5505p1m", {}, {"5p5p5p5p:3"}, true, false},
        // an added kan is not looked for once a concealed kan is found
        {"9999s2p", {meld("222p", 1)}, {"9s9s9s9s:3"}, true, false},
        // two quads: the lower one is offered, once
        {"11117777m", {}, {"1m1m1m1m:3"}, true, false},
        // two pons with their fourth tile in hand: the later pon is offered
        {"27p1m", {meld("222p", 1), meld("777p", 1)}, {"7p7p7p7p:5"}, false, true},
        // a chi of the same tile is not a pon
        {"2p", {meld("234p", 2)}, {}, false, false},
    };
    for (const auto& c : cases) {
        Structs::PlayerData player = seat(c.hand);
        player.squealList = c.melds;
        std::vector<Structs::SquealData> out;
        const auto state = PlayerManager::getSelfSquealState(player, out, Enums::Self);
        EXPECT_EQ(describe(out), c.candidates) << c.hand;
        EXPECT_EQ(state.canAnkan, c.ankan) << c.hand;
        EXPECT_EQ(state.canChakan, c.chakan) << c.hand;
        for (const auto& k : out) {
            for (const auto& pi : k.piList) EXPECT_FALSE(pi.isRed && k.squealType == 3);
        }
    }

    // Not the seat's turn: nothing.
    std::vector<Structs::SquealData> out;
    const auto state = PlayerManager::getSelfSquealState(seat("9999s"), out, Enums::Right);
    EXPECT_FALSE(state.canAnkan);
    EXPECT_TRUE(out.empty());
}

TEST_F(CallsTest, NoKanOnceTheReplacementTilesAreGone) {
    GameManager* table = GameManager::getInstance();
    for (int kans = 0; kans < GameManager::kMaxRinshan; ++kans) table->getRinshanHai();
    ASSERT_FALSE(table->canDrawRinshan());

    // A discard: the pon stays, the open kan goes.
    std::vector<Structs::SquealData> out;
    auto state = PlayerManager::getSquealState(tiles("5p")[0], seat("555p"), out, Enums::Front);
    EXPECT_EQ(describe(out), (std::vector<std::string>{"5p5p5p:1"}));
    EXPECT_FALSE(state.canMinkan);
    EXPECT_TRUE(state.canPon);

    // The own turn: neither a concealed nor an added kan.
    Structs::PlayerData player = seat("9999s2p");
    player.squealList = {meld("222p", 1)};
    out.clear();
    state = PlayerManager::getSelfSquealState(player, out, Enums::Self);
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(state.canAnkan || state.canChakan);
}

// --- Riichi discards -------------------------------------------------------------------

TEST(ThrowPossibleFlags, MarkTilesWhoseDiscardLeadsToAWait) {
    Structs::PlayerData player = seat("123m456p789s11z23m9m");
    EXPECT_EQ(Common::getThrowPossibleFlags(player), std::vector<bool>(14, false));

    player.piState.tenpiList = {{Enums::WaitType::Ryanmen, {0, 3}, {8}}, {Enums::WaitType::Tanki, {27}, {1, 27}}};
    std::vector<bool> expected(14, false);
    expected[1] = expected[9] = expected[10] = expected[11] = expected[13] = true;  // 2m, 1z, 1z, 2m, 9m
    EXPECT_EQ(Common::getThrowPossibleFlags(player), expected);
}

}  // namespace
