// The table aids of the settings in scripted scenes: the win taken when offered, the
// drawn tile discarded until something is offered, the faster pace, the waits shown and
// the furiten mark.
#include "SceneFixture.h"
#include "table/GameInfoLayer.h"
#include "table/HandAids.h"
#include "table/SeatPlate.h"
#include "table/WaitsPlate.h"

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
        for (Aid aid : {Aid::Waits, Aid::FuritenMark}) GameManager::getInstance()->setAid(aid, true);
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

namespace {

std::vector<int> faceOrders(const WaitsPlate* plate) {
    std::vector<int> orders;
    if (plate != nullptr) {
        for (const PiSprite* face : plate->faces()) orders.push_back(face->piData.order);
    }
    return orders;
}

std::vector<std::string> counts(const WaitsPlate* plate) {
    std::vector<std::string> texts;
    if (plate != nullptr) {
        for (const engine::Label* count : plate->counts()) texts.push_back(count->getString());
    }
    return texts;
}

int orderOf(const char* tile) { return HandNotation::tiles(tile).front().order; }

// The first tap on a tile whose discard leaves the hand tenpai shows what it would wait
// on, each wait with the copies the human cannot see; the discarded hand then shows the
// same smaller while it waits.
TEST_F(TableAids, WaitsShowForALiftedTileAndWhileTheHandWaits) {
    stackWall("", "", "", kWaitsOnRedDragon, "2z", "6s");
    start(0);
    auto* self = dynamic_cast<SelfPiLayer*>(&seat(Enums::Self));
    ASSERT_NE(self, nullptr);
    HandAids* aids = self->aids();
    EXPECT_EQ(aids->waitingPlate(), nullptr) << "on its turn the hand waits on nothing yet";
    EXPECT_TRUE(game->gameInfoLayer->seatPlate(Enums::Self)->facts().turn);

    tapTile(indexOf("2z"));
    const WaitsPlate* lifted = aids->liftedPlate();
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(faceOrders(lifted), (std::vector<int>{orderOf("6s"), orderOf("7z")}));
    // Two of each in the hand; one more 6s is the dora indicator.
    EXPECT_EQ(counts(lifted), (std::vector<std::string>{"残1", "残2"}));
    EXPECT_TRUE(lifted->notes().empty()) << "the dragons' triplet is a yaku";

    tapTile(indexOf("2m"));  // lifts another tile: its discard leaves no wait
    EXPECT_EQ(aids->liftedPlate(), nullptr);
    discard(indexOf("2z"));
    EXPECT_EQ(aids->liftedPlate(), nullptr);
    const WaitsPlate* waiting = aids->waitingPlate();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(counts(waiting), (std::vector<std::string>{"残1", "残2"}));
    EXPECT_EQ(aids->furitenMark(), nullptr);
    EXPECT_TRUE(game->gameInfoLayer->seatPlate(Enums::Right)->facts().turn) << "the light moves on";
    EXPECT_FALSE(game->gameInfoLayer->seatPlate(Enums::Self)->facts().turn);
    EXPECT_EQ(seat(Enums::Self).throwPiLayer->throwSpriteList.back()->getColor(), ThrowPiLayer::kTsumogiriColor)
        << "the drawn tile went out";

    // Switched off, nothing shows.
    GameManager::getInstance()->setAid(Aid::Waits, false);
    self->tableChanged();
    EXPECT_EQ(aids->waitingPlate(), nullptr);
}

// The mark stays by the hand while it may not win on a discard: after a passed win until
// the hand's own discard, and while a wait lies in its own river. Without the mark the
// plate says it.
TEST_F(TableAids, TheFuritenMarkStaysWhileTheHandMayNotWinOnADiscard) {
    auto* table = GameManager::getInstance();
    {
        SCOPED_TRACE("a passed win");
        stackWall("", "", "", "", "1p2z2z2z");
        start(dealerDrawFor(Enums::Right));
        setHand(Enums::Right, "111m222m333m44p55p7z");
        setHand(Enums::Self, kWaitsOnRedDragon);
        for (auto p : {Enums::Front, Enums::Left}) setHand(p, kNoWait);
        auto* self = dynamic_cast<SelfPiLayer*>(&seat(Enums::Self));
        ASSERT_NE(self, nullptr);
        run(0.55f);
        ASSERT_TRUE(press("pass"));
        EXPECT_NE(self->aids()->furitenMark(), nullptr);
        ASSERT_NE(self->aids()->waitingPlate(), nullptr);
        EXPECT_TRUE(self->aids()->waitingPlate()->notes().empty()) << "the mark says it once";

        table->setAid(Aid::FuritenMark, false);
        self->tableChanged();
        EXPECT_EQ(self->aids()->furitenMark(), nullptr);
        ASSERT_NE(self->aids()->waitingPlate(), nullptr);
        EXPECT_EQ(WaitsPlate::notesOf(WaitReading::Reading{{{1, 1, true}}, true, false, false}).front(),
                  self->aids()->waitingPlate()->notes().front()->getString());
        table->setAid(Aid::FuritenMark, true);

        ASSERT_TRUE(runUntil([&] { return seat(Enums::Self).data.piList.size() == 14; }, 5));
        discard(indexOf("2z"));
        EXPECT_EQ(self->aids()->furitenMark(), nullptr) << "the own discard ends it";
    }
    {
        SCOPED_TRACE("a wait in the own river");
        stackWall("", "", "", "234m567p11z45s78m6s", "1p2z2z2z9m");
        start(0);
        for (auto p : {Enums::Right, Enums::Front, Enums::Left}) setHand(p, kNoWait);
        auto* self = dynamic_cast<SelfPiLayer*>(&seat(Enums::Self));
        ASSERT_NE(self, nullptr);
        discard(indexOf("6s"));
        EXPECT_EQ(self->aids()->furitenMark(), nullptr) << "not tenpai";
        ASSERT_TRUE(runUntil([&] { return seat(Enums::Self).data.piList.size() == 14; }, 5));
        discard(indexOf("1p"));  // waits on 3s and 6s
        EXPECT_NE(self->aids()->furitenMark(), nullptr);
        EXPECT_EQ(faceOrders(self->aids()->waitingPlate()), (std::vector<int>{orderOf("3s"), orderOf("6s")}));
    }
}

}  // namespace

