// A seat's calls on its own record: which tiles leave the hand, the meld that is made,
// the replacement tile of a kan and the limit of four.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "seat/PlayerManager.h"
#include "table/PiLayer.h"
#include "table/SeatLayers.h"
#include "table_state/GameManager.h"

namespace {

using HandNotation::names;
using namespace Structs::SquealType;

class SeatCalls : public table_testing::TableTest {
protected:
    PiLayer& seatWith(Enums::PlayerPosition position, const std::string& hand) {
        PiLayer* view = nullptr;
        switch (position) {
            case Enums::Self: view = SelfPiLayer::create(); break;
            case Enums::Right: view = RightPiLayer::create(); break;
            case Enums::Front: view = FrontPiLayer::create(); break;
            case Enums::Left: view = LeftPiLayer::create(); break;
        }
        scene->addChild(view);
        view->data.piList = tiles(hand);
        view->updatePiImages();
        return *view;
    }
    static Structs::SquealData candidate(int type, const std::string& text) { return meld(type, text, Enums::Self); }
    static int redFives(const Structs::PlayerData& data) {
        int n = 0;
        for (const auto& t : data.piList) n += t.isRed;
        for (const auto& m : data.squealList) {
            for (const auto& t : m.piList) n += t.isRed;
        }
        return n;
    }
};

TEST_F(SeatCalls, ChiAndPonTakeExactlyTheCandidatesTilesRedFiveOrNot) {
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
        PiLayer& seat = seatWith(Enums::Self, c.hand);
        const auto made = c.type == Ti ? seat.ti(candidate(Ti, c.candidate), Enums::Left)
                                       : seat.pon({candidate(Pon, c.candidate)}, Enums::Front);
        ASSERT_TRUE(made.has_value());
        EXPECT_EQ(names(seat.data.piList), names(tiles(c.handAfter)));
        ASSERT_EQ(seat.data.squealList.size(), 1u);
        EXPECT_EQ(names(seat.data.squealList[0].piList), names(tiles(c.candidate)));
        EXPECT_EQ(seat.data.squealList[0].position, c.type == Ti ? Enums::Left : Enums::Front);
        EXPECT_EQ(redFives(seat.data), c.redFives);
        EXPECT_EQ(seat.piSpriteList.size(), seat.data.piList.size()) << "the hand is laid out again";
    }
}

TEST_F(SeatCalls, ACallIsAnalysedAsAfterADraw) {
    // 11 tiles and the pon count 14: discarding the 9m leaves a wait on 1p or 4p.
    PiLayer& seat = seatWith(Enums::Self, "23p567s789s11z9m7z7z");
    ASSERT_TRUE(seat.pon({candidate(Pon, "7z7z7z")}, Enums::Right));
    EXPECT_EQ(seat.data.piState.handState, 1);
}

TEST_F(SeatCalls, ACandidateTheHandCannotMakeChangesNothing) {
    PiLayer& seat = seatWith(Enums::Self, "0p6p123m456s789s11z");
    const auto before = seat.data.piList;
    EXPECT_FALSE(seat.ti(candidate(Ti, "4p5p6p"), Enums::Left)) << "a plain five the hand does not hold";
    EXPECT_FALSE(seat.pon({candidate(Ti, "4p0p6p")}, Enums::Left)) << "no pon among the candidates";
    EXPECT_FALSE(seat.kan({candidate(Pon, "1z1z1z")}, Enums::Left, {true, false, false, true, false}));
    EXPECT_EQ(names(seat.data.piList), names(before));
    EXPECT_TRUE(seat.data.squealList.empty());
    EXPECT_EQ(GameManager::getInstance()->rinshanCount, 0);
}

