// The human's discard by touch: the first release lifts and remembers a tile, a second
// release on the same tile discards it; only in the Wait state and only on the human's turn.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "engine/Widgets.h"
#include "table/GameInfoLayer.h"
#include "table/SeatLayers.h"
#include "table/ThrowPiLayer.h"

namespace {

using engine::Vec2;

// Puts the human's seat view and its river into the fixture's scene and drives them with simulated
// touches. The flow callbacks read state and active at each call, so a test steers the view by
// assigning those members after SetUp, and discards collects what the view reports.
class HumanDiscard : public table_testing::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        view = SelfPiLayer::create();
        view->setPosition(320, 188);  // its bottom edge 116 above the screen's
        scene->addChild(view);
        river = ThrowPiLayer::create(Enums::Self);
        river->setPosition(320, 440);
        scene->addChild(river);
        view->throwPiLayer = river;
        PiLayerFlow flow;
        flow.matchState = [this] { return state; };
        // Compares addresses, so the turn belongs to this one view; another seat asking would be
        // refused even while active is true.
        flow.isActive = [this](const PiLayer& seat) { return active && &seat == view; };
        flow.discarded = [this](PiLayer&, const Structs::PiData& tile) { discards.push_back(tile); };
        view->setFlow(flow);
        view->data.piList = tiles("123m456p789s23s55p9m");
        // Sprites are built from data.piList, so the list has to be filled first. Its 14 tiles put
        // the 4p at index 3, the 6p at 5, the 9s at 8 and the 9m at 13, the indices the tests rely
        // on.
        view->updatePiImages();
    }
    // The world point of a tile's face.
    Vec2 on(int index) const { return view->nodeToWorld(view->piSpriteList[static_cast<std::size_t>(index)]->getPosition()); }
    // A lift takes 0.1 s, so 0.2 s lets one finish and makes getPosition return the raised place.
    void settle() { frame(0.2f); }
    int lifted() const {
        int n = 0;
        for (PiSprite* t : view->piSpriteList) n += t->selected ? 1 : 0;
        return n;
    }

    SelfPiLayer* view = nullptr;
    ThrowPiLayer* river = nullptr;
    int state = MatchState::Wait;
    bool active = true;
    std::vector<Structs::PiData> discards;
};

TEST_F(HumanDiscard, TheFirstReleaseLiftsAndRemembersTheSecondOnTheSameTileDiscardsIt) {
    app().tap(on(3));
    settle();
    EXPECT_TRUE(view->piSpriteList[3]->selected);
    EXPECT_EQ(view->confirmedIndex, 3);
    EXPECT_TRUE(discards.empty());
    // The second tap lands on the lifted tile, now raised and enlarged.
    app().tap(view->nodeToWorld(view->piSpriteList[3]->getPosition()));
    ASSERT_EQ(discards.size(), 1u);
    EXPECT_EQ(discards[0].order, 21);  // the 4p
    EXPECT_FALSE(view->confirmedIndex.has_value());
    // The view only tells the flow: the match makes the discard, then the views show it.
    EXPECT_EQ(view->data.piList.size(), 14u);
    EXPECT_EQ(view->piSpriteList.size(), 14u);
    EXPECT_TRUE(river->throwSpriteList.empty());
}

TEST_F(HumanDiscard, ASecondReleaseOnAnotherTileRemembersThatTileInstead) {
    app().tap(on(3));
    // The finger goes down on tile 7 and slides to tile 8. The release decides which tile is
    // remembered, and as 8 is not the remembered 3, nothing is discarded.
    app().touchBegan(on(7));
    app().touchMoved(on(8));
    app().touchEnded(on(8));
    settle();
    EXPECT_TRUE(discards.empty());
    EXPECT_EQ(view->confirmedIndex, 8);
    EXPECT_EQ(lifted(), 1);
    EXPECT_TRUE(view->piSpriteList[8]->selected);
    // Tiles are 44 wide, so tile i rests at x = 44 * (i + 0.5), which is 154 for index 3.
    EXPECT_EQ(view->piSpriteList[3]->getPosition(), Vec2(44 * 3.5f, 108)) << "back at rest";
    app().tap(view->nodeToWorld(view->piSpriteList[8]->getPosition()));
    ASSERT_EQ(discards.size(), 1u);
    EXPECT_EQ(discards[0].order, 17);  // the 9s
}

// Being lifted and being remembered are separate: the miss clears selected on the sprite but
// leaves confirmedIndex, so a single further release on the tile discards it.
TEST_F(HumanDiscard, ATapBesideTheHandLowersTheTileButKeepsItRemembered) {
    app().tap(on(5));
    settle();
    app().tap({320, 700});  // the middle of the table
    settle();
    EXPECT_EQ(lifted(), 0);
    EXPECT_EQ(view->confirmedIndex, 5);
    // A touch one tile height below the resting tile still hits it.
    app().tap(on(5) - Vec2(0, 100));
    ASSERT_EQ(discards.size(), 1u);
    EXPECT_EQ(discards[0].order, 23);  // the 6p
}