namespace {

// Written where MAHJONG_SHOTS points, for a person to look at; nothing is compared.
TEST_F(TableAids, TheAidsLookAsTheyShouldOnTheTable) {
    const char* folder = std::getenv("MAHJONG_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "MAHJONG_SHOTS names no folder";
    const std::filesystem::path shots(folder);
    // The human lifts the tile whose discard leaves a wait, with riichi on offer.
    stackWall("", "", "", kWaitsOnRedDragon, "2z", "6s");
    start(0);
    app().setDrawingEnabled(true);
    tapTile(indexOf("2z"));
    run(0.3f);
    EXPECT_TRUE(app().saveScreenshot(shots / "aids-lifted.png"));
    app().setDrawingEnabled(false);
    // A passed win: the mark and the waiting plate while the others play on.
    stackWall("", "", "", "", "1p2z2z2z");
    start(dealerDrawFor(Enums::Right));
    setHand(Enums::Right, "111m222m333m44p55p7z");
    setHand(Enums::Self, kWaitsOnRedDragon);
    for (auto p : {Enums::Front, Enums::Left}) setHand(p, kNoWait);
    run(0.55f);
    ASSERT_TRUE(press("pass"));
    run(0.3f);
    app().setDrawingEnabled(true);
    frame();
    EXPECT_TRUE(app().saveScreenshot(shots / "aids-furiten.png"));
    app().setDrawingEnabled(false);
}

}  // namespace