TEST_F(SeatCalls, KansAreBuiltFromTheHandsOwnTilesAndDrawTheReplacementTile) {
    GameManager* table = GameManager::getInstance();
    table->rinshanList = tiles("9s8s7s6s");
    const Structs::SquealState ankan{false, false, true, false, false};
    const Structs::SquealState chakan{false, false, false, false, true};
    const Structs::SquealState minkan{true, false, false, true, false};

    // A concealed kan of a red five and three plain ones: the option names four plain
    // fives, the meld keeps the red one, face up.
    PiLayer& closed = seatWith(Enums::Self, "123m5p0p5p456s789s5p1z");
    std::vector<Structs::SquealData> options;
    ASSERT_TRUE(PlayerManager::getSelfSquealState(closed.data, options, Enums::Self).canAnkan);
    const auto made = closed.kan(options, Enums::Self, ankan);
    ASSERT_TRUE(made.has_value());
    EXPECT_EQ(names(made->piList), names(tiles("5p0p5p5p")));
    EXPECT_EQ(made->squealType, Ankan);
    EXPECT_EQ(made->position, Enums::Self);
    EXPECT_EQ(names(closed.data.piList), names(tiles("123m456s789s1z9s"))) << "sorted, the replacement tile last";
    EXPECT_EQ(redFives(closed.data), 1);
    EXPECT_EQ(table->rinshanCount, 1);

    // An added kan: the fourth tile as the hand holds it, the pon's source seat kept, the
    // pon replaced where it stood.
    PiLayer& added = seatWith(Enums::Right, "123m0p456s789s1z");
    added.data.squealList = {meld(Ti, "324s", Enums::Self), meld(Pon, "5p5p5p", Enums::Left)};
    options.clear();
    ASSERT_TRUE(PlayerManager::getSelfSquealState(added.data, options, Enums::Right).canChakan);
    ASSERT_TRUE(added.kan(options, Enums::Right, chakan).has_value());
    ASSERT_EQ(added.data.squealList.size(), 2u);
    const Structs::SquealData& kan = added.data.squealList[1];
    EXPECT_EQ(kan.squealType, Chakan);
    EXPECT_EQ(names(kan.piList), names(tiles("5p5p5p0p")));
    EXPECT_EQ(kan.position, Enums::Left) << "the view still turns the tile called from the left";
    EXPECT_EQ(names(added.data.piList), names(tiles("123m456s789s1z8s")));
    EXPECT_EQ(table->rinshanCount, 2);

    // An open kan: the discard and the hand's three.
    PiLayer& open = seatWith(Enums::Front, "123m1z1z1z456s789s5p");
    options.clear();
    ASSERT_TRUE(PlayerManager::getSquealState(tiles("1z").front(), open.data, options, Enums::Left).canMinkan);
    const auto opened = open.kan(options, Enums::Left, minkan);
    ASSERT_TRUE(opened.has_value());
    EXPECT_EQ(opened->squealType, Minkan) << "the open kan comes before the pon among the options";
    EXPECT_EQ(opened->position, Enums::Left);
    EXPECT_EQ(names(open.data.piList), names(tiles("123m456s789s5p7s")));
    EXPECT_EQ(table->rinshanCount, 3);
}

TEST_F(SeatCalls, NoKanAfterTheFourthReplacementTile) {
    GameManager* table = GameManager::getInstance();
    PiLayer& seat = seatWith(Enums::Self, "123m1z1z1z1z456s789s5p");
    std::vector<Structs::SquealData> options;
    const Structs::SquealState ankan{false, false, true, false, false};
    table->rinshanCount = 3;
    ASSERT_TRUE(PlayerManager::getSelfSquealState(seat.data, options, Enums::Self).canAnkan);
    const Structs::SquealData fourth = options.front();
    table->rinshanCount = 4;
    const auto wallBefore = table->stackPiList.size();
    // Even with an option made before the limit was reached, no fifth tile is asked for.
    EXPECT_FALSE(seat.kan({fourth}, Enums::Self, ankan).has_value());
    EXPECT_EQ(seat.data.piList.size(), 14u);
    EXPECT_TRUE(seat.data.squealList.empty());
    EXPECT_EQ(table->rinshanCount, 4);
    EXPECT_EQ(table->stackPiList.size(), wallBefore);
}

}  // namespace