TEST_F(HumanDiscard, OffTurnTapsLiftAndRememberButNeverDiscard) {
    active = false;
    app().tap(on(2));
    app().tap(on(2));
    settle();
    EXPECT_TRUE(discards.empty());
    EXPECT_TRUE(view->piSpriteList[2]->selected);
    // Still 14: the second release matched the remembered index, but isActive answered no.
    EXPECT_EQ(view->data.piList.size(), 14u);
}

TEST_F(HumanDiscard, OutsideTheWaitStateNoTouchIsClaimedAndNoTileLifts) {
    // One view goes through the four states in turn, so a lift or a remembered index left behind
    // by one state would also show up in the next.
    for (int s : {MatchState::Draw, MatchState::Result, MatchState::Select, MatchState::LeadSelect}) {
        state = s;
        app().tap(on(4));
        app().tap(on(4));
        settle();
        EXPECT_EQ(lifted(), 0) << "state " << s;
        EXPECT_FALSE(view->confirmedIndex.has_value());
    }
    EXPECT_TRUE(discards.empty());
}

TEST_F(HumanDiscard, DuringTheRiichiChoiceGreyedTilesCannotBeLiftedOrDiscarded) {
    startRiichiChoice(*view);  // only the 9m keeps the hand tenpai
    app().tap(on(2));
    app().tap(on(2));
    settle();
    EXPECT_EQ(lifted(), 0);
    EXPECT_TRUE(discards.empty());
    const int nine = 13;  // the 9m stands last
    app().tap(on(nine));
    settle();
    app().tap(view->nodeToWorld(view->piSpriteList[nine]->getPosition()));
    ASSERT_EQ(discards.size(), 1u);
    EXPECT_EQ(discards[0].order, 8);
    EXPECT_TRUE(view->isReachSelect) << "the flow declares the riichi";
}

TEST_F(HumanDiscard, ATileRememberedBeforeTheHandChangedNeedsTwoTapsAgain) {
    // Tapped while another seat plays; then the hand changes (a call, a discard).
    active = false;
    app().tap(on(6));
    EXPECT_EQ(view->confirmedIndex, 6);
    // Drops the 2m and 3m, so index 6 passes from the 7s to the 9s. If the old index still
    // counted, the next tap would discard a tile that was never picked.
    view->data.piList.erase(view->data.piList.begin() + 1, view->data.piList.begin() + 3);
    view->updatePiImages();
    active = true;
    app().tap(on(6));
    EXPECT_TRUE(discards.empty()) << "one tap on the tile now at that index only lifts it";
    settle();
    app().tap(view->nodeToWorld(view->piSpriteList[6]->getPosition()));
    EXPECT_EQ(discards.size(), 1u);
}

TEST_F(HumanDiscard, ASeatInRiichiDiscardsByItselfNotByTouch) {
    // The seat is active and in the Wait state, where two taps on one tile would otherwise discard
    // it; isReach alone prevents that.
    view->data.isReach = true;
    app().tap(on(13));
    settle();
    app().tap(view->nodeToWorld(view->piSpriteList[13]->getPosition()));
    EXPECT_TRUE(discards.empty());
}

TEST_F(HumanDiscard, ADrawnTileLaidOutInTheDrawStandsApartAndTheRememberedTileIsForgotten) {
    view->data.piList.pop_back();
    view->updatePiImages();
    app().tap(on(4));
    EXPECT_EQ(view->confirmedIndex, 4);
    // The match's draw: the hand shows the new tile while the state is Draw.
    state = MatchState::Draw;
    view->data.piList.push_back(tiles("1z").front());
    view->updatePiImages();
    EXPECT_FALSE(view->confirmedIndex.has_value());
    EXPECT_EQ(view->piSpriteList.size(), 14u);
    EXPECT_EQ(view->piSpriteList[13]->getPositionX(), 44 * 13.5f + 4);
}

// The hand view reacts to taps far outside its own box, as the tap beside the hand shows, and it
// lies above the panel here. The panel's button must get its touch in spite of both.
TEST_F(HumanDiscard, TheCentrePanelsButtonsStillWorkUnderTheHandsClaimOfTheScreen) {
    GameInfoLayer* panel = GameInfoLayer::create();
    panel->setPosition(320, 668);
    scene->addChild(panel, -1);  // beneath the seat views, as the match scene adds it first
    int opened = 0;
    panel->listCallback = [&] { ++opened; };
    app().tap(panel->nodeToWorld(panel->listButton()->getPosition()));
    EXPECT_EQ(opened, 1);
}

}  // namespace
