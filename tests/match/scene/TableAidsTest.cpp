// The table aids of the settings in scripted scenes: the win taken when offered, the
// drawn tile discarded until something is offered, and the faster pace.
#include "SceneFixture.h"

namespace {

using namespace scene_testing;
using Aid = GameManager::Aid;

class TableAids : public SceneTest {
protected:
    void TearDown() override {
        // The store outlives the test: every aid back to its default.
        for (Aid aid : {Aid::AutoWin, Aid::NoCalls, Aid::Tsumogiri, Aid::Fast}) {
            GameManager::getInstance()->setAid(aid, false);
        }
        SceneTest::TearDown();
    }
    std::vector<int> selfRiver() const {
        std::vector<int> orders;
        for (const auto& tile : seat(Enums::Self).throwPiLayer->tiles) orders.push_back(tile.order);
        return orders;
    }
};

TEST_F(TableAids, AutoWinTakesATsumoAndARonWithoutAsking) {
    GameManager::getInstance()->setAid(Aid::AutoWin, true);
    stackWall("", "", "", kWaitsOnRedDragon, "7z");
    start(0);
    EXPECT_EQ(button("tsumo"), nullptr) << "no panel: the win is taken";
    EXPECT_TRUE(game->isResultPending());
    run(2.1f);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_TRUE(wins[0].tsumo);
    EXPECT_EQ(wins[0].winner.position, Enums::Self);

    // On the left seat's red dragon.
    wins.clear();
    stackWall("", "", "", "", "");
    start(dealerDrawFor(Enums::Left));
    setHand(Enums::Left, "111m222m333m44p55p7z");
    setHand(Enums::Self, kWaitsOnRedDragon);
    for (auto p : {Enums::Right, Enums::Front}) setHand(p, kNoWait);
    run(0.55f);
    EXPECT_EQ(button("ron"), nullptr);
    run(2.1f);
    ASSERT_EQ(wins.size(), 1u);
    EXPECT_FALSE(wins[0].tsumo);
    EXPECT_EQ(wins[0].from, Enums::Left);
}

// ツモ切り discards what was drawn after the computer seats' pause, but stops for a win or
// a riichi offer, leaving the turn to the human's touch.
TEST_F(TableAids, TsumogiriDiscardsTheDrawnTileButStopsForAWinOrARiichi) {
    GameManager::getInstance()->setAid(Aid::Tsumogiri, true);
    struct Case {
        const char* hand;
        const char* draw;
        bool discarded;
    };
    const Case cases[] = {
        {kNoWait, "2z", true},
        {kWaitsOnRedDragon, "7z", false},  // a tsumo is offered
        {kWaitsOnRedDragon, "2z", false},  // a riichi is offered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        wins.clear();
        stackWall("", "", "", c.hand, c.draw);
        start(0);
        const int drawn = tiles(c.draw).front().order;
        run(0.4f);
        EXPECT_EQ(seat(Enums::Self).data.piList.size(), 14u) << "not before the pause";
        run(0.2f);
        if (c.discarded) {
            EXPECT_EQ(selfRiver(), std::vector<int>{drawn});
            EXPECT_EQ(seat(Enums::Self).data.piList.size(), 13u);
        } else {
            EXPECT_TRUE(selfRiver().empty());
            EXPECT_EQ(seat(Enums::Self).data.piList.size(), 14u);
        }
        EXPECT_TRUE(wins.empty());
    }
}

TEST_F(TableAids, FastHalvesTheComputerSeatsPause) {
    GameManager::getInstance()->setAid(Aid::Fast, true);
    stackWall("", "", "", "", "");
    start(dealerDrawFor(Enums::Right));
    ASSERT_EQ(seat(Enums::Right).data.piList.size(), 14u);
    run(0.3f);
    EXPECT_EQ(seat(Enums::Right).data.piList.size(), 13u) << "discarded after 0.25 s";
}

}  // namespace
