// A seat's calls on its own record: which tiles leave the hand and the meld that is made.
#include <gtest/gtest.h>

#include "model/MatchModel.h"
#include "records/HandNotation.h"
#include "seat/PlayerManager.h"
#include "table_state/GameManager.h"

namespace {

using HandNotation::names;
using HandNotation::tiles;
using namespace Structs::SquealType;

Structs::PlayerData holding(Enums::PlayerPosition position, const std::string& hand) {
    Structs::PlayerData player;
    player.position = position;
    player.piList = tiles(hand);
    return player;
}

Structs::SquealData meld(int type, const std::string& text, Enums::PlayerPosition from) {
    return {tiles(text), type, from};
}

Structs::SquealData candidate(int type, const std::string& text) { return meld(type, text, Enums::Self); }

int redFives(const Structs::PlayerData& data) {
    int n = 0;
    for (const auto& t : data.piList) n += t.isRed;
    for (const auto& m : data.squealList) {
        for (const auto& t : m.piList) n += t.isRed;
    }
    return n;
}

TEST(SeatCalls, ChiAndPonTakeExactlyTheCandidatesTilesRedFiveOrNot) {
    struct Case {
        const char* name;
        const char* hand;
        int type;
        const char* candidate;  // the discard first
        const char* handAfter;
        int redFives;           // in hand and melds together, the discard's included
    };
    const Case cases[] = {
        // The hand holds the plain five before the red one: the red one is what the chi names.
        {"chi with the red five", "5p0p6p123m456s789s1z", Ti, "4p0p6p", "5p123m456s789s1z", 1},
        {"chi with the plain five", "0p5p6p123m456s789s1z", Ti, "4p5p6p", "0p123m456s789s1z", 1},
        {"pon of a red discard", "5p5p6p123m456s789s1z", Pon, "0p5p5p", "6p123m456s789s1z", 1},
        {"pon keeping the red five in hand", "0p5p5p123m456s789s1z", Pon, "5p5p5p", "0p123m456s789s1z", 1},
        {"pon with the red five", "5p0p5p123m456s789s1z", Pon, "5p0p5p", "5p123m456s789s1z", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Structs::PlayerData player = holding(Enums::Self, c.hand);
        const auto made = c.type == Ti ? model::makeChi(player, candidate(Ti, c.candidate), Enums::Left)
                                       : model::makePon(player, candidate(Pon, c.candidate), Enums::Front);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(names(player.piList), names(tiles(c.handAfter)));
        ASSERT_EQ(player.squealList.size(), 1u);
        EXPECT_EQ(names(player.squealList[0].piList), names(tiles(c.candidate)));
        EXPECT_EQ(player.squealList[0].position, c.type == Ti ? Enums::Left : Enums::Front);
        EXPECT_EQ(redFives(player), c.redFives);
    }
}

TEST(SeatCalls, ACandidateTheHandCannotMakeChangesNothing) {
    Structs::PlayerData player = holding(Enums::Self, "0p6p123m456s789s11z");
    const auto before = player.piList;
    EXPECT_FALSE(model::makeChi(player, candidate(Ti, "4p5p6p"), Enums::Left)) << "a plain five the hand does not hold";
    EXPECT_FALSE(model::makePon(player, candidate(Pon, "6p6p6p"), Enums::Left)) << "one 6p only";
    EXPECT_FALSE(model::makeKan(player, candidate(Minkan, "1z1z1z1z"), Enums::Left)) << "two Easts only";
    EXPECT_EQ(names(player.piList), names(before));
    EXPECT_TRUE(player.squealList.empty());
}

TEST(SeatCalls, KansAreBuiltFromTheHandsOwnTiles) {
    // A concealed kan of a red five and three plain ones: the option names four plain
    // fives, the meld keeps the red one, face up.
    Structs::PlayerData closed = holding(Enums::Self, "123m5p0p5p456s789s5p1z");
    std::vector<Structs::SquealData> options;
    ASSERT_TRUE(PlayerManager::getSelfSquealState(closed, options, Enums::Self).canAnkan);
    const auto made = model::makeKan(closed, options.front(), Enums::Self);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(names(made->piList), names(tiles("5p0p5p5p")));
    EXPECT_EQ(made->squealType, Ankan);
    EXPECT_EQ(made->position, Enums::Self);
    EXPECT_EQ(names(closed.piList), names(tiles("123m456s789s1z"))) << "sorted; the replacement tile is the model's next action";
    EXPECT_EQ(redFives(closed), 1);

    // An added kan: the fourth tile as the hand holds it, the pon's source seat kept, the
    // pon replaced where it stood.
    Structs::PlayerData added = holding(Enums::Right, "123m0p456s789s1z");
    added.squealList = {meld(Ti, "324s", Enums::Self), meld(Pon, "5p5p5p", Enums::Left)};
    options.clear();
    ASSERT_TRUE(PlayerManager::getSelfSquealState(added, options, Enums::Right).canChakan);
    ASSERT_TRUE(model::makeKan(added, options.front(), Enums::Right).has_value());
    ASSERT_EQ(added.squealList.size(), 2u);
    const Structs::SquealData& kan = added.squealList[1];
    EXPECT_EQ(kan.squealType, Chakan);
    EXPECT_EQ(names(kan.piList), names(tiles("5p5p5p0p")));
    EXPECT_EQ(kan.position, Enums::Left) << "the view still turns the tile called from the left";
    EXPECT_EQ(names(added.piList), names(tiles("123m456s789s1z")));

    // An open kan: the discard and the hand's three.
    Structs::PlayerData open = holding(Enums::Front, "123m1z1z1z456s789s5p");
    options.clear();
    ASSERT_TRUE(PlayerManager::getSquealState(tiles("1z").front(), open, options, Enums::Left).canMinkan);
    ASSERT_EQ(options.front().squealType, Minkan) << "the open kan comes before the pon among the options";
    const auto opened = model::makeKan(open, options.front(), Enums::Left);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->position, Enums::Left);
    EXPECT_EQ(names(open.piList), names(tiles("123m456s789s5p")));
}

}  // namespace
